// The bus service file: where it goes, its text, and the "--regserver" and "--unregserver"
// modes of a server process, run without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <automation_dbus/service_file.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>

#include "private_bus.h"

namespace {

namespace fs = std::filesystem;
using automation_dbus_test::RunToEnd;

TEST(ServiceFile, FolderFollowsTheDataHome)
{
  struct Case {
    const char* dataHome;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data/home", "/home/u", "/data/home/dbus-1/services/com.torvane.Tessaly6.service"},
      // A relative XDG_DATA_HOME is ignored, as an unset one is.
      {"relative/data", "/home/u", "/home/u/.local/share/dbus-1/services/com.torvane.Tessaly6.service"},
      {nullptr, "/home/u", "/home/u/.local/share/dbus-1/services/com.torvane.Tessaly6.service"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    testsupport::EnvironmentGuard data("XDG_DATA_HOME", c.dataHome);
    testsupport::EnvironmentGuard home("HOME", c.home);
    EXPECT_EQ(automation_dbus::ServiceFilePath(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
  }
}

TEST(ServiceFile, ExecNamesTheProgramWithAutomation)
{
  const std::pair<std::string, std::string> table[] = {
      {"/usr/lib/tessaly/tessaly", "Exec=/usr/lib/tessaly/tessaly --automation\n"},
      // The bus splits Exec like a shell (without expansion): blanks and quotes are quoted.
      {"/opt/my apps/tessaly", "Exec='/opt/my apps/tessaly' --automation\n"},
      {"/opt/it's/tessaly", "Exec='/opt/it'\\''s/tessaly' --automation\n"},
  };
  for (const auto& [program, exec] : table) {
    EXPECT_EQ(automation_dbus::ServiceFileText(program),
              "[D-BUS Service]\nName=com.torvane.Tessaly6\n" + exec);
  }
}

// The test's server process and the staged program run the same modes.
class RegistrationModes : public ::testing::TestWithParam<std::string> {
protected:
  automation_dbus_test::ProgramResult Run(const std::string& mode, const fs::path& dataHome)
  {
    return RunToEnd({GetParam(), mode},
                    {{"XDG_DATA_HOME", dataHome.string()}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                     {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}});
  }

  testsupport::ScratchFolder scratch_;
  fs::path service_ = scratch_.path() / "data" / "dbus-1" / "services" / "com.torvane.Tessaly6.service";
};

TEST_P(RegistrationModes, RegserverWritesTheFileAndUnregserverRemovesIt)
{
  const auto registered = Run("--regserver", scratch_.path() / "data");
  EXPECT_EQ(registered.exitCode, 0) << registered.err;
  ASSERT_TRUE(fs::exists(service_));
  const std::string program = fs::canonical(GetParam()).string();
  ASSERT_EQ(program.front(), '/');
  EXPECT_EQ(testsupport::ScratchFolder::read(service_),
            "[D-BUS Service]\nName=com.torvane.Tessaly6\nExec=" + program + " --automation\n");

  // Registering again replaces the file whole.
  std::ofstream(service_) << "stale";
  EXPECT_EQ(Run("--regserver", scratch_.path() / "data").exitCode, 0);
  EXPECT_EQ(testsupport::ScratchFolder::read(service_).rfind("[D-BUS Service]\n", 0), 0u);

  const auto unregistered = Run("--unregserver", scratch_.path() / "data");
  EXPECT_EQ(unregistered.exitCode, 0) << unregistered.err;
  EXPECT_FALSE(fs::exists(service_));
  EXPECT_TRUE(fs::exists(service_.parent_path()));
  // Nothing left to remove is no failure.
  EXPECT_EQ(Run("--unregserver", scratch_.path() / "data").exitCode, 0);
}

TEST_P(RegistrationModes, AFolderThatCannotBeMadeFailsWithAMessage)
{
  // The data home names a file, so no folder can be made below it.
  const fs::path file = scratch_.write("data-is-a-file", "not a folder");
  const auto result = Run("--regserver", file);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("tessaly: --regserver failed: cannot make the folder " + file.string()), std::string::npos)
      << result.err;
  EXPECT_EQ(testsupport::ScratchFolder::read(file), "not a folder");
}

INSTANTIATE_TEST_SUITE_P(Programs, RegistrationModes,
                         ::testing::Values(std::string(TEST_SERVER_PROGRAM), std::string(STAGE_FOLDER "/tessaly")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.index == 0 ? std::string("TestServer") : std::string("Tessaly");
                         });

}  // namespace
