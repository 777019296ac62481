// The all-kinds quiz published for real: the core's asset export with the media conversion
// server, the stand-in engine compiling through VlocSvr, the built preloader and a small test
// skin and connector of version-8 movies. What lands in the folder is read back by Debian's
// yaswfp, python3, xmllint and unzip, as a learner's player and browser would.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <image/bitmap.h>
#include <image/codecs.h>
#include <kmtutils/swf_content.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/core.h>
#include <libscorm/lms_settings.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libLumbrel/schema_factories.h>
#include <libLumbrel/temp_base_folder.h>
#include <libmediaconv/MediaConverterServer.h>
#include <libswfdom/Xml2SwfConverter.h>
#include <localserver/activation.h>
#include <localserver/registration.h>
#include <testsupport/environment_guard.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_message_box.h>
#include <ui/message_box.h>
#include <ui/opener.h>
#include <vlocsvr/server_registration.h>

#include <kmtutils/tick_count.h>
#include <ui/fake_event_pump.h>
#include <win32/constants.h>

#include "publish/path_settings.h"
#include "publish/progress_dialog.h"
#include "publish/progress_manager.h"
#include "publish/publish_progress_manager.h"
#include "publish/publisher.h"
#include "publish/settings_standalone.h"
#include "player_install.h"
#include "publish_install.h"
#include "publishing_test.h"

// The font library keeps its configuration for the process's life; that is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ScratchFolder;
using Json = nlohmann::json;

using publish_e2e::CInstallPaths;
using publish_e2e::CNoProgress;

struct SwfReport {
  int exitCode = -1;
  std::string json;
};

SwfReport CheckSwf(const fs::path& swf)
{
  SwfReport report;
  report.exitCode = testsupport::RunProgram({"/usr/bin/python3", TESSALY_SWF_CHECK, swf.string()}, &report.json);
  return report;
}

long NumberAfter(const std::string& text, const std::string& key)
{
  const std::size_t at = text.find(key);
  return at == std::string::npos ? -1 : std::atol(text.c_str() + at + key.size());
}

// A string constant of 36 characters: hexadecimal digits in groups of 8-4-4-4-12.
bool HoldsQuizId(const std::string& tags)
{
  for (std::size_t at = 0; at + 38 <= tags.size(); ++at) {
    if (tags[at] != '\0' || tags[at + 37] != '\0') continue;
    bool id = true;
    for (std::size_t i = 0; i < 36 && id; ++i) {
      const char c = tags[at + 1 + i];
      id = (i == 8 || i == 13 || i == 18 || i == 23) ? c == '-' : std::isxdigit(static_cast<unsigned char>(c)) != 0;
    }
    if (id) return true;
  }
  return false;
}

// What a learner's player reads of a published movie: the header (signature, version 8 and a
// declared length that is the inflated length), every tag, the preloader placed first and the
// quiz id in the start-up code.
void ExpectPlayableQuizMovie(const fs::path& swf)
{
  const SwfReport report = CheckSwf(swf);
  ASSERT_EQ(report.exitCode, 0) << report.json;
  EXPECT_NE(report.json.find("\"version\": 8"), std::string::npos);
  EXPECT_EQ(NumberAfter(report.json, "\"fileLength\": "), NumberAfter(report.json, "\"actualLength\": "));
  EXPECT_GT(NumberAfter(report.json, "\"actualLength\": "), 1000);
  EXPECT_NE(report.json.find("\"errors\": []"), std::string::npos) << report.json.substr(report.json.size() - 400);
  EXPECT_NE(report.json.find("\"name\": \"ExportAssets\""), std::string::npos);
  // The first placement is the preloader, the model's depth 0 (the engine's first SWF depth),
  // unscaled and unmoved.
  const std::size_t place = report.json.find("{\"name\": \"PlaceObject2\"");
  ASSERT_NE(place, std::string::npos);
  const std::string first = report.json.substr(place, report.json.find('}', report.json.find("\"matrix\"", place) + 10) + 40 - place);
  EXPECT_NE(first.find("\"depth\": 1,"), std::string::npos) << first;
  EXPECT_NE(first.find("\"scaleX\": 65536, \"scaleY\": 65536, \"rotateSkew0\": 0, \"rotateSkew1\": 0, \"translateX\": 0, "
                       "\"translateY\": 0"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("\"instanceName\": \"sprPreloader\""), std::string::npos) << first;

  // The quiz id travels in the start-up code as 36 characters without braces.
  const kmtutils::swf_content movie(swf.wstring());
  ASSERT_TRUE(movie.IsValid());
  const std::string tags(reinterpret_cast<const char*>(movie.GetTagData()), movie.GetTagDataSize());
  EXPECT_TRUE(HoldsQuizId(tags));
}

// Every movie and script the page names lies beside it, as the browser looks for them.
void ExpectPageNamesFilesThatExist(const fs::path& pageFile)
{
  const std::string page = ScratchFolder::read(pageFile);
  const std::regex named("(?:src|data|value)=\"([^\"]+\\.(?:swf|js))\"");
  int count = 0;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), named); it != std::sregex_iterator(); ++it, ++count)
    EXPECT_TRUE(fs::is_regular_file(pageFile.parent_path() / (*it)[1].str())) << (*it)[1].str();
  EXPECT_GE(count, 3);
}

