// A server process that the private bus starts for its first client, as the user's session
// bus starts the program: it serves every client from one process, generates through the
// staged installation (the engine server, the media conversion server, the default skin)
// for the tessaly-automation client, and ends when its last object and lock are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <automation_dbus/proxy.h>
#include <kmtutils/swf_content.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/scratch_folder.h>

#include "private_bus.h"
#include "started_server.h"
#include "quiet_core_proxy.h"

namespace {

namespace bus = com::torvane::Tessaly6;
namespace fs = std::filesystem;
using namespace automation_dbus;
using automation_dbus_test::RunToEnd;

using automation_dbus_test::Lines;

class StartedServer : public automation_dbus_test::CStartedServerTest {
protected:
  void StartBusOverTheStage() { CStartedServerTest::StartBusOverTheStage(TEST_SERVER_PROGRAM); }
};

TEST_F(StartedServer, OneProcessServesEveryClient)
{
  StartBusOverTheStage();
  auto first = Connect();
  CProxy<bus::Server_proxy> root(*first, kRootPath);
  EXPECT_EQ(ServerProcess(*first), 0);
  const std::string core = root.CreateCore();
  const pid_t pid = ServerProcess(*first);
  ASSERT_GT(pid, 0);

  auto second = Connect();
  CProxy<bus::Server_proxy> otherRoot(*second, kRootPath);
  const std::string settings = otherRoot.CreateAs3GenerationSettings();
  EXPECT_EQ(ServerProcess(*second), pid);
  CProxy<bus::IAs3GenerationSettings_proxy> settingsProxy(*second, settings);
  EXPECT_EQ(settingsProxy.GetHeight(), 540u);
  // The first client's objects are not the second's to release.
  try {
    otherRoot.Release(core);
    ADD_FAILURE() << "released another client's object";
  } catch (const sdbus::Error& error) {
    EXPECT_EQ(error.getName(), kErrorNoSuchObject);
  }
}

TEST_F(StartedServer, AnInstallationWithoutSkinsCannotMakeACore)
{
  // A machine hive whose installation folder has no "skins".
  StartBusWithoutSkins(TEST_SERVER_PROGRAM);
  EXPECT_EQ(CreateCoreError(), kErrorFail);
}

TEST_F(StartedServer, GenerationsSignalBeforeTheirReply)
{
  StartBusOverTheStage();
  const auto archive = testsupport::BuildAllKindsQuizArchive(scratch_.path());
  const fs::path out = scratch_.path() / "out" / "resources.swf";
  fs::create_directories(out.parent_path());

  const auto as2 = Client({"generate-as2", archive.file.string(), out.string()});
  ASSERT_EQ(as2.exitCode, 0) << as2.out << as2.err;
  const kmtutils::swf_content movie(out.wstring());
  EXPECT_TRUE(movie.IsValid());
  // What the client printed, in the order the messages came: Start first, the clips'
  // conversion, Finish, and only then the reply.
  const auto lines = Lines(as2.out);
  ASSERT_GE(lines.size(), 5u) << as2.out;
  EXPECT_EQ(lines.front(), "OnFlashGenerationStart");
  EXPECT_EQ(lines[lines.size() - 2], "OnFlashGenerationFinish");
  EXPECT_EQ(lines.back(), "Wrote " + out.string());
  const auto start = std::find(lines.begin(), lines.end(), "OnConvertQuizVideoStart");
  const auto end = std::find(lines.begin(), lines.end(), "OnConvertQuizVideoEnd");
  EXPECT_LT(start, end);
  EXPECT_LT(end, lines.end() - 2);

  // No AS3 compiler here: the start and no finish, and the error the client saw.
  const fs::path as3Out = scratch_.path() / "out" / "quiz.swf";
  const auto as3 = Client({"generate-as3", archive.file.string(), as3Out.string(), "--width", "800"});
  EXPECT_EQ(as3.exitCode, 1);
  const auto as3Lines = Lines(as3.out);
  ASSERT_FALSE(as3Lines.empty());
  EXPECT_EQ(as3Lines.front(), "OnFlashGenerationStart");
  EXPECT_EQ(std::count(as3Lines.begin(), as3Lines.end(), "OnFlashGenerationFinish"), 0);
  // The reason is the compiler server's own sentence.
  EXPECT_EQ(as3.err.rfind("tessaly-automation: com.torvane.Tessaly6.Error.Fail: Error during Swf generation.", 0), 0u)
      << as3.err;
  EXPECT_NE(as3.err.find("ActionScript 3 SWF compilation is not available on this platform\n"), std::string::npos)
      << as3.err;
  EXPECT_FALSE(fs::exists(as3Out));
}

TEST_F(StartedServer, TheClientListsSkinsAndRetitlesAQuiz)
{
  StartBusOverTheStage();
  // One line a skin: identifier, name and factory, as the staged skins' descriptors say.
  const auto skins = Client({"skins"});
  ASSERT_EQ(skins.exitCode, 0) << skins.err;
  const auto skinLines = Lines(skins.out);
  ASSERT_FALSE(skinLines.empty());
  for (const auto& line : skinLines) EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;

  const auto archive = testsupport::BuildAllKindsQuizArchive(scratch_.path());
  const fs::path copy = scratch_.path() / "retitled.quiz";
  const auto retitled = Client({"open", archive.file.string(), "--title", "Week 3 check", "--save", copy.string()});
  ASSERT_EQ(retitled.exitCode, 0) << retitled.err;
  EXPECT_NE(retitled.out.find("Title: Week 3 check\n"), std::string::npos) << retitled.out;
  EXPECT_NE(retitled.out.find("Saved " + copy.string() + "\n"), std::string::npos) << retitled.out;

  // The copy opens as a quiz of its own with the new title; the original keeps its title.
  const auto reopened = Client({"open", copy.string()});
  EXPECT_EQ(reopened.exitCode, 0) << reopened.err;
  EXPECT_EQ(Lines(reopened.out).at(0), "Path: " + copy.string());
  EXPECT_EQ(Lines(reopened.out).at(1), "Title: Week 3 check");
  const auto original = Client({"open", archive.file.string()});
  EXPECT_NE(Lines(original.out).at(1), "Title: Week 3 check");
  // The all-kinds quiz holds kinds this edition's editor does not make.
  EXPECT_EQ(Lines(original.out).at(3), "All questions editable: no");

  const auto missing = Client({"open", (scratch_.path() / "missing.quiz").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "tessaly-automation: com.torvane.Tessaly6.Error.NotFound: file not found: " +
                             (scratch_.path() / "missing.quiz").string() + "\n");
}

TEST_F(StartedServer, EndsWhenItsLastClientLetsGo)
{
  StartBusOverTheStage();
  // After the last Release.
  {
    auto connection = Connect();
    CProxy<bus::Server_proxy> root(*connection, kRootPath);
    const std::string core = root.CreateCore();
    const pid_t pid = ServerProcess(*connection);
    ASSERT_GT(pid, 0);
    root.Release(core);
    EXPECT_TRUE(EndsSoon(pid));
  }
  // After its client died holding objects.
  {
    pid_t pid = 0;
    {
      auto connection = Connect();
      CProxy<bus::Server_proxy> root(*connection, kRootPath);
      automation_dbus_test::QuietCoreProxy core(*connection, root.CreateCore());
      core.GetCurrentQuiz();
      pid = ServerProcess(*connection);
    }
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(EndsSoon(pid));
  }
  // A server lock keeps it: the same process serves after the Release, until the unlock.
  {
    auto connection = Connect();
    CProxy<bus::Server_proxy> root(*connection, kRootPath);
    root.LockServer(true);
    const pid_t pid = ServerProcess(*connection);
    root.Release(root.CreateCore());
    root.Release(root.CreateAs3GenerationSettings());
    EXPECT_EQ(ServerProcess(*connection), pid);
    EXPECT_TRUE(automation_dbus_test::ProcessRuns(pid));
    root.LockServer(false);
    EXPECT_TRUE(EndsSoon(pid));
  }
}

}  // namespace
