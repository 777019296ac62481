// tessaly-automation against the real program, without a display, as a user meets it: a
// fresh session bus (dbus-run-session) finds the program through the service file of the
// staging tree, of the user's data folder after the staged program's first start, and of a
// scratch `cmake --install` prefix, with no step of the user's; the installed server opens
// and publishes through the real VlocSvr and engine, and says that the editor needs a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <kmtutils/swf_content.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/scratch_folder.h>

#include "private_bus.h"
#include "started_server.h"

namespace {

namespace fs = std::filesystem;
using automation_dbus_test::EnvironmentChanges;
using automation_dbus_test::ProgramResult;
using automation_dbus_test::Lines;
using automation_dbus_test::RunToEnd;

const fs::path kStage = TESSALY_STAGE_DIR;


// The lines the command itself wrote on its error stream: the bus daemon and the server it
// starts write there too.
std::vector<std::string> CommandErrors(const std::string& err)
{
  std::vector<std::string> own;
  for (const std::string& line : Lines(err))
    if (line.rfind("tessaly-automation:", 0) == 0) own.push_back(line);
  return own;
}

class FreshSessionBus : public ::testing::Test {
protected:
  // A user with nothing of the program in the data folders, no display and no bus: the
  // environment that dbus-run-session, and the server the bus starts, run in.
  EnvironmentChanges User(const std::string& dataDirs) const
  {
    return {
        {"DISPLAY", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
        {"TESSALY_MACHINE_HIVE", std::nullopt},
        {"TESSALY_USER_HIVE", (scratch_.path() / "user.db").string()},
        {"XDG_DATA_HOME", (scratch_.path() / "data").string()},
        {"XDG_DATA_DIRS", dataDirs},
        {"XDG_CONFIG_HOME", (scratch_.path() / "config").string()},
        {"TMPDIR", scratch_.path().string()},
        {"FONTCONFIG_FILE", TESSALY_TEST_FONTS_CONF},
    };
  }

  // The command on a session bus of its own, which ends with it.
  ProgramResult OnAFreshBus(const fs::path& command, const std::vector<std::string>& args,
                            const std::string& dataDirs) const
  {
    std::vector<std::string> argv{"/usr/bin/dbus-run-session", "--", command.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunToEnd(argv, User(dataDirs));
  }

  // "skins" works: one line a skin, the default skin among them.
  static void ExpectSkins(const ProgramResult& skins)
  {
    EXPECT_EQ(skins.exitCode, 0) << skins.err;
    const auto lines = Lines(skins.out);
    ASSERT_FALSE(lines.empty()) << skins.err;
    for (const std::string& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
    EXPECT_TRUE(CommandErrors(skins.err).empty()) << skins.err;
  }

  testsupport::ScratchFolder scratch_;
};

TEST_F(FreshSessionBus, TheStagingTreeLeavesAServiceFileTheBusFinds)
{
  const fs::path service = kStage / "share" / "dbus-1" / "services" / "com.torvane.Tessaly6.service";
  ASSERT_TRUE(fs::exists(service)) << "the stage has no bus service file";
  EXPECT_EQ(testsupport::ScratchFolder::read(service),
            "[D-BUS Service]\nName=com.torvane.Tessaly6\nExec=" + (kStage / "lib" / "tessaly" / "tessaly").string() +
                " --automation\n");
  // The command the stage offers a user's shell, with the stage's share on the bus's path.
  ExpectSkins(OnAFreshBus(kStage / "bin" / "tessaly-automation", {"skins"}, (kStage / "share").string()));
  // Nothing was written for the user.
  EXPECT_FALSE(fs::exists(scratch_.path() / "data" / "dbus-1"));
}

TEST_F(FreshSessionBus, TheStagedProgramsFirstStartMakesItReachable)
{
  const std::string elsewhere = (scratch_.path() / "no-share").string();
  // Without the stage's share the bus knows no program.
  const ProgramResult before = OnAFreshBus(kStage / "bin" / "tessaly-automation", {"skins"}, elsewhere);
  EXPECT_EQ(before.exitCode, 1);
  const auto unknown = CommandErrors(before.err);
  ASSERT_EQ(unknown.size(), 1u) << before.err;
  EXPECT_EQ(unknown[0].rfind("tessaly-automation: org.freedesktop.DBus.Error.ServiceUnknown: ", 0), 0u) << unknown[0];

  // The program as ./scripts/run starts it; without a display it ends at once, but it has
  // offered the bus its service file first.
  const ProgramResult started = RunToEnd({(kStage / "lib" / "tessaly" / "tessaly").string()}, User(elsewhere));
  EXPECT_EQ(started.exitCode, 1) << started.err;
  const fs::path own = scratch_.path() / "data" / "dbus-1" / "services" / "com.torvane.Tessaly6.service";
  ASSERT_TRUE(fs::exists(own)) << started.err;
  EXPECT_EQ(testsupport::ScratchFolder::read(own), "[D-BUS Service]\nName=com.torvane.Tessaly6\nExec=" +
                                                       fs::canonical(kStage / "lib" / "tessaly" / "tessaly").string() +
                                                       " --automation\n");
  ExpectSkins(OnAFreshBus(kStage / "bin" / "tessaly-automation", {"skins"}, elsewhere));
}

// One scratch installation for the suite: `cmake --install` of this build.
class InstalledProgram : public FreshSessionBus {
protected:
  static void SetUpTestSuite()
  {
    prefix_ = new testsupport::ScratchFolder();
    const ProgramResult installed =
        RunToEnd({CMAKE_COMMAND, "--install", TESSALY_BUILD_DIR, "--prefix", (prefix_->path() / "prefix").string()});
    if (installed.exitCode != 0) installFailure_ = "cmake --install failed: " + installed.out + installed.err;
  }
  static void TearDownTestSuite()
  {
    delete prefix_;
    prefix_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installFailure_.empty()) << installFailure_; }

  static fs::path Prefix() { return prefix_->path() / "prefix"; }
  ProgramResult Installed(const std::vector<std::string>& args) const
  {
    return OnAFreshBus(Prefix() / "bin" / "tessaly-automation", args, (Prefix() / "share").string());
  }

  static testsupport::ScratchFolder* prefix_;
  static std::string installFailure_;
};

testsupport::ScratchFolder* InstalledProgram::prefix_ = nullptr;
std::string InstalledProgram::installFailure_;

TEST_F(InstalledProgram, TheInstallLeavesAServiceFileAndAManualPage)
{
  const fs::path service = Prefix() / "share" / "dbus-1" / "services" / "com.torvane.Tessaly6.service";
  ASSERT_TRUE(fs::exists(service));
  EXPECT_EQ(testsupport::ScratchFolder::read(service),
            "[D-BUS Service]\nName=com.torvane.Tessaly6\nExec=" + (Prefix() / "lib" / "tessaly" / "tessaly").string() +
                " --automation\n");
  EXPECT_TRUE(fs::is_regular_file(Prefix() / "share" / "man" / "man1" / "tessaly-automation.1"));
  EXPECT_EQ(fs::read_symlink(Prefix() / "bin" / "tessaly-automation"), fs::path("../lib/tessaly/tessaly-automation"));
  ExpectSkins(Installed({"skins"}));
}

TEST_F(InstalledProgram, WithoutADisplayItOpensAndPublishesAndSaysTheEditorNeedsOne)
{
  const auto archive = testsupport::BuildAllKindsQuizArchive(scratch_.path());

  const ProgramResult opened = Installed({"open", archive.file.string()});
  EXPECT_EQ(opened.exitCode, 0) << opened.err;
  EXPECT_EQ(Lines(opened.out).at(0), "Path: " + archive.file.string());

  // The real VlocSvr and engine of the installation make the movie.
  const fs::path movie = scratch_.path() / "out" / "resources.swf";
  fs::create_directories(movie.parent_path());
  const ProgramResult generated = Installed({"generate-as2", archive.file.string(), movie.string()});
  ASSERT_EQ(generated.exitCode, 0) << generated.err;
  const auto lines = Lines(generated.out);
  ASSERT_GE(lines.size(), 3u) << generated.out;
  EXPECT_EQ(lines.front(), "OnFlashGenerationStart");
  EXPECT_EQ(lines[lines.size() - 2], "OnFlashGenerationFinish");
  EXPECT_EQ(lines.back(), "Wrote " + movie.string());
  EXPECT_TRUE(kmtutils::swf_content(movie.wstring()).IsValid());

  // The window is the one thing it cannot do here, and it says why.
  const ProgramResult edited = Installed({"edit", archive.file.string()});
  EXPECT_EQ(edited.exitCode, 1);
  EXPECT_EQ(CommandErrors(edited.err),
            std::vector<std::string>{"tessaly-automation: com.torvane.Tessaly6.Error.Refused: the editor window needs "
                                     "a display, and the automation server has none (DISPLAY is not set)"})
      << edited.err;
  EXPECT_EQ(edited.out, "");
}

}  // namespace
