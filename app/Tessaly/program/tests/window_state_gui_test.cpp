// The staged program's main window as the desktop sees it from outside: its WM class, where it
// opens at a first start, and its size, place and maximised state kept across a restart and
// across a kill -9 once they were saved; a place saved off the screens opens on one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include <kmtutils/reg_key.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>

#include "program_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using program_test::FindShownWindow;
using program_test::RunOnDisplay;
using program_test::ShownWindow;
using testsupport::ScratchFolder;

const std::wstring kPlacementKey = L"Software\\Torvane\\Free Examora 6\\Preferences\\Workspace\\WindowPlacement";

// One run of the staged program in a scratch home whose user hive outlives the run.
class ProgramRun {
public:
  ProgramRun(const fs::path& program, const ScratchFolder& home) : child_(program_test::StartProgram(home, {}, -1, program)) {}
  ~ProgramRun() { Kill(); }

  // The main window once it is shown; nothing after 40 s or when the program ended.
  std::optional<ShownWindow> WaitForWindow()
  {
    const auto deadline = std::chrono::steady_clock::now() + 40s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto window = FindShownWindow("Free Examora", child_)) return window;
      int status = 0;
      if (child_ > 0 && waitpid(child_, &status, WNOHANG) == child_) {
        child_ = -1;
        return std::nullopt;
      }
      std::this_thread::sleep_for(250ms);
    }
    return std::nullopt;
  }

  // The main window once it has taken its place: it opens where the toolkit puts it, and
  // moves a moment later to where it belongs. The window as last read after 10 s if it never
  // gets there.
  std::optional<ShownWindow> WaitForWindowWhere(const std::function<bool(const ShownWindow&)>& placed)
  {
    std::optional<ShownWindow> window = WaitForWindow();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (window && !placed(*window) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(100ms);
      if (auto again = FindShownWindow("Free Examora", child_)) window = again;
    }
    return window;
  }

  void Kill()
  {
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
  }

private:
  pid_t child_;
};

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The placement the program keeps in the scratch home's user hive, as its text.
std::wstring SavedPlacement(const ScratchFolder& home)
{
  const testsupport::EnvironmentGuard hive("TESSALY_USER_HIVE", (home.path() / "user.db").c_str());
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CURRENT_USER, kPlacementKey, kmtutils::KEY_READ) != 0) return {};
  return key.GetStringValue(L"MainWindow", L"");
}

void SavePlacement(const ScratchFolder& home, const std::wstring& text)
{
  const testsupport::EnvironmentGuard hive("TESSALY_USER_HIVE", (home.path() / "user.db").c_str());
  kmtutils::reg_key key;
  ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, kPlacementKey, kmtutils::KEY_WRITE), 0);
  ASSERT_TRUE(key.SetStringValue(text, L"MainWindow"));
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

std::wstring Text(int x, int y, int width, int height, bool maximized)
{
  return std::to_wstring(x) + L"," + std::to_wstring(y) + L"," + std::to_wstring(width) + L"," +
         std::to_wstring(height) + (maximized ? L",1,0" : L",0,0");
}

// The screen's size, from the root window.
std::pair<int, int> ScreenSize()
{
  const std::string root = RunOnDisplay({"/usr/bin/xwininfo", "-root"});
  std::smatch width, height;
  std::regex_search(root, width, std::regex("Width: (\\d+)"));
  std::regex_search(root, height, std::regex("Height: (\\d+)"));
  return {width.empty() ? 0 : std::stoi(width[1]), height.empty() ? 0 : std::stoi(height[1])};
}

class WindowState : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run"; }

  ScratchFolder prefix_;
  const fs::path program_ = program_test::MakeInstallation(prefix_.path());
  ScratchFolder home_;
};

TEST_F(WindowState, AFirstStartOpensCentredAtASizeThatFitsTheScreenWithTheProgramsClass)
{
  const auto [screenWidth, screenHeight] = ScreenSize();
  ASSERT_GT(screenWidth, 0);
  ProgramRun run(program_, home_);
  const auto centred = [screenWidth = screenWidth, screenHeight = screenHeight](const ShownWindow& w) {
    return std::abs(w.x + w.width / 2 - screenWidth / 2) <= 2 && std::abs(w.y + w.height / 2 - screenHeight / 2) <= 2;
  };
  const auto window = run.WaitForWindowWhere(centred);
  ASSERT_TRUE(window) << "no window \"Free Examora\"";
  // The desktop entry's StartupWMClass names this class.
  EXPECT_EQ(window->instance, "tessaly");
  EXPECT_EQ(window->wmClass, "Tessaly");
  EXPECT_LE(window->width, screenWidth);
  EXPECT_LE(window->height, screenHeight);
  EXPECT_NEAR(window->x + window->width / 2, screenWidth / 2, 2);
  EXPECT_NEAR(window->y + window->height / 2, screenHeight / 2, 2);
  // The window's icon is there for the desktop to show.
  const std::string icon = RunOnDisplay({"/usr/bin/xprop", "-id", window->id, "_NET_WM_ICON"});
  EXPECT_NE(icon.find("_NET_WM_ICON(CARDINAL) ="), std::string::npos) << icon;
}

