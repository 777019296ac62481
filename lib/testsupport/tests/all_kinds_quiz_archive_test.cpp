// The all-kinds quiz archive is what the loader, Word export and publisher tests open: these
// tests make sure it is a quiz file those readers accept, that every asset it names is a real
// file of its kind, and that it still carries every slide kind of the binding's fixture.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>

#include "image/codecs.h"
#include "kmtutils/resources.h"
#include "kmtutils/swf_content.h"
#include "libLumbrel/asset_extractor.h"
#include "libLumbrel/quiz_archive.h"
#include "libLumbrel/temp_base_folder.h"
#include "libquizdom/quiz.h"
#include "libquizdom/quiz_reader.h"
#include "quizxml/properties_document.h"
#include "quizxml/quiz_document.h"
#include "testsupport/quiz_archive_builder.h"
#include "testsupport/quiz_fixtures.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

using testsupport::ScratchFolder;

std::vector<std::string> Matches(const std::string& text, const std::regex& pattern)
{
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1].str());
  return found;
}

std::string Extension(const std::string& name) { return name.substr(name.rfind('.') + 1); }

class AllKindsQuizArchive : public ::testing::Test {
protected:
  // ffmpeg runs once for the whole suite.
  static void SetUpTestSuite()
  {
    folder_ = std::make_unique<ScratchFolder>();
    archive_ = testsupport::BuildAllKindsQuizArchive(folder_->path());
  }
  static void TearDownTestSuite() { folder_.reset(); }

  // Extracts a member through the quiz archive, as the publisher does, and returns its bytes.
  std::string Member(libLumbrel::CQuizArchive& quiz, const std::string& name)
  {
    const std::filesystem::path out = scratch_.path() / "out";
    std::filesystem::create_directories(out);
    const std::wstring path =
        quiz.GetFile(std::wstring(name.begin(), name.end()))->Extract(out.wstring(), libLumbrel::MaxMediaMemberSize());
    return ScratchFolder::read(path);
  }

  std::filesystem::path WriteSchema(const std::string& name, unsigned int resource)
  {
    return scratch_.write(name, kmtutils::LoadRcdataString(static_cast<int>(resource)));
  }

  static std::unique_ptr<ScratchFolder> folder_;
  static testsupport::AllKindsQuizArchive archive_;
  ScratchFolder scratch_;
};

std::unique_ptr<ScratchFolder> AllKindsQuizArchive::folder_;
testsupport::AllKindsQuizArchive AllKindsQuizArchive::archive_;

TEST_F(AllKindsQuizArchive, OpensAndItsIndexValidatesAgainstTheQuizSchema)
{
  libLumbrel::CQuizArchive quiz(archive_.file.wstring(), false);
  ASSERT_TRUE(quiz.IsOpen());
  const std::string index = Member(quiz, "quiz.xml");
  EXPECT_EQ(index, testsupport::AllKindsQuizXml());

  const std::filesystem::path schema = WriteSchema("quiz.xsd", quizxml::kQuizSchemaResourceId);
  const std::filesystem::path xml = scratch_.write("check/quiz.xml", index);
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/xmllint", "--noout", "--nonet", "--schema", schema.string(), xml.string()}),
            0);
}

// The way the publishing quiz reads it: the validating parse, the loader, and every medium
// copied out of the archive through the document model.
TEST_F(AllKindsQuizArchive, LoadsIntoTheDocumentModelWithEveryMedium)
{
  const std::wstring savedBase = libLumbrel::TempBaseFolder();
  libLumbrel::TempBaseFolder() = (scratch_.path() / "base").wstring();
  libLumbrel::CQuizArchive archive(archive_.file.wstring(), false);
  libLumbrel::CAssetExtractor extractor(&archive);
  std::unique_ptr<quizxml::quiz> binding = quizxml::ParseQuiz(Member(archive, "quiz.xml"));
  libquizdom::CQuiz quiz(&extractor);
  libquizdom::ReadQuiz(quiz, *binding);

  EXPECT_EQ(quiz.GetQuestions().GetCount(), 24u);
  const libquizdom::IAssets& assets = quiz.GetAssets();
  EXPECT_EQ(assets.GetFonts().GetCount(), 3u);
  const std::filesystem::path out = scratch_.path() / "media";
  std::filesystem::create_directories(out);
  std::size_t extracted = 0;
  const auto extract = [&](const auto& collection, const auto& call) {
    for (std::uint32_t i = 0; i < collection.GetCount(); ++i) {
      const std::filesystem::path file = out / ("m" + std::to_string(extracted++));
      call(collection.GetItem(i), file.wstring());
      EXPECT_GT(std::filesystem::file_size(file), 0u);
    }
  };
  // Pictures are decoded and encoded again on the way out.
  extract(assets.GetImages(), [](const auto& a, const std::wstring& to) { a.Extract(to, 0, 0); });
  const auto plain = [](const auto& a, const std::wstring& to) { a.Extract(to); };
  extract(assets.GetSounds(), plain);
  extract(assets.GetVideos(), plain);
  extract(assets.GetEquations(), plain);
  extract(assets.GetFlashes(), plain);
  EXPECT_EQ(extracted, archive_.assetSources.size());
  libLumbrel::TempBaseFolder() = savedBase;
}

