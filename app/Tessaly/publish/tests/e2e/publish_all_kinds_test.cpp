// The all-kinds quiz published for real: the core's asset export with the media conversion
// server, the stand-in engine compiling through VlocSvr, the built preloader and a small test
// skin and connector of version-8 movies. What lands in the folder is read back by Debian's
// yaswfp, python3, xmllint and unzip, as a learner's player and browser would.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <kmtutils/swf_content.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/core.h>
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

}  // namespace