// Moved and resized, the window is saved a moment later; the program killed then opens the
// next time where it was left.
TEST_F(WindowState, APlaceAndSizeSavedBeforeAKillOpenAgain)
{
  std::string id;
  {
    ProgramRun run(program_, home_);
    const auto window = run.WaitForWindow();
    ASSERT_TRUE(window) << "no window \"Free Examora\"";
    // Once it has taken its place it saves it; a move before that is the program's own.
    ASSERT_TRUE(WaitFor([&] { return !SavedPlacement(home_).empty(); }, 10s)) << "nothing saved after the start";
    id = window->id;
    int status = 0;
    RunOnDisplay({"/usr/bin/xdotool", "windowsize", id, "900", "640"}, &status);
    ASSERT_EQ(status, 0) << "xdotool could not resize the window";
    RunOnDisplay({"/usr/bin/xdotool", "windowmove", id, "70", "50"}, &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(WaitFor([&] { return SavedPlacement(home_) == Text(70, 50, 900, 640, false); }, 10s))
        << "saved: " << Narrow(SavedPlacement(home_));
    run.Kill();
  }
  ProgramRun again(program_, home_);
  const auto window =
      again.WaitForWindowWhere([](const ShownWindow& w) { return w.x == 70 && w.y == 50 && w.width == 900 && w.height == 640; });
  ASSERT_TRUE(window) << "no window after the restart";
  EXPECT_EQ(window->x, 70);
  EXPECT_EQ(window->y, 50);
  EXPECT_EQ(window->width, 900);
  EXPECT_EQ(window->height, 640);
}

TEST_F(WindowState, APlaceSavedOffTheScreensOpensOnTheScreen)
{
  const auto [screenWidth, screenHeight] = ScreenSize();
  ASSERT_GT(screenWidth, 900);
  SavePlacement(home_, Text(screenWidth + 3000, screenHeight + 2000, 900, 640, false));
  ProgramRun run(program_, home_);
  const auto window = run.WaitForWindowWhere([screenWidth = screenWidth, screenHeight = screenHeight](const ShownWindow& w) {
    return w.x >= 0 && w.y >= 0 && w.x + w.width <= screenWidth && w.y + w.height <= screenHeight && w.width == 900;
  });
  ASSERT_TRUE(window) << "no window \"Free Examora\"";
  EXPECT_GE(window->x, 0);
  EXPECT_GE(window->y, 0);
  EXPECT_LE(window->x + window->width, screenWidth);
  EXPECT_LE(window->y + window->height, screenHeight);
  EXPECT_EQ(window->width, 900);
  EXPECT_EQ(window->height, 640);
}

// A window manager for the time of one test: maximising is its to do.
class WindowManager {
public:
  WindowManager()
  {
    if (!fs::exists("/usr/bin/openbox")) return;
    pid_ = fork();
    if (pid_ == 0) {
      execl("/usr/bin/openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Running once it has taken the root window's supporting-WM check.
    running_ = WaitFor(
        [] {
          return RunOnDisplay({"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                 std::string::npos;
        },
        10s);
  }
  ~WindowManager()
  {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  bool Running() const { return running_; }

private:
  pid_t pid_ = -1;
  bool running_ = false;
};

bool Maximised(const std::string& id)
{
  const std::string state = RunOnDisplay({"/usr/bin/xprop", "-id", id, "_NET_WM_STATE"});
  return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
         state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
}

TEST_F(WindowState, AMaximisedWindowOpensMaximisedAndKeepsItsNormalSize)
{
  const WindowManager manager;
  ASSERT_TRUE(manager.Running()) << "openbox is needed to maximise a window (deps/debian-packages.txt)";
  std::wstring normal;
  {
    ProgramRun run(program_, home_);
    const auto window = run.WaitForWindow();
    ASSERT_TRUE(window) << "no window \"Free Examora\"";
    ASSERT_TRUE(WaitFor([&] { return !SavedPlacement(home_).empty(); }, 10s)) << "nothing saved after the start";
    normal = SavedPlacement(home_);
    ASSERT_EQ(normal.substr(normal.size() - 4), L",0,0");
    int status = 0;
    RunOnDisplay({"/usr/bin/wmctrl", "-i", "-r", window->id, "-b", "add,maximized_vert,maximized_horz"}, &status);
    ASSERT_EQ(status, 0) << "wmctrl could not maximise the window";
    ASSERT_TRUE(WaitFor([&] { return Maximised(window->id); }, 10s));
    // Saved maximised, over the normal rectangle it had.
    const std::wstring maximised = normal.substr(0, normal.size() - 4) + L",1,0";
    ASSERT_TRUE(WaitFor([&] { return SavedPlacement(home_) == maximised; }, 10s))
        << Narrow(SavedPlacement(home_));
    run.Kill();
  }
  ProgramRun again(program_, home_);
  const auto window = again.WaitForWindow();
  ASSERT_TRUE(window) << "no window after the restart";
  EXPECT_TRUE(WaitFor([&] { return Maximised(window->id); }, 10s)) << "it opened not maximised";
  // Restored, it takes the normal size it had.
  int status = 0;
  RunOnDisplay({"/usr/bin/wmctrl", "-i", "-r", window->id, "-b", "remove,maximized_vert,maximized_horz"}, &status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(WaitFor([&] { return !Maximised(window->id); }, 10s));
  EXPECT_TRUE(WaitFor([&] { return SavedPlacement(home_) == normal; }, 10s))
      << Narrow(SavedPlacement(home_));
}

}  // namespace