// The slide splitter the benchmarks repeat slides with must see all 24 kinds, the blank
// slide's character data and comment included, and the patched copy must keep them in order.
TEST_F(AllKindsQuizArchive, KeepsEverySlideKindOfTheBindingFixture)
{
  const auto kindsOf = [](const std::string& xml) {
    std::vector<std::string> kinds;
    for (const std::string& slide : testsupport::QuizSlideElements(xml)) {
      std::smatch name;
      EXPECT_TRUE(std::regex_search(slide, name, std::regex(R"re(^\s*<(\w+)[\s>])re"))) << slide;
      kinds.push_back(name[1].str());
    }
    return kinds;
  };
  const std::vector<std::string> kinds = kindsOf(testsupport::ReadEveryKindQuizXml());
  EXPECT_EQ(std::set<std::string>(kinds.begin(), kinds.end()).size(), 24u);
  EXPECT_EQ(kinds.size(), 24u);
  EXPECT_EQ(kindsOf(testsupport::AllKindsQuizXml()), kinds);

  EXPECT_THROW(testsupport::QuizSlideElements("<quiz/>"), std::runtime_error);
  EXPECT_THROW(testsupport::QuizSlideElements("<quiz><questions></questions></quiz>"), std::runtime_error);
}

TEST_F(AllKindsQuizArchive, EveryAssetSourceIsAMemberOfItsKind)
{
  const std::string xml = testsupport::AllKindsQuizXml();
  const std::vector<std::string> sources = Matches(xml, std::regex(R"re(<(?:image|sound|equation|video|flash) [^>]*src="([^"]+)")re"));
  EXPECT_EQ(sources, archive_.assetSources);

  // Each file kind and the leading bytes its readers look for.
  const std::map<std::string, std::vector<std::pair<std::size_t, std::string>>> signatures = {
      {"png", {{0, "\x89PNG\r\n\x1a\n"}}},
      {"jpg", {{0, "\xFF\xD8\xFF"}}},
      {"mp3", {{0, "ID3"}}},
      {"wav", {{0, "RIFF"}, {8, "WAVEfmt "}}},
      {"wmf", {{0, std::string("\xD7\xCD\xC6\x9A", 4)}}},
      {"swf", {{0, "FWS"}}},
      {"flv", {{0, "FLV"}}},
      {"mp4", {{4, "ftyp"}}},
  };
  std::set<std::string> kinds;
  libLumbrel::CQuizArchive quiz(archive_.file.wstring(), false);
  for (const std::string& src : sources) {
    SCOPED_TRACE(src);
    ASSERT_TRUE(quiz.HasFile(std::wstring(src.begin(), src.end())));
    const std::string bytes = Member(quiz, src);
    const auto signature = signatures.find(Extension(src));
    ASSERT_NE(signature, signatures.end());
    kinds.insert(signature->first);
    for (const auto& [offset, magic] : signature->second)
      EXPECT_EQ(bytes.substr(offset, magic.size()), magic);
    if (signature->first == "png" || signature->first == "jpg") {
      const image::Bitmap picture = image::Decode(std::vector<unsigned char>(bytes.begin(), bytes.end()));
      EXPECT_GT(picture.width(), 0);
    }
    if (signature->first == "swf") {
      const kmtutils::swf_content movie(std::vector<unsigned char>(bytes.begin(), bytes.end()));
      EXPECT_TRUE(movie.IsValid());
      EXPECT_GT(movie.GetWidth(), 0.0F);
      EXPECT_EQ(movie.GetFrameCount(), 1);
    }
  }
  EXPECT_EQ(kinds.size(), signatures.size()) << "every file kind is among the assets";
}

TEST_F(AllKindsQuizArchive, ClipsAreOneSecondVideosWithSound)
{
  ASSERT_FALSE(archive_.videoSources.empty());
  libLumbrel::CQuizArchive quiz(archive_.file.wstring(), false);
  for (const std::string& src : archive_.videoSources) {
    SCOPED_TRACE(src);
    const std::filesystem::path clip = scratch_.write("clips/" + src, Member(quiz, src));
    std::string report;
    ASSERT_EQ(testsupport::RunProgram({"/usr/bin/ffprobe", "-v", "error", "-show_entries",
                                       "stream=codec_type:format=duration", "-of", "default=nw=1", clip.string()},
                                      &report),
              0);
    EXPECT_NE(report.find("codec_type=video"), std::string::npos) << report;
    EXPECT_NE(report.find("codec_type=audio"), std::string::npos) << report;
    std::smatch duration;
    ASSERT_TRUE(std::regex_search(report, duration, std::regex(R"re(duration=([0-9.]+))re"))) << report;
    EXPECT_NEAR(std::stod(duration[1].str()), 1.0, 0.2);
  }
}

TEST_F(AllKindsQuizArchive, PropertiesValidateAndNameAPictureMember)
{
  libLumbrel::CQuizArchive quiz(archive_.file.wstring(), false);
  const std::string properties = Member(quiz, "properties.xml");
  const std::filesystem::path schema = WriteSchema("properties.xsd", propsxml::kPropertiesSchemaResourceId);
  const std::filesystem::path xml = scratch_.write("check/properties.xml", properties);
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/xmllint", "--noout", "--nonet", "--schema", schema.string(), xml.string()}),
            0);

  std::smatch preview;
  ASSERT_TRUE(std::regex_search(properties, preview, std::regex(R"re(previewSrc="([^"]+)")re")));
  EXPECT_EQ(preview[1].str(), archive_.previewSource);
  const std::string picture = Member(quiz, archive_.previewSource);
  EXPECT_EQ(image::DetectFormat(reinterpret_cast<const unsigned char*>(picture.data()), picture.size()),
            image::Format::Png);

  const std::filesystem::path report = scratch_.write("check/report_template.xml", Member(quiz, "report_template.xml"));
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/xmllint", "--noout", "--nonet", report.string()}), 0);
}

TEST_F(AllKindsQuizArchive, TextsUseTheDejaVuAndTheTtcFamilies)
{
  const std::string xml = testsupport::AllKindsQuizXml();
  const std::vector<std::string> families = Matches(xml, std::regex(R"re(<font [^>]*family="([^"]+)")re"));
  const std::set<std::string> distinct(families.begin(), families.end());
  EXPECT_EQ(distinct, (std::set<std::string>{"DejaVu Sans", "WenQuanYi Micro Hei"}));
  // Rich texts name both families through font tags (escaped once more inside quiz.xml).
  const std::vector<std::string> faces = Matches(xml, std::regex(R"re(&lt;font face="([^"]+)")re", std::regex::icase));
  EXPECT_EQ(std::set<std::string>(faces.begin(), faces.end()), distinct);

  // The fonts the texts name are installed, and the WenQuanYi one is a font collection.
  for (const std::string& family : distinct) {
    SCOPED_TRACE(family);
    std::string files;
    ASSERT_EQ(testsupport::RunProgram({"/usr/bin/fc-list", family, "file"}, &files), 0);
    EXPECT_FALSE(files.empty());
    if (family == "WenQuanYi Micro Hei") {
      EXPECT_NE(files.find(".ttc"), std::string::npos) << files;
    }
  }
}


// Each file of a folder below it, by its "/"-separated name, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::filesystem::path& root)
{
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[entry.path().lexically_relative(root).generic_string()] = ScratchFolder::read(entry.path());
  return files;
}

// A process builds the archive once; a later build in another folder leaves the same files
// there, a quiz file of its own that the first's changes do not reach.
TEST_F(AllKindsQuizArchive, ALaterBuildLeavesTheSameFilesInItsOwnFolder)
{
  const std::map<std::string, std::string> first = FilesBelow(folder_->path());
  ASSERT_EQ(first.count("all-kinds.quiz"), 1u);
  EXPECT_EQ(first.count("media/clip.flv") + first.count("media/clip.mp4") + first.count("media/tone.mp3"), 3u);

  const testsupport::AllKindsQuizArchive later = testsupport::BuildAllKindsQuizArchive(scratch_.path());
  EXPECT_EQ(later.file, scratch_.path() / "all-kinds.quiz");
  EXPECT_EQ(later.assetSources, archive_.assetSources);
  EXPECT_EQ(later.videoSources, archive_.videoSources);
  EXPECT_EQ(later.previewSource, archive_.previewSource);
  // Compared by name, then byte for byte (a failure names the file, not its megabytes).
  const auto expectFirstFiles = [&first](const std::filesystem::path& folder) {
    const std::map<std::string, std::string> files = FilesBelow(folder);
    std::vector<std::string> names, firstNames;
    for (const auto& [name, bytes] : files) names.push_back(name);
    for (const auto& [name, bytes] : first) firstNames.push_back(name);
    EXPECT_EQ(names, firstNames);
    for (const auto& [name, bytes] : files)
      EXPECT_TRUE(first.count(name) == 1 && first.at(name) == bytes) << name << " differs from the first build's";
  };
  expectFirstFiles(scratch_.path());

  scratch_.write("all-kinds.quiz", "changed");
  const ScratchFolder third;
  EXPECT_EQ(testsupport::BuildAllKindsQuizArchive(third.path()).file, third.path() / "all-kinds.quiz");
  expectFirstFiles(third.path());
}

}  // namespace
