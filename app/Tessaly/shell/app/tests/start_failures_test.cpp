// The interactive start's checks in their order: each failure shows its box, ends the start
// with status 1 before the loop, and runs no later step.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include <kmtutils/product_web_settings.h>
#include <libswfdom/Xml2SwfConverter.h>
#include <win32/constants.h>

#include "app_fixture.h"

namespace {

using shell_app_test::AppFixture;
using shell_app_test::CTestApp;

// The installation, engine, language file and schema rows share this text, and the box must show
// it character for character.
constexpr wchar_t kInstallationFailed[] =
    L"Free Examora installation failed. Please uninstall Free Examora and install it again.";
constexpr unsigned kErrorBox = win32::MB_OK | win32::MB_ICONERROR;

// Adds to AppFixture the one helper these tests share: it splits captured standard error into
// lines so that a test can count the messages.
class StartFailures : public AppFixture {
protected:
  // The start's lines on standard error.
  static std::vector<std::string> Lines(const std::string& text)
  {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // A final newline starts no further element: "tessaly: x\n" gives one line and an empty text
    // gives none, so the size is the number of messages.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(StartFailures, EachCheckStopsTheStartWithItsMessage)
{
  struct Row {
    const char* name;
    // Breaks one thing in an otherwise complete installation: a file, a registry value, a switch
    // of the fixture or a flag of the application.
    std::function<void(CTestApp&)> spoil;
    std::wstring text;  // empty: no box at all
    unsigned type;
    int lastStep;  // the last step that ran: 1 installation ... 9 components, 10 dialog, 13 frame, 16 window
  };
  // The rows follow the order of the steps. lastStep is the step that fails, and that step has
  // itself run, so the checks below compare with >=: the row at 8 has probed for the movie host
  // but not yet for the components.
  const Row rows[] = {
      {"no installation folder", [](CTestApp&) { SetMachineValue(L"Installation Folder", L""); },
       kInstallationFailed, kErrorBox, 1},
      {"the installation folder is a file",
       [this](CTestApp&) { SetMachineValue(L"Installation Folder", EnginePath().wstring()); },
       kInstallationFailed, kErrorBox, 1},
      {"the engine is missing", [this](CTestApp&) { fs::remove(EnginePath()); }, kInstallationFailed,
       kErrorBox, 3},
      {"another engine is registered",
       [this](CTestApp&) {
         // The second file exists and is executable, and the installed engine stays in place, so
         // the registration's path is the one thing that differs from a good installation.
         std::ofstream(install_ / "other.so") << "engine";
         fs::permissions(install_ / "other.so", fs::perms::owner_all);
         RegisterEngine(install_ / "other.so");
       },
       kInstallationFailed, kErrorBox, 3},
      {"the language file is missing", [this](CTestApp&) { fs::remove(install_ / "lng" / "language.xml"); },
       kInstallationFailed, kErrorBox, 4},
      {"the language file is not one", [this](CTestApp&) { std::ofstream(install_ / "lng" / "language.xml") << "<oops"; },
       kInstallationFailed, kErrorBox, 4},
      {"a schema resource is missing", [](CTestApp& app) { app.schemaMissing = true; },
       kInstallationFailed, kErrorBox, 7},
      {"the movie host is missing", [](CTestApp& app) { app.flashAvailable = false; },
       L"Free Examora requires Flash Player 8 or later.\nDo you want to open the Flash Player download page now?",
       win32::MB_YESNO | win32::MB_ICONQUESTION, 8},
      {"the media conversion server is missing", [](CTestApp& app) { app.componentsCreatable = false; },
       L"Free Examora cannot start because these components are missing or damaged: BrostaSvr.exe.\nPlease reinstall "
       L"Free Examora.",
       kErrorBox, 9},
      {"no skins for the EditorDialog", [this](CTestApp&) { fs::remove_all(install_ / "skins"); }, L"", 0,
       10},
      {"the frame cannot be made", [this](CTestApp&) { frameFactoryWorks_ = false; }, L"", 0, 13},
      {"the window cannot be made", [this](CTestApp&) { framesLoad_ = false; }, L"", 0, 16},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh installation and application for each row.
    fs::remove_all(install_);
    fs::create_directories(install_);
    // Earlier rows blank this value or point it at a file, so it has to be set again before the
    // next installation is built.
    SetMachineValue(L"Installation Folder", install_.wstring());
    // This object is shared by the whole process. A path left over from an earlier row would break
    // the expectation of an empty path in the rows that end at step 1.
    libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath.clear();
    InstallEverything();
    app_.reset();
    frames_.clear();
    framesMade_ = 0;
    frameFactoryWorks_ = framesLoad_ = true;
    box_.Clear();
    journal_.clear();
    CTestApp& app = App();
    // Spoiling comes after InstallEverything and App(): the files must exist before they can be
    // removed, and the application before its flags can be set.
    row.spoil(app);
    UsePathSettings();
    int besideRuns = 0;
    app.SetWorkBesideComponentCheck([&] { ++besideRuns; });

    bool loopRan = false;
    // GoogleTest allows one open capture of standard error at a time, so the capture is ended
    // right after the run, before the next row starts its own.
    testing::internal::CaptureStderr();
    const int status = shell_app::RunApplication(app, {}, [&] { loopRan = true; });
    const auto lines = Lines(testing::internal::GetCapturedStderr());

    EXPECT_EQ(status, 1);
    EXPECT_FALSE(loopRan);
    // An ASSERT, because the next check reads lines[0]. A failure here leaves the whole test, so
    // the remaining rows do not run.
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match at position 0 alone, which makes this a
    // "starts with" test.
    EXPECT_EQ(lines[0].rfind("tessaly: ", 0), 0u) << lines[0];
    // The rows without a text fail while the window is being built. They still write their line to
    // standard error, checked above, but must not show a box.
    if (row.text.empty()) {
      EXPECT_TRUE(box_.Calls().empty());
    } else {
      ASSERT_EQ(box_.Calls().size(), 1u);
      EXPECT_EQ(box_.Calls()[0].text, row.text);
      EXPECT_EQ(box_.Calls()[0].caption, L"Free Examora");
      EXPECT_EQ(box_.Calls()[0].type, row.type);
    }
    // No later step ran.
    EXPECT_EQ(app.GetSettings() != nullptr, row.lastStep >= 5);
    EXPECT_EQ(app.flashProbes, row.lastStep >= 8 ? 1 : 0);
    EXPECT_EQ(app.componentProbes, row.lastStep >= 9 ? 1 : 0);
    // The program's own work waits for every check that needs no other process.
    EXPECT_EQ(besideRuns, row.lastStep >= 9 ? 1 : 0);
    // The row whose factory fails ends at step 13 and still expects 1, so this counts attempts to
    // make a frame, not successes.
    EXPECT_EQ(framesMade_, row.lastStep >= 13 ? 1 : 0);
    // This holds even for the last row, where a frame was made and then could not load: a failed
    // start leaves neither a frame nor a document template behind.
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    EXPECT_EQ(app.GetDocTemplate(), nullptr);
    // The engine's path is kept from step 2 on, whether or not the engine is there.
    EXPECT_EQ(libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath,
              row.lastStep >= 3 ? EnginePath().wstring() : std::wstring());
  }
}

// Proves the overlap with a handshake: the probe and the work each announce themselves, then wait
// for the other's announcement. The second pass lets the probe report failure, to show that work
// already begun does not carry the start past the check.
TEST_F(StartFailures, TheProgramsWorkRunsOnceWhileTheComponentCheckRunsAndItsFailureStillStopsTheStart)
{
  // Each side waits for the other to have begun: only a check and work that run at the same
  // time both see the other. The wait is a guard against hanging, not a measure.
  constexpr auto kGuard = std::chrono::seconds(60);
  for (const bool creatable : {true, false}) {
    SCOPED_TRACE(creatable ? "the server is there" : "the server is missing");
    fs::remove_all(install_);
    fs::create_directories(install_);
    SetMachineValue(L"Installation Folder", install_.wstring());
    app_.reset();
    frames_.clear();
    framesMade_ = 0;
    box_.Clear();
    InstallEverything();
    UsePathSettings();
    CTestApp& app = App();
    // A promise can be fulfilled once, so each pass needs its own pair. A second run of the probe
    // or of the work within one pass would throw at set_value.
    std::promise<void> checkBegan;
    std::promise<void> workBegan;
    std::shared_future<void> checkSeen = checkBegan.get_future().share();
    std::shared_future<void> workSeen = workBegan.get_future().share();
    bool checkSawWork = false;
    bool workSawCheck = false;
    std::thread::id checkThread;
    int workRuns = 0;
    app.componentProbe = [&] {
      checkThread = std::this_thread::get_id();
      // The announcement comes before the wait. If both sides waited first, neither would be
      // released until the guard ran out.
      checkBegan.set_value();
      // If the two ran one after the other, the first would time out here and leave its flag
      // false, so the test fails after the guard instead of hanging.
      checkSawWork = workSeen.wait_for(kGuard) == std::future_status::ready;
      return creatable;
    };
    app.SetWorkBesideComponentCheck([&] {
      ++workRuns;
      workBegan.set_value();
      workSawCheck = checkSeen.wait_for(kGuard) == std::future_status::ready;
    });

    bool loopRan = false;
    testing::internal::CaptureStderr();
    const int status = shell_app::RunApplication(app, {}, [&] { loopRan = true; });
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(workRuns, 1);
    EXPECT_EQ(app.componentProbes, 1);
    EXPECT_TRUE(checkSawWork) << "the check did not run while the work ran";
    EXPECT_TRUE(workSawCheck) << "the work did not run while the check ran";
    // RunApplication was called on this thread, so the probe must have been moved to another one.
    EXPECT_NE(checkThread, std::this_thread::get_id());
    EXPECT_EQ(loopRan, creatable);
    EXPECT_EQ(status, creatable ? 0 : 1);
    // With the server missing no frame is made, although the work beside the check has run to its
    // end.
    EXPECT_EQ(framesMade_, creatable ? 1 : 0);
    if (creatable) {
      EXPECT_EQ(errors, "");
      EXPECT_TRUE(box_.Calls().empty());
    } else {
      // The whole captured text is compared, so a second message or a missing newline fails as
      // well.
      EXPECT_EQ(errors, "tessaly: a required component cannot be created: BrostaSvr.exe\n");
      ASSERT_EQ(box_.Calls().size(), 1u);
      EXPECT_EQ(box_.Calls()[0].text,
                L"Free Examora cannot start because these components are missing or damaged: BrostaSvr.exe.\nPlease "
                L"reinstall Free Examora.");
    }
  }
}

TEST_F(StartFailures, YesToTheFlashQuestionOpensTheDownloadPageAndStillEnds)
{
  InstallEverything();
  UsePathSettings();
  auto web = kmtutils::GetProductWebSettings();
  web.flash_download_page = L"https://downloads.example.org/player";
  // These settings belong to the process, not to the fixture, so they are put back after the loop
  // to keep the test page out of later tests.
  kmtutils::SetProductWebSettings(web);
  CTestApp& app = App();
  app.flashAvailable = false;
  // Both answers go to the same application and opener. The single address expected below
  // therefore shows that No opened nothing and Yes opened the page once.
  for (const int answer : {win32::IDNO, win32::IDYES}) {
    box_.QueueAnswer(answer);
    testing::internal::CaptureStderr();
    EXPECT_EQ(shell_app::RunApplication(app, {}, [] { FAIL() << "the loop ran"; }), 1);
    // The text is not checked here, but the capture must still be ended before the next pass can
    // begin one.
    testing::internal::GetCapturedStderr();
  }
  kmtutils::ResetProductWebSettings();
  EXPECT_EQ(app.lastFlashMinimum, 8);
  EXPECT_EQ(opener_.Opened(), std::vector<std::wstring>{L"https://downloads.example.org/player"});
  // Even after Yes the start goes no further than the movie host's check.
  EXPECT_EQ(app.componentProbes, 0);
}

TEST_F(StartFailures, AStartThatPassesEveryCheckShowsTheWindowAndRunsTheLoop)
{
  InstallEverything();
  UsePathSettings();
  CTestApp& app = App();
  bool loopRan = false;
  testing::internal::CaptureStderr();
  const int status = shell_app::RunApplication(app, {}, [&] { loopRan = true; });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(loopRan);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(box_.Calls().empty());
  ASSERT_NE(app.GetMainFrame(), nullptr);
  EXPECT_EQ(app.GetLanguageFilePath(), (install_ / "lng" / "language.xml").wstring());
  // The window shows with the user in control and no bus involved.
  EXPECT_TRUE(app.IsStandalone());
  EXPECT_EQ(bus_.registrations, 0);
  // The journal may hold other entries around this one; it matters here that the frame was shown,
  // not when.
  EXPECT_NE(std::find(journal_.begin(), journal_.end(), L"frame.Show"), journal_.end());
}

// A frame exists by the time the editor refuses to start, so this failure has to undo it: the
// frame is destroyed exactly once, the application forgets it, and the editor's code becomes the
// exit status without a box.
TEST_F(StartFailures, AnEditorThatCannotStartEndsTheProgramWithItsCode)
{
  InstallEverything();
  UsePathSettings();
  editorStartResult_ = 112;
  testing::internal::CaptureStderr();
  const int status = shell_app::RunApplication(App(), {}, [] { FAIL() << "the loop ran"; });
  const auto lines = Lines(testing::internal::GetCapturedStderr());
  EXPECT_EQ(status, 112);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "tessaly: the editor window cannot start (code 112)");
  EXPECT_EQ(App().GetMainFrame(), nullptr);
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), L"frame.Destroy"), 1);
  EXPECT_TRUE(box_.Calls().empty());
}

TEST_F(StartFailures, TheEditorsQuitCodeIsTheExitStatus)
{
  struct Row {
    int editorResult;
    int status;
  };
  // The values sit on both sides of the limit: 1 and 99 end with status 0, while 100 and 112 are
  // passed through unchanged.
  for (const Row row : {Row{1, 0}, Row{99, 0}, Row{100, 100}, Row{112, 112}}) {
    app_.reset();
    // The first row alone installs; the later rows reuse those files with a new application.
    if (row.editorResult == 1) InstallEverything();
    UsePathSettings();
    CTestApp& app = App();
    // The result is set inside the loop, after the start has succeeded, so this covers a normal
    // quit and not a failed start.
    EXPECT_EQ(shell_app::RunApplication(app, {}, [&] { app.GetEditWndInfo().SetResult(row.editorResult); }), row.status)
        << row.editorResult;
  }
}

}  // namespace
