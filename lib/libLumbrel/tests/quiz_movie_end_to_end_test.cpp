// The AS2 run end to end on the all-kinds quiz file: real asset export and fonts, the media
// conversion server stand-in converting ffmpeg's clips, and an engine that answers a small real
// movie. What it leaves is checked with xmllint and python3, as a player would read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <kmtutils/archive.h>
#include <kmtutils/com.h>
#include <kmtutils/swf_content.h>
#include <kmtutils/unicode.h>
#include <localserver/activation.h>
#include <localserver/registration.h>

#include "libLumbrel/compression_settings.h"
#include "libLumbrel/quiz.h"
#include "libLumbrel/temp_base_folder.h"
#include "libmediaconv/MediaConverterServer.h"
#include "libswfdom/Xml2SwfConverter.h"
#include "testsupport/fixtures.h"
#include "testsupport/quiz_archive_builder.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/scratch_hives.h"

namespace {

namespace fs = std::filesystem;
using localserver::CallResult;
using localserver::ObjectPtr;
using localserver::Value;
using testsupport::ScratchFolder;

// The engine server: answers every description with one real, empty movie of the player's
// stage, and remembers which descriptions it was given.
class CFakeEngine : public localserver::IObject {
public:
  bool Supports(const win32::IID& iid) const override { return iid == libswfdom::IID_IMovie2; }
  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    if (method != "ConvertXmlToSwfInMemory") return CallResult::Ok();
    descriptions.push_back(std::get<std::wstring>(args.at(0)));
    const std::string movie = testsupport::MakeSwfMovie(720, 540);
    return CallResult::Ok(localserver::Bytes(movie.begin(), movie.end()));
  }
  std::vector<std::wstring> descriptions;
};

std::vector<fs::path> FolderEntries(const fs::path& folder)
{
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
  return entries;
}

// The media conversion server stand-in registered in scratch hives, a fake engine, and the
// temporary base in a scratch folder for the test's length.
class QuizMovieEndToEnd : public ::testing::Test {
protected:
  void SetUp() override
  {
    localserver::SetStartupTimeout(std::chrono::seconds(30));
    ASSERT_EQ(localserver::RegisterLocalServerClass(
                  {libmediaconv::brosta::CLSID_MediaConverter, L"MediaConverter Class", L"", L""},
                  kmtutils::DecodeUtf8(BROSTASVR_PROGRAM)),
              0);
    libLumbrel::TempBaseFolder() = base.wstring();
  }
  void TearDown() override { libLumbrel::TempBaseFolder() = saved_; }

  ScratchFolder scratch;
  testsupport::ScratchHives hives_;
  std::shared_ptr<CFakeEngine> engine = std::make_shared<CFakeEngine>();
  kmtutils::ScopedActivator activator_{
      [this](const win32::CLSID& clsid, win32::DWORD clsctx, const win32::IID& iid, ObjectPtr& object) {
        if (clsid != libswfdom::CLSID_Movie2) return localserver::CoCreateInstance(clsid, clsctx, iid, object);
        object = engine;
        return win32::S_OK;
      }};
  std::wstring saved_ = libLumbrel::TempBaseFolder();
  fs::path base = scratch.path() / "base";
};

