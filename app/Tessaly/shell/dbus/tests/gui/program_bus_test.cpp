// The program itself as the automation server, started by the private bus with a display:
// the first Core starts "tessaly --automation", one process serves every client, a Core needs
// a skin, and ShowDialog opens the editor's main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>

#include <automation_dbus/proxy.h>
#include <testsupport/run_program.h>

#include "quiet_core_proxy.h"
#include "staged_installation.h"
#include "started_server.h"

namespace {

namespace bus = com::torvane::Tessaly6;
namespace fs = std::filesystem;
using namespace automation_dbus;

const std::string kProgram = STAGE_FOLDER "/tessaly";

class ProgramOnTheBus : public automation_dbus_test::CStartedServerTest {};

// The program's own file and its arguments, as the system shows them.
std::pair<fs::path, std::string> ProgramOf(pid_t pid)
{
  const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe");
  std::string arguments = testsupport::ScratchFolder::read("/proc/" + std::to_string(pid) + "/cmdline");
  std::replace(arguments.begin(), arguments.end(), '\0', ' ');
  return {exe, arguments};
}

TEST_F(ProgramOnTheBus, TheFirstCoreStartsTheProgramWhichServesEveryClient)
{
  StartBusOverTheStage(kProgram, true);
  auto first = Connect();
  CProxy<bus::Server_proxy> root(*first, kRootPath);
  const std::string core = root.CreateCore();
  const pid_t pid = ServerProcess(*first);
  ASSERT_GT(pid, 0);
  const auto [exe, arguments] = ProgramOf(pid);
  EXPECT_EQ(exe, fs::canonical(kProgram));
  EXPECT_NE(arguments.find(" --automation"), std::string::npos) << arguments;

  auto second = Connect();
  CProxy<bus::Server_proxy> otherRoot(*second, kRootPath);
  const std::string settings = otherRoot.CreateAs3GenerationSettings();
  EXPECT_EQ(ServerProcess(*second), pid);

  otherRoot.Release(settings);
  root.Release(core);
  EXPECT_TRUE(EndsSoon(pid));
}

TEST_F(ProgramOnTheBus, AnInstallationWithoutSkinsAnswersFail)
{
  StartBusWithoutSkins(kProgram, true);
  EXPECT_EQ(CreateCoreError(), kErrorFail);
}

TEST_F(ProgramOnTheBus, ShowDialogOpensTheMainWindow)
{
  // The editor window needs the movies that the stage does not hold yet: an installation of
  // the program's tests, with its own hive.
  const fs::path prefix = scratch_.path() / "prefix";
  const fs::path program = program_test::MakeInstallation(prefix);
  StartBus(prefix / "etc" / "tessaly" / "registry.db", program.string(), true);
  auto connection = Connect();
  CProxy<bus::Server_proxy> root(*connection, kRootPath);
  automation_dbus_test::QuietDialogProxy dialog(*connection, root.CreateEditorDialog());
  const pid_t pid = ServerProcess(*connection);
  EXPECT_FALSE(dialog.GetDialogIsOpen());
  dialog.ShowDialog(0);
  EXPECT_TRUE(dialog.GetDialogIsOpen());
  EXPECT_EQ(dialog.GetTitle(), "Free Examora");
  // The window reaches the display a moment after the call.
  bool shown = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    std::vector<std::string> argv{"/usr/bin/env"};
    for (const char* name : {"DISPLAY", "XAUTHORITY"})
      if (const char* value = std::getenv(name)) argv.push_back(std::string(name) + "=" + value);
    argv.insert(argv.end(), {"/usr/bin/xwininfo", "-root", "-tree"});
    std::string windows;
    testsupport::RunProgram(argv, &windows);
    shown = windows.find("Free Examora") != std::string::npos;
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_TRUE(shown) << "no window \"Free Examora\"";
  // Without its bus the program ends, window and all.
  bus_.reset();
  EXPECT_TRUE(EndsSoon(pid));
}

}  // namespace
