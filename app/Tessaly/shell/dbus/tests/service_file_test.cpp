// The bus service file: where it goes, its text, and the "--regserver" and "--unregserver"
// modes of a server process, run without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
  // A null entry stands for an unset variable. XDG_DATA_HOME wins while it is absolute, then
  // .local/share below HOME; with neither there is no place for the file and the path comes back
  // empty.
  const Case cases[] = {
      {"/data/home", "/home/u", "/data/home/dbus-1/services/com.torvane.Tessaly6.service"},
      // A relative XDG_DATA_HOME is ignored, as an unset one is.
      {"relative/data", "/home/u", "/home/u/.local/share/dbus-1/services/com.torvane.Tessaly6.service"},
      {nullptr, "/home/u", "/home/u/.local/share/dbus-1/services/com.torvane.Tessaly6.service"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Both variables are set for every row, so the environment of the machine running the test
    // cannot decide the result.
    testsupport::EnvironmentGuard data("XDG_DATA_HOME", c.dataHome);
    testsupport::EnvironmentGuard home("HOME", c.home);
    EXPECT_EQ(automation_dbus::ServiceFilePath(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
  }
}

TEST(ServiceFile, ExecNamesTheProgramWithAutomation)
{
  // Single quotes cannot hold an apostrophe, so the quoted part closes, an escaped apostrophe
  // follows and a new quoted part opens: /opt/it's/tessaly becomes '/opt/it'\''s/tessaly'. The C++
  // literal doubles the backslash. A path that needs no quoting stays bare.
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

TEST(ServiceFile, ExecNamesTheProgramAsTheBusSplitsIt)
{
  // Reading takes more than ServiceFileText writes: double quotes count as well, and neither a
  // Name line nor an argument after the program is required. Only the first word of Exec comes
  // back, without its quotes, and a text without Exec gives an empty string.
  const std::pair<std::string, std::string> table[] = {
      {"[D-BUS Service]\nName=com.torvane.Tessaly6\nExec=/usr/lib/tessaly/tessaly --automation\n",
       "/usr/lib/tessaly/tessaly"},
      {"[D-BUS Service]\nExec='/opt/my apps/tessaly' --automation\n", "/opt/my apps/tessaly"},
      {"[D-BUS Service]\nExec='/opt/it'\\''s/tessaly' --automation\n", "/opt/it's/tessaly"},
      {"[D-BUS Service]\nExec=\"/opt/two words/tessaly\"\n", "/opt/two words/tessaly"},
      {"[D-BUS Service]\nName=com.torvane.Tessaly6\n", ""},
  };
  for (const auto& [text, program] : table) EXPECT_EQ(automation_dbus::ExecProgram(text), program) << text;
  // What WriteServiceFile writes reads back as the program it names.
  for (const char* program : {"/usr/lib/tessaly/tessaly", "/opt/my apps/tessaly", "/opt/it's/tessaly"})
    EXPECT_EQ(automation_dbus::ExecProgram(automation_dbus::ServiceFileText(program)), program);
}

TEST(ServiceFile, TheBusReadsTheUsersFileFirstThenTheDataFolders)
{
  const std::string name = "/dbus-1/services/com.torvane.Tessaly6.service";
  testsupport::EnvironmentGuard data("XDG_DATA_HOME", "/home/u/data");
  {
    // The entry "relative" must drop out of the list while the others keep their order. The block
    // ends this guard before the next one sets the same variable.
    testsupport::EnvironmentGuard dirs("XDG_DATA_DIRS", "/opt/t/share:relative:/usr/share");
    EXPECT_EQ(automation_dbus::ServiceFileCandidates(),
              (std::vector<std::string>{"/home/u/data" + name, "/opt/t/share" + name, "/usr/share" + name}));
  }
  // With XDG_DATA_DIRS unset, the standard's default folders take its place, /usr/local/share
  // before /usr/share.
  testsupport::EnvironmentGuard dirs("XDG_DATA_DIRS", nullptr);
  EXPECT_EQ(automation_dbus::ServiceFileCandidates(),
            (std::vector<std::string>{"/home/u/data" + name, "/usr/local/share" + name, "/usr/share" + name}));
}

// The first start offers the user's file when the bus would find none that names a program.
TEST(ServiceFile, TheFirstStartWritesTheUsersFileOnlyWhenNoneServes)
{
  // Working is a service file whose program exists, Stale one whose program does not, and None no
  // service file at all.
  enum class Found { None, Working, Stale };
  struct Case {
    const char* name;
    Found own;
    Found shared;
    bool written;
  };
  // The first file the bus would find decides. In the last row the user's stale file hides the
  // working shared one, so it is replaced; in the fourth the user's file works and stays, although
  // it names another program than the one offering.
  const Case cases[] = {
      {"no file anywhere", Found::None, Found::None, true},
      {"a shared file of an installed program", Found::None, Found::Working, false},
      {"a shared file of a program that is gone", Found::None, Found::Stale, true},
      {"the user's file of another program", Found::Working, Found::None, false},
      {"the user's file of a program that is gone", Found::Stale, Found::Working, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testsupport::ScratchFolder scratch;
    // Only this program is created, with execute permission for its owner. The path in "gone" is
    // never made, which is what turns a file naming it stale.
    const fs::path other = scratch.write("other/tessaly", "#!/bin/sh\n");
    fs::permissions(other, fs::perms::owner_all);
    const fs::path gone = scratch.path() / "gone" / "tessaly";
    const auto place = [&](const fs::path& share, Found found) {
      if (found == Found::None) return;
      const fs::path file = share / "dbus-1" / "services" / "com.torvane.Tessaly6.service";
      fs::create_directories(file.parent_path());
      std::ofstream(file) << automation_dbus::ServiceFileText((found == Found::Working ? other : gone).string());
    };
    place(scratch.path() / "data", c.own);
    place(scratch.path() / "share", c.shared);
    testsupport::EnvironmentGuard data("XDG_DATA_HOME", (scratch.path() / "data").c_str());
    // The scratch folder is the only shared data folder here, so a service file installed on the
    // machine cannot change a row's outcome.
    testsupport::EnvironmentGuard dirs("XDG_DATA_DIRS", (scratch.path() / "share").c_str());
    // The offering program differs from both programs that placed files name, so the text alone
    // shows whether the user's file was rewritten.
    const fs::path program = scratch.write("program/tessaly", "#!/bin/sh\n");
    const fs::path own = scratch.path() / "data" / "dbus-1" / "services" / "com.torvane.Tessaly6.service";
    // A missing file reads as an empty text before and after the offer, so a row that writes
    // nothing also proves that no file with content appeared.
    const std::string before = fs::exists(own) ? testsupport::ScratchFolder::read(own) : "";
    EXPECT_EQ(automation_dbus::OfferServiceFile(program.string()), c.written);
    if (c.written)
      EXPECT_EQ(testsupport::ScratchFolder::read(own), automation_dbus::ServiceFileText(program.string()));
    else
      EXPECT_EQ(fs::exists(own) ? testsupport::ScratchFolder::read(own) : "", before);
  }
}

// The test's server process and the staged program run the same modes.
class RegistrationModes : public ::testing::TestWithParam<std::string> {
protected:
  // The display and bus address entries carry no value, so both modes have to work from the data
  // home alone.
  automation_dbus_test::ProgramResult Run(const std::string& mode, const fs::path& dataHome)
  {
    return RunToEnd({GetParam(), mode},
                    {{"XDG_DATA_HOME", dataHome.string()}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                     {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}});
  }

  // This member must stay declared before service_, whose initializer calls its path(); members
  // are initialized in the order of their declaration.
  testsupport::ScratchFolder scratch_;
  fs::path service_ = scratch_.path() / "data" / "dbus-1" / "services" / "com.torvane.Tessaly6.service";
};

TEST_P(RegistrationModes, RegserverWritesTheFileAndUnregserverRemovesIt)
{
  const auto registered = Run("--regserver", scratch_.path() / "data");
  EXPECT_EQ(registered.exitCode, 0) << registered.err;
  ASSERT_TRUE(fs::exists(service_));
  // The server registers itself through a link to its own executable, so the expected path has its
  // links resolved too. It is compared unquoted, which holds only while the build and stage paths
  // need no quoting.
  const std::string program = fs::canonical(GetParam()).string();
  ASSERT_EQ(program.front(), '/');
  EXPECT_EQ(testsupport::ScratchFolder::read(service_),
            "[D-BUS Service]\nName=com.torvane.Tessaly6\nExec=" + program + " --automation\n");

  // Registering again replaces the file whole.
  std::ofstream(service_) << "stale";
  EXPECT_EQ(Run("--regserver", scratch_.path() / "data").exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so the result 0 means
  // that the header opens the file and the stale text before it is gone.
  EXPECT_EQ(testsupport::ScratchFolder::read(service_).rfind("[D-BUS Service]\n", 0), 0u);

  const auto unregistered = Run("--unregserver", scratch_.path() / "data");
  EXPECT_EQ(unregistered.exitCode, 0) << unregistered.err;
  EXPECT_FALSE(fs::exists(service_));
  // Only the file goes; the services folder stays, since other programs' service files may live
  // there.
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
  // The search text ends with the data home, so it matches whichever folder below it the message
  // names.
  EXPECT_NE(result.err.find("tessaly: --regserver failed: cannot make the folder " + file.string()), std::string::npos)
      << result.err;
  EXPECT_EQ(testsupport::ScratchFolder::read(file), "not a folder");
}

INSTANTIATE_TEST_SUITE_P(Programs, RegistrationModes,
                         ::testing::Values(std::string(TEST_SERVER_PROGRAM), std::string(STAGE_FOLDER "/tessaly")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // program paths cannot serve as names. The name follows the position in
                           // Values: a third program would also be called "Tessaly" and clash, so
                           // it needs a case of its own here.
                           return info.index == 0 ? std::string("TestServer") : std::string("Tessaly");
                         });

}  // namespace
