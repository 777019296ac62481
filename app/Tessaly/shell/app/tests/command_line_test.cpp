/*
 * Checks how program arguments become a command, a per-user flag and a file name, and how a
 * registration command becomes calls on the bus and an exit status. The cases are tables of rows,
 * each parsed afresh, with the arguments used as the label of a failure. Parsing looks at the real
 * file system, so the file cases work on a scratch folder, while registration runs against a
 * recording bus.
 */
#include "shell_app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <testsupport/scratch_folder.h>

#include "shell_app/automation_bus.h"
#include "shell_app/lumbrel_app.h"

namespace {

namespace fs = std::filesystem;
using shell_app::CCommandLineInfo;
using shell_app::ECommand;
using shell_app::ParseCommandLine;

TEST(CommandLine, SwitchesInAnyFormAndCase)
{
  struct Row {
    std::vector<std::string> arguments;
    ECommand command;
    bool perUser;
  };
  // One or two dashes or a slash introduce the same switches, and case is ignored. Unknown ones
  // leave the plain start. In the last row a registration switch prevails although the automation
  // switch came before it.
  const Row rows[] = {
      {{"/Regserver"}, ECommand::Register, false},
      {{"-REGSERVER"}, ECommand::Register, false},
      {{"--register"}, ECommand::Register, false},
      {{"/RegserverPerUser"}, ECommand::Register, true},
      {{"-registerperuser"}, ECommand::Register, true},
      {{"/Unregserver"}, ECommand::Unregister, false},
      {{"--UNREGISTER"}, ECommand::Unregister, false},
      {{"/UnregserverPerUser"}, ECommand::Unregister, true},
      {{"-Embedding"}, ECommand::Automation, false},
      {{"--automation"}, ECommand::Automation, false},
      {{"/Automation"}, ECommand::Automation, false},
      {{}, ECommand::Start, false},
      {{"-unknown", "-x", "--", "/unknown"}, ECommand::Start, false},
      {{"Regserver"}, ECommand::Start, false},  // no switch: a file name
      {{"/automation", "/regserver"}, ECommand::Register, false},
  };
  for (const Row& row : rows) {
    const CCommandLineInfo info = ParseCommandLine(row.arguments);
    // front() on an empty list is undefined, so the row without arguments gets a label of its own.
    const std::string shown = row.arguments.empty() ? "(none)" : row.arguments.front();
    EXPECT_EQ(info.command, row.command) << shown;
    EXPECT_EQ(info.perUser, row.perUser) << shown;
  }
}

TEST(CommandLine, TheFirstOtherArgumentIsTheFileMadeAbsolute)
{
  testsupport::ScratchFolder scratch;
  const fs::path quiz = scratch.path() / "my quiz.quiz";
  std::ofstream(quiz) << "quiz";
  // The link's row expects the target's path, so links are followed and not merely made absolute.
  fs::create_symlink(quiz, scratch.path() / "link.quiz");
  const fs::path saved = fs::current_path();
  // The relative rows are resolved against the current folder. It belongs to the whole process, so
  // the old one is kept and put back at the end.
  fs::current_path(scratch.path());
  struct Row {
    std::vector<std::string> arguments;
    std::wstring file;
  };
  // A first name that does not exist gives an empty file name, and the second is not tried in its
  // place.
  const Row rows[] = {
      {{"--automation", "my quiz.quiz"}, quiz.wstring()},
      {{"./my quiz.quiz", "/automation"}, quiz.wstring()},
      {{"link.quiz"}, quiz.wstring()},
      {{quiz.string(), "other.quiz"}, quiz.wstring()},
      {{"missing.quiz"}, L""},
      {{"missing.quiz", "my quiz.quiz"}, L""},  // only the first counts
      {{"/automation"}, L""},
      {{"-x", "/Automation", quiz.string()}, quiz.wstring()},  // switches are never the file
      {{"/no/such/folder/a.quiz", "my quiz.quiz"}, L""},       // an unknown "/" word is the path
  };
  for (const Row& row : rows) {
    const CCommandLineInfo info = ParseCommandLine(row.arguments);
    EXPECT_EQ(info.fileName, row.file) << row.arguments.front();
  }
  EXPECT_EQ(ParseCommandLine({"--automation", "my quiz.quiz"}).command, ECommand::Automation);
  // The checks above are EXPECTs, which do not leave the test, so the folder is restored even
  // after a failed row, and before the scratch folder goes.
  fs::current_path(saved);
}

// Records the two server calls with their scope and gives the same preset answer to each request.
class CRecordingBus : public shell_app::IAutomationBus {
public:
  bool RegisterServer(bool perUser) override
  {
    calls.push_back(perUser ? "register per user" : "register");
    return answer;
  }
  bool UnregisterServer(bool perUser) override
  {
    calls.push_back(perUser ? "unregister per user" : "unregister");
    return answer;
  }
  bool RegisterClassObjects() override { return answer; }
  void RevokeClassObjects() override {}
  std::vector<std::string> calls;
  bool answer = true;
};

TEST(CommandLine, RegistrationGoesThroughTheBusAndEndsTheProgram)
{
  struct Row {
    std::vector<std::string> arguments;
    bool busAnswers;
    // An empty status means that the command is no registration and the program goes on. Otherwise
    // it is the exit status: 0 when the bus agrees, 1 when it refuses.
    std::optional<int> status;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {{"/Regserver"}, true, 0, {"register"}},
      {{"-REGSERVER"}, false, 1, {"register"}},
      {{"/RegserverPerUser"}, true, 0, {"register per user"}},
      {{"--unregserver"}, true, 0, {"unregister"}},
      {{"/automation"}, true, std::nullopt, {}},
      {{"a.quiz"}, true, std::nullopt, {}},
  };
  for (const Row& row : rows) {
    // A new bus for each row, so the recorded calls belong to that row alone.
    CRecordingBus bus;
    bus.answer = row.busAnswers;
    EXPECT_EQ(shell_app::RunRegistration(ParseCommandLine(row.arguments), bus), row.status) << row.arguments[0];
    EXPECT_EQ(bus.calls, row.calls) << row.arguments[0];
  }
  // A build without the bus cannot register yet.
  shell_app::CNoAutomationBus none;
  // Started before both calls on the absent bus, since the message looked for below is written to
  // the error stream.
  testing::internal::CaptureStderr();
  EXPECT_EQ(shell_app::RunRegistration(ParseCommandLine({"/regserver"}), none), 1);
  EXPECT_FALSE(none.RegisterClassObjects());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("automation bus"), std::string::npos);
}

}  // namespace
