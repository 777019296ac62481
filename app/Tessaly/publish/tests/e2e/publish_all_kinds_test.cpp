// The all-kinds quiz published for real: the core's asset export with the media conversion
// server, the stand-in engine compiling through VlocSvr, the built preloader and a small test
// skin and connector of version-8 movies. What lands in the folder is read back by Debian's
// yaswfp, python3, xmllint and unzip, as a learner's player and browser would.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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
#include "publish_install.h"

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

class AllKindsPublish : public ::testing::Test {
protected:
  void SetUp() override
  {
    libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(TESSALY_LANGUAGE_FILE));
    publish_e2e::InstallForPublishing(scratch.path(), publish_e2e::kAllKindsSkinModule);
    libLumbrel::TempBaseFolder() = (scratch.path() / "temp").wstring();

    archive = testsupport::BuildAllKindsQuizArchive(scratch.path());
    core.OpenQuiz(archive.file.wstring());
    settings.GetDestinationSettings().SetOutputFolder((scratch.path() / "Out").wstring());
    settings.GetQuizSpecificSettings().SetFileName(L"unit3");
    settings.GetQuizSpecificSettings().SetQuizTitle(L"Unit 3 & more");
    settings.GetOutputSettings().SetFlashVersion(8);
  }
  void TearDown() override
  {
    libLumbrel::TempBaseFolder() = savedTemp;
    libi18n::SetGlobalTranslator({});
  }

  fs::path Output() const { return scratch.path() / "Out" / "unit3"; }

  testsupport::EnvironmentGuard serverLeaks{"LSAN_OPTIONS",
                                             "suppressions=" TESSALY_TEST_DATA "/../e2e/server-leaks.supp:print_suppressions=0"};
  ScratchFolder scratch;
  testsupport::ScratchHives hives;
  CInstallPaths paths{scratch.path()};
  publish::CScopedPathSettings scopedPaths{paths};
  publish::CSettingsStandalone settings;
  libLumbrel::CCore core;
  CNoProgress progress;
  ui::CFakeMessageBox box;
  ui::CScopedMessageBox scopedBox{box};
  ui::CFakeOpener opener;
  ui::IOpener* previousOpener = ui::Install(&opener);
  std::wstring savedTemp = libLumbrel::TempBaseFolder();
  testsupport::AllKindsQuizArchive archive;

public:
  ~AllKindsPublish() override { ui::Install(previousOpener); }
};

TEST_F(AllKindsPublish, As2HtmlFolderPlaysInEveryReader)
{
  settings.GetOutputSettings().SetGenerateHtmlFile(true);
  publish::CPublisher publisher(&settings, &core, &progress);
  publisher.Publish(nullptr, nullptr, nullptr);
  for (const auto& call : box.Calls()) ADD_FAILURE() << kmtutils::EncodeUtf8(call.text);

  const fs::path swf = Output() / "unit3.swf";
  ASSERT_TRUE(fs::is_regular_file(swf));
  // The AS2 resource movie embeds its assets; a data folder, when the core leaves one, is
  // published whole (the ZIP test checks its place in the archive).
  EXPECT_TRUE(fs::is_regular_file(Output() / "index.html"));
  EXPECT_TRUE(fs::is_regular_file(Output() / "index_fixprompt.js"));
  EXPECT_EQ(opener.Opened(), (std::vector<std::wstring>{Output().wstring(), (Output() / "index.html").wstring()}));

  // Header: signature, version 8 and a declared length that is the inflated length.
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

  // Every file the page names is there.
  const std::string page = ScratchFolder::read(Output() / "index.html");
  const std::regex named("(?:src|data|value)=\"([^\"]+\\.(?:swf|js))\"");
  int count = 0;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), named); it != std::sregex_iterator(); ++it, ++count)
    EXPECT_TRUE(fs::is_regular_file(Output() / (*it)[1].str())) << (*it)[1].str();
  EXPECT_GE(count, 3);
}