TEST_F(QuizMovieEndToEnd, As2RunOnTheAllKindsQuiz)
{
  const auto archive = testsupport::BuildAllKindsQuizArchive(scratch.path());
  ASSERT_FALSE(archive.videoSources.empty());
  fs::create_directories(scratch.path() / "out");
  const fs::path output = scratch.path() / "out" / "resources.swf";
  libLumbrel::CCompressionSettings compression;

  {
    libLumbrel::CQuiz quiz(archive.file.wstring(), false);
    quiz.GenerateFlashQuizResources(output.wstring(), compression, nullptr, nullptr, true);

    std::vector<fs::path> kept;
    for (const fs::path& entry : FolderEntries(base))
      if (std::regex_match(entry.filename().string(), std::regex("resources[0-9]*\\.tmp"))) kept.push_back(entry);
    ASSERT_EQ(kept.size(), 1u);
    const fs::path description = kept[0] / "quizmovie.xml";
    EXPECT_EQ(engine->descriptions, std::vector<std::wstring>{description.wstring()});
    EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", description.string()}), 0);

    // The player quiz comes back from the code's string literals, names only exported objects
    // and is a valid quiz document.
    const fs::path playerQuiz = scratch.path() / "player-quiz.xml";
    std::string report;
    EXPECT_EQ(testsupport::RunProgram({"python3", testsupport::FixturePath("player_quiz_from_movie.py").string(),
                                       description.string(), playerQuiz.string()},
                                      &report),
              0)
        << report;
    EXPECT_EQ(report.find("not exported"), std::string::npos) << report;
    EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", "--schema", LIBLUMBREL_QUIZ_SCHEMA,
                                       playerQuiz.string()}),
              0);
    // Every clip went through the media conversion server.
    const std::string quizText = ScratchFolder::read(playerQuiz);
    const std::regex videoRecord("<video [^>]*src=");
    EXPECT_EQ(std::distance(std::sregex_iterator(quizText.begin(), quizText.end(), videoRecord),
                            std::sregex_iterator()),
              static_cast<std::ptrdiff_t>(archive.videoSources.size()));

    const kmtutils::swf_content movie(output.wstring());
    EXPECT_TRUE(movie.IsValid());
    EXPECT_FLOAT_EQ(movie.GetWidth(), 720.0f);

    // Without the keep flag the run leaves nothing of its own below the base.
    fs::remove_all(kept[0]);
    quiz.GenerateFlashQuizResources(output.wstring(), compression, nullptr, nullptr, false);
    EXPECT_EQ(engine->descriptions.size(), 2u);
  }
  // With the quiz gone its work folder is gone too: nothing remains.
  EXPECT_TRUE(FolderEntries(base).empty());
}

// A clip member that is an HLS playlist naming a local file: the media conversion server and
// Debian's ffmpeg refuse it, so the run fails on that asset and no movie holds the file.
TEST_F(QuizMovieEndToEnd, AClipThatIsAPlaylistFailsAndPublishesNothing)
{

  // The file a hostile quiz would pull in: a clip of its own, outside the quiz.
  const testsupport::GeneratedMedia media = testsupport::MakeGeneratedMedia(scratch.path());
  const fs::path secret = scratch.write("secret.mp4", media.mp4);
  const auto archive = testsupport::BuildAllKindsQuizArchive(scratch.path());
  ASSERT_FALSE(archive.videoSources.empty());
  std::vector<std::string> names = archive.assetSources;
  names.insert(names.end(), {"quiz.xml", "report_template.xml", "properties.xml"});
  std::vector<testsupport::QuizArchiveMember> members;
  for (const std::string& name : names) {
    std::string bytes;
    ASSERT_TRUE(kmtutils::ReadFileFromZip(archive.file.wstring(), kmtutils::DecodeUtf8(name), bytes)) << name;
    if (name == archive.videoSources[0])
      bytes = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + secret.string() + "\n#EXT-X-ENDLIST\n";
    if (std::none_of(members.begin(), members.end(), [&](const auto& m) { return m.name == name; }))
      members.push_back({name, bytes});
  }
  const fs::path hostile = scratch.path() / "hostile.quiz";
  testsupport::WriteQuizArchive(hostile, members);

  fs::create_directories(scratch.path() / "out");
  const fs::path output = scratch.path() / "out" / "resources.swf";
  libLumbrel::CCompressionSettings compression;
  {
    libLumbrel::CQuiz quiz(hostile.wstring(), false);
    std::string error;
    try {
      quiz.GenerateFlashQuizResources(output.wstring(), compression, nullptr, nullptr, false);
    } catch (const std::exception& e) {
      error = e.what();
    }
    // The clip's own conversion error, naming the asset's file.
    EXPECT_EQ(error.rfind("Media Converter reported an error: ", 0), 0u) << error;
    EXPECT_NE(error.find("quizvideo_"), std::string::npos) << error;
  }
  EXPECT_FALSE(fs::exists(output));
  EXPECT_TRUE(engine->descriptions.empty()) << "no movie was described";
  EXPECT_TRUE(FolderEntries(base).empty());
}

}  // namespace