// Every file under a folder, with "/"-relative names, but for the marker that makes the output
// folder ours.
std::vector<std::string> Tree(const fs::path& root)
{
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().filename() != ".tessaly-output")
      files.push_back(entry.path().lexically_relative(root).generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

// The publisher's own page comes with its script; an LMS package's launch page is the package's.
bool IsPublishedPage(const std::string& file)
{
  return file == "index.xhtml" || file == "index_fixprompt.js";
}

class AllKindsPublish : public publish_e2e::CAllKindsPublishingTest {
protected:
  // One real run; an error box would be the user's only word of a failure. The all-kinds quiz
  // holds U+1D11E, which no installed font has, so the one box is the warning naming it.
  void PublishWithTheFontWarningOnly()
  {
    box.Clear();
    publish::CPublisher publisher(&settings, &core, &progress);
    publisher.Publish(nullptr, nullptr, nullptr);
    ExpectOnlyTheFontWarning();
  }
  void ExpectOnlyTheFontWarning(bool alsoTibetan = false)
  {
    ASSERT_EQ(box.Calls().size(), 1u);
    const std::string text = kmtutils::EncodeUtf8(box.Calls()[0].text);
    EXPECT_EQ(text.rfind("The quiz was published, but no installed font has these characters", 0), 0u) << text;
    EXPECT_NE(text.find("\nU+1D11E \"\xF0\x9D\x84\x9E\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nU+0F00 \"\xE0\xBC\x80\"\n") != std::string::npos, alsoTibetan) << text;
    EXPECT_EQ(box.Calls()[0].caption, L"Warning");
    EXPECT_EQ(box.Calls()[0].type, win32::MB_ICONWARNING | win32::MB_OK);
  }

  CNoProgress progress;
};

TEST_F(AllKindsPublish, As2HtmlFolderPlaysInEveryReader)
{
  settings.GetOutputSettings().SetGenerateHtmlFile(true);
  PublishWithTheFontWarningOnly();

  const fs::path swf = Output() / "unit3.swf";
  ASSERT_TRUE(fs::is_regular_file(swf));
  // The AS2 resource movie embeds its assets; a data folder, when the core leaves one, is
  // published whole (the ZIP test checks its place in the archive).
  EXPECT_TRUE(fs::is_regular_file(Output() / "index.html"));
  EXPECT_TRUE(fs::is_regular_file(Output() / "index_fixprompt.js"));
  EXPECT_EQ(opener.Opened(), (std::vector<std::wstring>{Output().wstring(), (Output() / "index.html").wstring()}));

  ExpectPlayableQuizMovie(swf);
  ExpectPageNamesFilesThatExist(Output() / "index.html");
}

// Both movies of an AS2 publish (the resources, then the wrapper that embeds them) are compiled
// by one engine server; the next publish starts its own, since none outlives its publish.
TEST_F(AllKindsPublish, OneEngineServerCompilesBothMoviesOfAPublish)
{
  const fs::path starts = scratch.path() / "vlocsvr-starts";
  const fs::path wrapper = scratch.path() / "vlocsvr";
  publish_e2e::WriteBytes(wrapper,
                          "#!/bin/sh\necho started >> '" + starts.string() + "'\nexec '" VLOCSVR_PROGRAM "' \"$@\"\n");
  fs::permissions(wrapper, fs::perms(0755));
  ASSERT_EQ(vlocsvr::RegisterServer(wrapper.wstring()), 0);
  settings.GetOutputSettings().SetGenerateHtmlFile(true);

  std::string expected;
  for (int publish = 1; publish <= 2; ++publish) {
    SCOPED_TRACE(publish);
    PublishWithTheFontWarningOnly();
    ExpectPlayableQuizMovie(Output() / "unit3.swf");
    expected += "started\n";
    EXPECT_EQ(ScratchFolder::read(starts), expected);
  }
}

TEST_F(AllKindsPublish, ZipHoldsTheWholeOutput)
{
  settings.GetOutputSettings().SetGenerateHtmlFile(true);
  settings.GetOutputSettings().SetZipFiles(true);
  PublishWithTheFontWarningOnly();
  const fs::path zip = Output() / "unit3.zip";
  EXPECT_EQ(testsupport::RunProgram({"unzip", "-tq", zip.string()}), 0);
  std::string listing;
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-Z1", zip.string()}, &listing), 0);
  // Data files (when there are any) first, then the movie, the script and the page.
  EXPECT_TRUE(std::regex_match(listing, std::regex("(data/[^\n]+\n)*unit3\\.swf\nindex_fixprompt\\.js\nindex\\.html\n")))
      << listing;
}

TEST_F(AllKindsPublish, XhtmlAutoSizePageIsValidAndFillsTheWindow)
{
  settings.GetOutputSettings().SetGenerateXHtmlFile(true);
  settings.GetOutputSettings().SetAutoSize(true);
  PublishWithTheFontWarningOnly();

  const fs::path page = Output() / "index.xhtml";
  ASSERT_TRUE(fs::is_regular_file(page));
  EXPECT_FALSE(fs::exists(Output() / "index.html"));
  const std::string text = ScratchFolder::read(page);
  EXPECT_NE(text.find("width=\"100%\" height=\"100%\""), std::string::npos) << text;
  EXPECT_NE(text.find("<title>Unit 3 &amp; more</title>"), std::string::npos) << text;
  std::string errors;
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/xmllint", "--nonet", "--valid", "--noout", page.string()}, &errors), 0)
      << errors;
  EXPECT_EQ(opener.Opened(), (std::vector<std::wstring>{Output().wstring(), page.wstring()}));
  ExpectPlayableQuizMovie(Output() / "unit3.swf");
  ExpectPageNamesFilesThatExist(page);
}

// The EXE is the program's own projector image, the shipping build, followed by the movie and
// its trailer; run as on a learner's machine, it hands the movie back whole.
TEST_F(AllKindsPublish, ExeWithoutPageIsTheShippingProjectorCarryingTheMovie)
{
  settings.GetOutputSettings().SetGenerateExeFile(true);
  settings.GetOutputSettings().SetGenerateHtmlFile(false);
  PublishWithTheFontWarningOnly();

  const fs::path exe = Output() / "unit3.exe";
  ASSERT_TRUE(fs::is_regular_file(exe));
  for (const std::string& file : Tree(Output()))
    EXPECT_TRUE(file == "unit3.exe" || file.rfind("data/", 0) == 0) << file;
  EXPECT_EQ(fs::status(exe).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
  EXPECT_EQ(opener.Opened(), std::vector<std::wstring>{Output().wstring()});

  const std::string image = ScratchFolder::read(TESSALY_SHIPPING_PROJECTOR);
  ASSERT_GT(image.size(), 10000u);
  EXPECT_EQ(image.find("libasan"), std::string::npos) << "the shipped projector carries the sanitizers";
  const std::string bytes = ScratchFolder::read(exe);
  ASSERT_GT(bytes.size(), image.size() + 8);
  EXPECT_EQ(bytes.compare(0, image.size(), image), 0);
  const std::size_t movieLength = bytes.size() - image.size() - 8;
  const std::string trailer = bytes.substr(bytes.size() - 8);
  std::string expected = "\x56\x34\x12\xFA";
  for (int shift = 0; shift < 32; shift += 8) expected += static_cast<char>((movieLength >> shift) & 0xFF);
  EXPECT_EQ(trailer, expected);

  const fs::path movie = scratch.path() / "extracted.swf";
  std::string said;
  ASSERT_EQ(testsupport::RunProgram({exe.string(), "--extract", movie.string()}, &said), 0) << said;
  EXPECT_EQ(ScratchFolder::read(movie), bytes.substr(image.size(), movieLength));
  ExpectPlayableQuizMovie(movie);
}

// A Blackboard package is one archive; an LMS reads the movie out of it. Neither the page of
// a folder publish nor an EXE is made, though both are asked for.
TEST_F(AllKindsPublish, BlackboardPackageIsOneArchiveWithoutPageOrExe)
{
  settings.GetDestinationSettings().SetDestinationType(2);
  settings.GetOutputSettings().SetGenerateHtmlFile(true);
  settings.GetOutputSettings().SetGenerateExeFile(true);
  const auto lms = settings.GetQuizSpecificSettings().GetLmsSettings();
  lms->SetLmsVersion(libscorm::kLmsBlackboard);
  lms->SetCourseTitle(L"Biology");
  PublishWithTheFontWarningOnly();

  EXPECT_EQ(Tree(Output()), std::vector<std::string>{"unit3.zip"});
  const fs::path zip = Output() / "unit3.zip";
  EXPECT_EQ(testsupport::RunProgram({"unzip", "-tq", zip.string()}), 0);
  const fs::path unpacked = scratch.path() / "unpacked";
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-q", zip.string(), "-d", unpacked.string()}), 0);
  const std::vector<std::string> entries = Tree(unpacked);
  for (const std::string& file : entries) {
    EXPECT_EQ(file.find(".exe"), std::string::npos) << file;
    EXPECT_FALSE(IsPublishedPage(file)) << file;
  }
  ASSERT_NE(std::find(entries.begin(), entries.end(), "data/movie.swf"), entries.end())
      << ::testing::PrintToString(entries);
  ExpectPlayableQuizMovie(unpacked / "data/movie.swf");
  EXPECT_EQ(opener.Opened(), std::vector<std::wstring>{Output().wstring()});
}

// Flash 10 needs the AS3 compiler, which this platform lacks: the publish ends in the error
// box with the compiler server's own sentence, and the earlier output stays as it was.
TEST_F(AllKindsPublish, Flash10EndsInTheErrorBoxKeepingTheEarlierOutput)
{
  settings.GetOutputSettings().SetGenerateHtmlFile(true);
  {
    publish::CPublisher first(&settings, &core, &progress);
    first.Publish(nullptr, nullptr, nullptr);
  }
  ExpectOnlyTheFontWarning();
  box.Clear();
  const std::string movie = ScratchFolder::read(Output() / "unit3.swf");
  const std::string page = ScratchFolder::read(Output() / "index.html");

  settings.GetOutputSettings().SetFlashVersion(10);
  publish::CPublisher second(&settings, &core, &progress);
  second.Publish(nullptr, nullptr, nullptr);
  ASSERT_EQ(box.Calls().size(), 1u);
  const std::string text = kmtutils::EncodeUtf8(box.Calls()[0].text);
  EXPECT_NE(text.find("ActionScript 3 SWF compilation is not available on this platform"), std::string::npos) << text;
  EXPECT_EQ(kmtutils::EncodeUtf8(box.Calls()[0].caption), "Publishing Error");
  EXPECT_EQ(ScratchFolder::read(Output() / "unit3.swf"), movie);
  EXPECT_EQ(ScratchFolder::read(Output() / "index.html"), page);
}

// The user presses Cancel in the first pump of the real run: the step unwinds in our frames,
// no box, one close, nothing in the output folder and no work folder left.
class CClosingView : public publish::IProgressDlgView {
public:
  ui::HWND GetWindow() override { return reinterpret_cast<ui::HWND>(this); }
  void CentreOnDesktop() override {}
  std::wstring GetControlText(int) override { return {}; }
  void SetControlText(int, const std::wstring&) override {}
  void SetBarRange(int, int) override {}
  void SetBarPosition(int, int) override {}
  void ShowControl(int, bool) override {}
  void EnableControl(int, bool) override {}
  void EndDialog(int code) override { ends.push_back(code); }
  std::vector<int> ends;
};

TEST_F(AllKindsPublish, CancelInTheFirstPumpUnwindsTheRunWithoutAnyOutput)
{
  settings.GetOutputSettings().SetGenerateHtmlFile(true);
  publish::CProgressManager manager(&settings, &core);
  publish::CProgressDlg dialog(manager);
  CClosingView view;
  ui::CFakeEventPump pump;
  ui::CScopedInstall<ui::IEventPump> scopedPump{pump};
  pump.onPump = [&] {
    if (pump.pumps == 1) dialog.OnCancel();
  };
  // Every report comes well after the previous one, so each may pump.
  std::uint32_t now = 1000;
  kmtutils::ScopedTickSource clock([&] { return now += 100; });
  dialog.OnInitDialog(view);
  manager.Start(&dialog);
  EXPECT_EQ(pump.pumps, 1);
  for (const auto& call : box.Calls()) ADD_FAILURE() << kmtutils::EncodeUtf8(call.text);
  EXPECT_EQ(view.ends, std::vector<int>{win32::IDOK});
  EXPECT_FALSE(fs::exists(Output()));
  EXPECT_TRUE(opener.Opened().empty());
  // The run's work folder is gone (the core keeps its open quiz there too).
  for (const auto& entry : fs::directory_iterator(scratch.path() / "temp"))
    EXPECT_NE(entry.path().filename().string().rfind("Convert", 0), 0u) << entry.path();
}

// The all-kinds quiz as an LMS package of each SCORM version and edition: every schema the
// manifest names lies at the package root, and the manifest validates against those very files,
// as a conformance checker reads the package, without the network.
struct ScormPackageCase {
  const char* name;
  int edition;  // -1 for SCORM 1.2
};

class AllKindsScormPackage : public AllKindsPublish, public ::testing::WithParamInterface<ScormPackageCase> {};

TEST_P(AllKindsScormPackage, NamesOnlySchemasAtItsRootAndValidatesAgainstThem)
{
  const ScormPackageCase& c = GetParam();
  settings.GetDestinationSettings().SetDestinationType(2);
  settings.GetOutputSettings().SetGenerateHtmlFile(true);
  settings.GetOutputSettings().SetGenerateExeFile(true);
  const auto lms = settings.GetQuizSpecificSettings().GetLmsSettings();
  lms->SetLmsVersion(c.edition < 0 ? libscorm::kLmsScorm12 : libscorm::kLmsScorm2004);
  if (c.edition >= 0) lms->SetScormEdition(c.edition);
  lms->SetCourseTitle(L"Biology");
  PublishWithTheFontWarningOnly();

  const fs::path manifestFile = Output() / "imsmanifest.xml";
  ASSERT_TRUE(fs::is_regular_file(manifestFile));
  const std::string manifest = ScratchFolder::read(manifestFile);
  const std::smatch location = [&] {
    std::smatch m;
    std::regex_search(manifest, m, std::regex("xsi:schemaLocation=\"([^\"]+)\""));
    return m;
  }();
  ASSERT_FALSE(location.empty()) << "the manifest names its schemas";
  std::istringstream pairs(location[1].str());
  std::string driver = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n";
  std::string uri, file;
  int named = 0;
  while (pairs >> uri >> file) {
    EXPECT_EQ(file.find('/'), std::string::npos) << file << " is not at the root";
    EXPECT_TRUE(fs::is_regular_file(Output() / file)) << file;
    driver += "<xs:import namespace=\"" + uri + "\" schemaLocation=\"" + (Output() / file).string() + "\"/>\n";
    ++named;
  }
  EXPECT_GE(named, 3);
  driver += "</xs:schema>\n";
  const fs::path schema = scratch.write("package-driver.xsd", driver);
  std::string errors;
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/xmllint", "--nonet", "--noout", "--schema", schema.string(),
                                     manifestFile.string()},
                                    &errors),
            0)
      << errors;
  // Every file the manifest names is in the package.
  const std::regex href("href=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(manifest.begin(), manifest.end(), href);
       it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(fs::is_regular_file(Output() / (*it)[1].str())) << (*it)[1].str();
  // Neither the page nor the EXE asked for is made; the movie is one a player reads.
  for (const std::string& file : Tree(Output())) {
    EXPECT_EQ(file.find(".exe"), std::string::npos) << file;
    EXPECT_FALSE(IsPublishedPage(file)) << file;
  }
  ExpectPlayableQuizMovie(Output() / "data/movie.swf");
  EXPECT_EQ(opener.Opened(), std::vector<std::wstring>{Output().wstring()});
}