TEST_F(AllKindsPublish, ZipHoldsTheWholeOutput)
{
  settings.GetOutputSettings().SetGenerateHtmlFile(true);
  settings.GetOutputSettings().SetZipFiles(true);
  publish::CPublisher publisher(&settings, &core, &progress);
  publisher.Publish(nullptr, nullptr, nullptr);
  for (const auto& call : box.Calls()) ADD_FAILURE() << kmtutils::EncodeUtf8(call.text);
  const fs::path zip = Output() / "unit3.zip";
  EXPECT_EQ(testsupport::RunProgram({"unzip", "-tq", zip.string()}), 0);
  std::string listing;
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-Z1", zip.string()}, &listing), 0);
  // Data files (when there are any) first, then the movie, the script and the page.
  EXPECT_TRUE(std::regex_match(listing, std::regex("(data/[^\n]+\n)*unit3\\.swf\nindex_fixprompt\\.js\nindex\\.html\n")))
      << listing;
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
  ASSERT_TRUE(box.Calls().empty());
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
  const auto lms = settings.GetQuizSpecificSettings().GetLmsSettings();
  lms->SetLmsVersion(c.edition < 0 ? libscorm::kLmsScorm12 : libscorm::kLmsScorm2004);
  if (c.edition >= 0) lms->SetScormEdition(c.edition);
  lms->SetCourseTitle(L"Biology");
  publish::CPublisher publisher(&settings, &core, &progress);
  publisher.Publish(nullptr, nullptr, nullptr);
  for (const auto& call : box.Calls()) ADD_FAILURE() << kmtutils::EncodeUtf8(call.text);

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
  fs::remove_all(root / "install/skins/Test");
  const fs::path skin = root / "install/skins/default";
  fs::create_directories(skin);
  fs::copy_file(fs::path(TESSALY_DEFAULT_SKIN_SOURCE) / "skin.xml", skin / "skin.xml");
  fs::copy_file(fs::path(TESSALY_DEFAULT_SKIN_SOURCE) / "preview.png", skin / "preview.png");
  fs::copy_file(fs::path(TESSALY_DEFAULT_SKIN_MODULES) / "skin.swf", skin / "skin.swf");
  fs::copy_file(TESSALY_PLAYER_TEST_CORE, skin / "core.swf");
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
  if (!fs::exists(fs::path(TESSALY_RUFFLE) / "ruffle.js")) GTEST_SKIP() << "deps/ruffle is missing; scripts/install-deps fetches it";
  if (testsupport::RunProgram({"/bin/sh", "-c", "command -v chromium >/dev/null"}) != 0) GTEST_SKIP() << "no chromium";
  InstallDefaultSkin(scratch.path(), archive.file);
  core.OpenQuiz(archive.file.wstring());
  publish::CPublisher publisher(&settings, &core, &progress);
  publisher.Publish(nullptr, nullptr, nullptr);
  for (const auto& call : box.Calls()) ADD_FAILURE() << kmtutils::EncodeUtf8(call.text);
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

  // Start, then Next on every slide up to the result, with no error of the script machine.
  const int slides = static_cast<int>(testsupport::QuizSlideElements(testsupport::AllKindsQuizXml()).size());
  std::vector<std::string> steps{"--until", "result text", "--press", "start"};
  for (int i = 0; i < slides; ++i) steps.insert(steps.end(), {"--press", "next"});
  const Json walk = PlayInRuffle(swf, steps);
  ASSERT_TRUE(walk.value("loaded", false)) << walk.dump();
  EXPECT_EQ(walk["steps"], slides + 1) << walk.dump();
  for (const Json& warning : walk["warnings"]) EXPECT_EQ(warning.get<std::string>().find("avm"), std::string::npos) << warning;
  std::vector<std::string> expected;
  for (int i = 1; i <= slides; ++i) expected.push_back("slide " + std::to_string(i));
  std::vector<std::string> shown;
  for (const std::string& line : TracesStartingWith(walk, "slide "))
    if (line != "slide start Every slide") shown.push_back(line.substr(0, line.find(' ', 6)));
  EXPECT_EQ(shown, expected) << walk["traces"].dump();
  EXPECT_EQ(TracesStartingWith(walk, "result text Score: ").size(), 1u) << walk["traces"].dump();
}

}  // namespace
