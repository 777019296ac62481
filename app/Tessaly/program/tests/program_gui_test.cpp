// The staged program as a newcomer starts it: a window "Free Examora" on the display, the
// installation's hive left as it was; and registration of the bus service, which needs no display.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include <kmtutils/module_version.h>
#include <kmtutils/reg_key.h>
#include <testsupport/environment_guard.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>

#include "program_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ScratchFolder;

const fs::path kProgram = fs::path(TESSALY_STAGE_FOLDER) / "tessaly";
using program_test::FindShownWindow;
using program_test::MakeInstallation;
using program_test::StartProgram;

TEST(TessalyProgram, ANewcomerSeesTheMainWindow)
{
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  const ScratchFolder prefix;
  const fs::path program = MakeInstallation(prefix.path());
  const fs::path hive = prefix.path() / "etc" / "tessaly" / "registry.db";
  const std::string hiveBefore = ScratchFolder::read(hive);
  const ScratchFolder home;
  const pid_t child = StartProgram(home, {}, -1, program);

  bool shown = false;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(250ms);
    shown = FindShownWindow("Free Examora", child).has_value();
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) FAIL() << "the program ended with " << status;
  }
  EXPECT_TRUE(shown) << "no window \"Free Examora\" within 30 s";
  // It stays up while the editor movie and its start page load.
  std::this_thread::sleep_for(8s);
  int running = 0;
  EXPECT_EQ(waitpid(child, &running, WNOHANG), 0) << "the program ended with " << running;

  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  // The program read its installation's hive and wrote nothing to it.
  EXPECT_EQ(ScratchFolder::read(hive), hiveBefore);
}

TEST(TessalyProgram, RegistrationWritesTheBusServiceFileAndShowsNoWindow)
{
  const ScratchFolder home;
  const fs::path service = home.path() / "data" / "dbus-1" / "services" / "com.torvane.Tessaly6.service";
  // Each switch in turn, in the forms the command line takes; the file is the user's either way.
  const std::pair<std::string, bool> steps[] = {{"/RegServer", true}, {"-unregserver", false}, {"--RegserverPerUser", true}};
  for (const auto& [argument, written] : steps) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = StartProgram(home, {argument}, pipeFds[1]);
    close(pipeFds[1]);
    std::string error;
    char chunk[512];
    for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof(chunk))) > 0;) error.append(chunk, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << argument;
    EXPECT_EQ(WEXITSTATUS(status), 0) << argument << ": " << error;
    EXPECT_EQ(fs::exists(service), written) << argument;
    if (written) {
      EXPECT_EQ(ScratchFolder::read(service), "[D-BUS Service]\nName=com.torvane.Tessaly6\nExec=" +
                                                  fs::canonical(kProgram).string() + " --automation\n");
    }
  }
  // Each run ended on its own, so none of them stayed in a window's event loop.
}

TEST(TessalyProgram, TheRegistrationStepWritesTheHiveOfItsInstallation)
{
  // A copy of the registration step in a scratch installation: it writes the hive beside it,
  // which the program then only reads.
  const ScratchFolder prefix;
  const fs::path folder = prefix.path() / "lib" / "tessaly";
  fs::create_directories(folder);
  fs::copy_file(fs::path(TESSALY_STAGE_FOLDER) / "tessaly-register", folder / "tessaly-register");
  prefix.write("lib/tessaly/registration.list", "# nothing but the folder\n");
  const std::string userHive = "TESSALY_USER_HIVE=" + (prefix.path() / "user.db").string();
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/env", userHive, "ASAN_OPTIONS=detect_leaks=0",
                                     (folder / "tessaly-register").string(), folder.string()}),
            0);
  const fs::path hive = prefix.path() / "etc" / "tessaly" / "registry.db";
  ASSERT_TRUE(fs::exists(hive));
  testsupport::EnvironmentGuard machine("TESSALY_MACHINE_HIVE", hive.c_str());
  kmtutils::reg_key key;
  ASSERT_EQ(key.Open(kmtutils::HKEY_LOCAL_MACHINE, L"Software\\Torvane\\Free Examora 6", kmtutils::KEY_READ), 0);
  EXPECT_EQ(key.GetStringValue(L"Installation Folder", L""), fs::canonical(folder).wstring());
}

// An EXE publish copies the projector that the program carries; it is the shipping build, whole.
TEST(TessalyProgram, CarriesTheShippingProjectorForExePublishing)
{
  const std::string image = ScratchFolder::read(TESSALY_SHIPPING_PROJECTOR);
  ASSERT_GT(image.size(), 10000u);
  EXPECT_NE(ScratchFolder::read(kProgram).find(image), std::string::npos);
}

// The About box shows it and the update query sends it: an empty one asks the update
// service about no version at all.
TEST(TessalyProgram, CarriesTheProjectVersion)
{
  kmtutils::CModuleVersion version;
  version.LoadFromFile(kProgram.wstring(), L"040904b0", L"ProductVersion");
  EXPECT_EQ(version.GetProductVersion(), fs::path(TESSALY_PROJECT_VERSION).wstring());
  EXPECT_EQ(version.GetFileVersion(), fs::path(TESSALY_PROJECT_VERSION).wstring());
  EXPECT_EQ(version.GetStringValue(), fs::path(TESSALY_PROJECT_VERSION).wstring());
}

}  // namespace