INSTANTIATE_TEST_SUITE_P(Versions, AllKindsScormPackage,
                         ::testing::Values(ScormPackageCase{"Scorm12", -1}, ScormPackageCase{"Scorm2004Second", 0},
                                           ScormPackageCase{"Scorm2004Third", 1}, ScormPackageCase{"Scorm2004Fourth", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The movie played in the web player (deps/ruffle) in Debian's headless Chromium, driven by
// lib/testsupport/ruffle/ruffle_run.py with the arguments given.
nlohmann::json PlayInRuffle(const fs::path& movie, const std::vector<std::string>& arguments)
{
  std::vector<std::string> argv{"/usr/bin/python3", TESSALY_RUFFLE_RUN, TESSALY_RUFFLE, movie.string(), "--size", "720,540"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string output;
  if (testsupport::RunProgram(argv, &output) != 0) return nlohmann::json{{"failure", output}};
  return nlohmann::json::parse(output);
}

std::vector<std::string> TracesStartingWith(const nlohmann::json& played, const std::string& prefix)
{
  std::vector<std::string> found;
  for (const auto& line : played["traces"])
    if (line.get<std::string>().rfind(prefix, 0) == 0) found.push_back(line.get<std::string>());
  return found;
}

// The default skin of the installation, with the test build of its core that reports its
// slides and controls, in place of the test skin; the quiz file asks for its module.
void InstallDefaultSkin(const fs::path& root, const fs::path& quizFile)
{
  publish_e2e::InstallDefaultSkin(root);
  const std::string rewrite =
      "import sys, zipfile\n"
      "src = zipfile.ZipFile(sys.argv[1]); items = [(i, src.read(i)) for i in src.infolist()]; src.close()\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:\n"
      "    for info, data in items:\n"
      "        if info.filename == 'quiz.xml': data = data.replace(b'skinModuleId=\"green1\"', b'skinModuleId=\"default\"')\n"
      "        out.writestr(info, data)\n";
  if (testsupport::RunProgram({"/usr/bin/python3", "-c", rewrite, quizFile.string()}) != 0)
    throw std::runtime_error("cannot name the default skin's module in the quiz file");
}

// The published movie played by a learner pressing Start and then Next on every slide; the
// test build of the core reports what it draws and where its controls lie.
TEST_F(AllKindsPublish, As2WithTheDefaultSkinPlaysEverySlide)
{
  if (const std::string why = testsupport::WebPlayerUnavailable(TESSALY_RUFFLE); !why.empty()) GTEST_SKIP() << why;
  InstallDefaultSkin(scratch.path(), archive.file);
  core.OpenQuiz(archive.file.wstring());
  PublishWithTheFontWarningOnly();
  const fs::path swf = Output() / "unit3.swf";
  ASSERT_TRUE(fs::is_regular_file(swf));

  // The start slide's title in the quiz's title font: the font is set and its glyphs drawn
  // (a field set to embedded fonts draws nothing from any other font).
  const Json start = PlayInRuffle(swf, {"--until", "slide start", "--ink", "20,96,680,40"});
  ASSERT_TRUE(start.value("loaded", false)) << start.dump();
  EXPECT_EQ(TracesStartingWith(start, "slide start "), std::vector<std::string>{"slide start Every slide"});
  for (const Json& warning : start["warnings"]) EXPECT_EQ(warning.get<std::string>().find("avm"), std::string::npos) << warning;
  EXPECT_FALSE(TracesStartingWith(start, "font quizTitle ").empty()) << start["traces"].dump();
  EXPECT_GT(start["ink"][0].get<int>(), 50) << start.dump();

  // Start, then Next on every slide up to the result, with no error of the script machine. A
  // ranking left in its order is answered so: its feedback comes first, and a second Next goes on.
  const std::vector<std::string> elements = testsupport::QuizSlideElements(testsupport::AllKindsQuizXml());
  const int slides = static_cast<int>(elements.size());
  std::vector<std::string> steps{"--until", "result text", "--press", "start"};
  for (const std::string& element : elements) {
    steps.insert(steps.end(), {"--press", "next"});
    if (element.find("<rankingQuestion") != std::string::npos && element.find("<answerFeedback") != std::string::npos &&
        element.find("feedbackType=\"none\"") == std::string::npos)
      steps.insert(steps.end(), {"--press", "next"});
  }
  const Json walk = PlayInRuffle(swf, steps);
  ASSERT_TRUE(walk.value("loaded", false)) << walk.dump();
  EXPECT_EQ(walk["steps"], static_cast<int>(steps.size() - 2) / 2) << walk.dump();
  for (const Json& warning : walk["warnings"]) EXPECT_EQ(warning.get<std::string>().find("avm"), std::string::npos) << warning;
  std::vector<std::string> expected;
  for (int i = 1; i <= slides; ++i) expected.push_back("slide " + std::to_string(i));
  std::vector<std::string> shown;
  for (const std::string& line : TracesStartingWith(walk, "slide "))
    if (line != "slide start Every slide" && (shown.empty() || shown.back() != line.substr(0, line.find(' ', 6))))
      shown.push_back(line.substr(0, line.find(' ', 6)));
  EXPECT_EQ(shown, expected) << walk["traces"].dump();
  EXPECT_EQ(TracesStartingWith(walk, "result text Score: ").size(), 1u) << walk["traces"].dump();
}

// Replaces one member of the quiz file with the bytes of another file.
void ReplaceMember(const fs::path& quizFile, const std::string& member, const fs::path& bytes)
{
  const std::string rewrite =
      "import sys, zipfile\n"
      "src = zipfile.ZipFile(sys.argv[1]); items = [(i, src.read(i)) for i in src.infolist()]; src.close()\n"
      "new = open(sys.argv[3], 'rb').read(); found = False\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:\n"
      "    for info, data in items:\n"
      "        if info.filename == sys.argv[2]: data, found = new, True\n"
      "        out.writestr(info, data)\n"
      "sys.exit(0 if found else 1)\n";
  if (testsupport::RunProgram({"/usr/bin/python3", "-c", rewrite, quizFile.string(), member, bytes.string()}) != 0)
    throw std::runtime_error("cannot replace " + member + " in the quiz file");
}

// The published true/false slide, whose "True" carries a picture and an equation (stored as
// the editor stores one, a PNG picture): both are drawn in the answer's row, the equation at
// its own size, and clicking the picture chooses the answer. The other equations stay the
// older metafiles, which cannot be shown.
TEST_F(AllKindsPublish, As2AnswerPicturesAreDrawnAndChoosingByThemScores)
{
  if (const std::string why = testsupport::WebPlayerUnavailable(TESSALY_RUFFLE); !why.empty()) GTEST_SKIP() << why;
  InstallDefaultSkin(scratch.path(), archive.file);
  ReplaceMember(archive.file, "eq3.wmf", scratch.write("eq3.png", testsupport::MakePngPicture(60, 30, 5)));
  core.OpenQuiz(archive.file.wstring());
  PublishWithTheFontWarningOnly();
  const fs::path swf = Output() / "unit3.swf";
  ASSERT_TRUE(fs::is_regular_file(swf));

  const fs::path shot = scratch.path() / "slide2.png";
  const Json played = PlayInRuffle(swf, {"--until", "graded 2", "--press", "start", "--press", "next", "--press",
                                         "answer1image", "--press", "submit", "--screenshot", shot.string()});
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  EXPECT_EQ(played["steps"], 4) << played["traces"].dump();
  for (const Json& warning : played["warnings"]) EXPECT_EQ(warning.get<std::string>().find("avm"), std::string::npos) << warning;
  EXPECT_EQ(TracesStartingWith(played, "graded 2 "), std::vector<std::string>{"graded 2 correct 1"}) << played["traces"].dump();
  // The metafile equations are named as missing, on every drawing of their slide: the first
  // slide's own (eq1) and its answer's (eq2), the second slide's own (eq2). The second slide's
  // answer equation is there.
  const std::vector<std::string> missing = TracesStartingWith(played, "missing ");
  EXPECT_EQ(std::set<std::string>(missing.begin(), missing.end()),
            (std::set<std::string>{"missing The equation eq1", "missing The equation eq2"}))
      << played["traces"].dump();

  // Where the pictures of the slide's last drawing lie (it is drawn again after the choice).
  std::map<std::string, std::vector<int>> boxes;
  for (const Json& trace : played["traces"]) {
    const std::string line = trace.get<std::string>();
    if (line.rfind("progress ", 0) == 0) boxes.clear();
    if (line.rfind("answer media answer1 ", 0) != 0) continue;
    std::istringstream in(line.substr(21));
    std::string id;
    std::vector<int> box(4);
    in >> id >> box[0] >> box[1] >> box[2] >> box[3];
    boxes[id] = box;
  }
  ASSERT_EQ(boxes.size(), 2u) << played["traces"].dump();
  ASSERT_EQ(boxes.count("img3"), 1u);
  ASSERT_EQ(boxes.count("eq3"), 1u);
  EXPECT_EQ(boxes["eq3"][2], 60);
  EXPECT_EQ(boxes["eq3"][3], 30);
  EXPECT_GT(boxes["eq3"][0], boxes["img3"][0] + boxes["img3"][2]) << "the equation stands after the picture";

  // The pictures' ink: the generated patterns cover their boxes, the page shows beside them.
  const std::string png = ScratchFolder::read(shot);
  const image::Bitmap stage = image::Decode(reinterpret_cast<const unsigned char*>(png.data()), png.size());
  for (const auto& [id, box] : boxes) {
    SCOPED_TRACE(id);
    ASSERT_GT(box[2], 4);
    ASSERT_GT(box[3], 4);
    const std::uint32_t page = stage.GetPixel(box[0] - 3, box[1] + box[3] / 2);
    long coloured = 0;
    for (int y = box[1] + 1; y < box[1] + box[3] - 1; ++y)
      for (int x = box[0] + 1; x < box[0] + box[2] - 1; ++x)
        if (stage.GetPixel(x, y) != page) ++coloured;
    EXPECT_GT(coloured * 100, 95L * (box[2] - 2) * (box[3] - 2));
  }
}


// The quiz's title and the font it is drawn in, set in the quiz file; two more DejaVu faces are
// added so that each style of the family can be asked for.
void SetQuizTitle(const fs::path& quizFile, const std::string& title, const std::string& fontId)
{
  const std::string rewrite =
      "import sys, zipfile\n"
      "from xml.sax.saxutils import escape\n"
      "src = zipfile.ZipFile(sys.argv[1]); items = [(i, src.read(i)) for i in src.infolist()]; src.close()\n"
      "faces = ('<font id=\"font4\" name=\"DejaVu Sans Oblique\" bold=\"false\" italic=\"true\" family=\"DejaVu Sans\"/>'\n"
      "         '<font id=\"font5\" name=\"DejaVu Sans Bold\" bold=\"true\" italic=\"false\" family=\"DejaVu Sans\"/>')\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:\n"
      "    for info, data in items:\n"
      "        if info.filename == 'quiz.xml':\n"
      "            text = data.decode('utf-8')\n"
      "            for old, new in (('title=\"Every slide\"', 'title=\"%s\"' % escape(sys.argv[2], {'\"': '&quot;'})),\n"
      "                             ('<quizText fontId=\"font3\" type=\"quizTitle\"/>',\n"
      "                              '<quizText fontId=\"%s\" type=\"quizTitle\"/>' % sys.argv[3])):\n"
      "                if text.count(old) != 1: sys.exit('no single ' + old)\n"
      "                text = text.replace(old, new)\n"
      "            at = text.index('<font id=\"font3\"')\n"
      "            at = text.index('/>', at) + 2\n"
      "            data = (text[:at] + faces + text[at:]).encode('utf-8')\n"
      "        out.writestr(info, data)\n";
  if (testsupport::RunProgram({"/usr/bin/python3", "-c", rewrite, quizFile.string(), title, fontId}) != 0)
    throw std::runtime_error("cannot set the quiz's title in the quiz file");
}

using Mask = std::vector<std::string>;

long InkOf(const Mask& mask)
{
  long ink = 0;
  for (const std::string& row : mask) ink += std::count(row.begin(), row.end(), '#');
  return ink;
}

// How far right the top third of the ink lies of its bottom third, in pixels: about nothing for
// upright strokes, a few pixels for slanted ones.
double SlantOf(const Mask& mask)
{
  std::vector<std::size_t> inked;
  for (std::size_t y = 0; y < mask.size(); ++y)
    if (mask[y].find('#') != std::string::npos) inked.push_back(y);
  if (inked.size() < 6) return 0;
  const auto meanX = [&mask](auto first, auto last) {
    double sum = 0, count = 0;
    for (auto y = first; y != last; ++y)
      for (std::size_t x = 0; x < mask[*y].size(); ++x)
        if (mask[*y][x] == '#') sum += static_cast<double>(x), ++count;
    return count > 0 ? sum / count : 0.0;
  };
  const std::size_t third = inked.size() / 3;
  return meanX(inked.begin(), inked.begin() + static_cast<long>(third)) - meanX(inked.end() - static_cast<long>(third), inked.end());
}

struct TitleCase {
  const char* name;
  std::string title;
  const char* fontId;
  // The run's warning names U+0F00 as well as the quiz's own U+1D11E.
  bool tibetanWarned;
};

// The published quiz in the web player with the default skin: the start slide's title comes
// through exactly and is drawn in the face its style names, and a character one fallback
// family lacks is drawn from the other rather than as the missing-glyph box, which a character
// no installed font has shows for comparison; the author is told that character by name.
TEST_F(AllKindsPublish, As2TitleIsDrawnInTheFaceOfItsStyleWithFallbackGlyphs)
{
  if (const std::string why = testsupport::WebPlayerUnavailable(TESSALY_RUFFLE); !why.empty()) GTEST_SKIP() << why;
  InstallDefaultSkin(scratch.path(), archive.file);
  const fs::path pristine = scratch.path() / "pristine.quiz";
  fs::copy_file(archive.file, pristine);

  const std::string strokes = "IIII IIII IIII";
  const std::string smile = "\xE2\x98\xBA\xE2\x98\xBA\xE2\x98\xBA";          // ☺☺☺
  const std::string cjk = "\xE9\x97\xAE\xE9\xA2\x98\xE6\xB1\x89";            // 问题汉
  const std::string nowhere = "\xE0\xBC\x80\xE0\xBC\x80\xE0\xBC\x80";  // U+0F00, in no installed font
  const std::vector<TitleCase> cases{
      {"regular", strokes, "font1", false},
      {"bold", strokes, "font5", false},
      {"italic", strokes, "font4", false},
      {"boldItalic", strokes, "font3", false},
      {"smileInCjkFamily", smile, "font2", false},
      {"missingInCjkFamily", nowhere, "font2", true},
      {"cjkInLatinFamily", cjk, "font1", false},
      {"missingInLatinFamily", nowhere, "font1", true},
  };
  std::map<std::string, Mask> drawn;
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::copy_file(pristine, archive.file, fs::copy_options::overwrite_existing);
    SetQuizTitle(archive.file, c.title, c.fontId);
    core.OpenQuiz(archive.file.wstring());
    settings.GetQuizSpecificSettings().SetFileName(kmtutils::DecodeUtf8(c.name));
    box.Clear();
    publish::CPublisher publisher(&settings, &core, &progress);
    publisher.Publish(nullptr, nullptr, nullptr);
    ExpectOnlyTheFontWarning(c.tibetanWarned);
    const fs::path swf = scratch.path() / "Out" / c.name / (std::string(c.name) + ".swf");
    ASSERT_TRUE(fs::is_regular_file(swf));
    const Json played = PlayInRuffle(swf, {"--until", "slide start", "--mask", "20,92,680,60"});
    ASSERT_TRUE(played.value("loaded", false)) << played.dump();
    EXPECT_EQ(TracesStartingWith(played, "slide start "), std::vector<std::string>{"slide start " + c.title});
    EXPECT_FALSE(TracesStartingWith(played, "font quizTitle ").empty()) << played["traces"].dump();
    drawn[c.name] = played["masks"][0].get<Mask>();
    EXPECT_GT(InkOf(drawn[c.name]), 50) << "the title draws nothing";
  }

  // Bold faces put more ink on the stage; oblique ones lean right, upright ones do not.
  const long regular = InkOf(drawn["regular"]);
  EXPECT_GT(InkOf(drawn["bold"]), regular * 6 / 5);
  EXPECT_GT(InkOf(drawn["boldItalic"]), regular * 6 / 5);
  EXPECT_LT(InkOf(drawn["italic"]), InkOf(drawn["bold"]));
  for (const char* upright : {"regular", "bold"}) EXPECT_LT(std::abs(SlantOf(drawn[upright])), 1.0) << upright;
  for (const char* oblique : {"italic", "boldItalic"}) EXPECT_GT(SlantOf(drawn[oblique]), 1.5) << oblique;

  // The fallback glyphs are not the box a character no font has is drawn as.
  EXPECT_NE(drawn["smileInCjkFamily"], drawn["missingInCjkFamily"]);
  EXPECT_NE(drawn["cjkInLatinFamily"], drawn["missingInLatinFamily"]);
}

}  // namespace
