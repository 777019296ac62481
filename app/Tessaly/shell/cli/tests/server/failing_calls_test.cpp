// Calls that fail, through the staged program started by the bus without a display: each
// prints its reason on one line and exits 1, none aborts, and the server writes the reasons
// of its own failures to its error stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <automation_dbus/proxy.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/scratch_folder.h>

#include "private_bus.h"
#include "quiet_core_proxy.h"
#include "staged_server_bus.h"

namespace {

namespace fs = std::filesystem;
using automation_dbus_test::ProgramResult;
using automation_dbus_test::RunToEnd;

using FailingCalls = automation_cli_test::StagedServerBus;

// Runs failing commands from a table and checks three things for each: exit code 1, one line on
// the command's error stream, and the matching line in the server's log where the server was the
// one to fail. Expected lines are turned into regular expressions, so that a temporary file's path
// can vary while the rest stays literal. After the table come a command that must work even from a
// deleted folder and a look through the log for sanitizer reports.
TEST_F(FailingCalls, EachPrintsItsReasonOnOneLineAndExitsOne)
{
  const auto archive = testsupport::BuildAllKindsQuizArchive(scratch_.path());
  const fs::path missing = scratch_.path() / "missing.quiz";
  const fs::path corrupt = scratch_.write("corrupt.quiz", "this is no quiz");
  // Kept outside the table because the end of the test checks that the failed generation left no
  // file here.
  const std::string as3Out = (scratch_.path() / "as3.swf").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Handed to Command. The rows that set it give a relative path and expect the complaint about
    // the current folder.
    bool folderGone;
    // The command's line.
    std::string line;
    // The server's line for a failure of the server, empty for one of the command's own.
    std::string serverLine;
  };
  const std::string name = "tessaly-automation: ";
  const std::string refusedKey = "HKEY_LOCAL_MACHINE\\Software\\Test";
  // Rows with an empty server line fail in the command itself, while it makes its path absolute.
  // In the others, both lines carry the same error name and text, and the server's adds the method
  // that failed.
  const Case cases[] = {
      {"a missing quiz", {"open", missing.string()}, false,
       name + "com.torvane.Tessaly6.Error.NotFound: file not found: " + missing.string(),
       "tessaly: OpenQuiz: com.torvane.Tessaly6.Error.NotFound: file not found: " + missing.string()},
      {"a corrupt quiz", {"generate-as2", corrupt.string(), (scratch_.path() / "c.swf").string()}, false,
       name + "com.torvane.Tessaly6.Error.Fail: The quiz could not be opened: the file is damaged or not a quiz. "
              "(cannot open file)",
       "tessaly: OpenQuiz: com.torvane.Tessaly6.Error.Fail: The quiz could not be opened: the file is damaged or "
       "not a quiz. (cannot open file)"},
      {"an AS3 generation", {"generate-as3", archive.file.string(), as3Out}, false,
       name + "com.torvane.Tessaly6.Error.Fail: Error during Swf generation. Xml file name: {name} ActionScript 3 SWF "
              "compilation is not available on this platform",
       "tessaly: GenerateAs3Swf: com.torvane.Tessaly6.Error.Fail: Error during Swf generation. Xml file name: {name} "
       "ActionScript 3 SWF compilation is not available on this platform"},
      {"a relative path where the current folder is gone", {"open", "quiz.quiz"}, true,
       name + "cannot make quiz.quiz absolute: the current folder is gone (No such file or directory)", ""},
      {"a refused registry write", {"settings", "--save-to-registry", refusedKey}, false,
       name + "com.torvane.Tessaly6.Error.Refused: the program writes nothing below HKEY_LOCAL_MACHINE: " + refusedKey,
       "tessaly: SaveToRegistry: com.torvane.Tessaly6.Error.Refused: the program writes nothing below "
       "HKEY_LOCAL_MACHINE: " + refusedKey},
      {"an empty path", {"open", ""}, false, name + "an empty path names no file", ""},
      {"a settings file in a current folder that is gone", {"settings", "--save-to-file", "light.xml"}, true,
       name + "cannot make light.xml absolute: the current folder is gone (No such file or directory)", ""},
  };
  // The texts above are literal but for "{name}", a temporary file's path.
  const auto pattern = [](const std::string& text) {
    std::string expression;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Tested before the escaping below, which would otherwise take the braces as literal
      // characters. Near the end of the text fewer than six characters are compared, which simply
      // does not match.
      if (text.compare(i, 6, "{name}") == 0) {
        // An absolute path with at least one character after the slash.
        expression += "/.+";
        // With the loop's own step this passes the six characters of "{name}".
        i += 5;
      } else if (std::string("\\^$.|?*+()[]{}").find(text[i]) != std::string::npos) {
        // Makes the character literal: "a.b" becomes "a\.b". Without it "(cannot open file)" would
        // be a group and match without its parentheses, and the backslashes of a registry key
        // would start escapes.
        expression += std::string("\\") + text[i];
      } else {
        expression += text[i];
      }
    }
    return std::regex(expression);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult result = Command(c.args, c.folderGone);
    EXPECT_EQ(result.exitCode, 1) << "an abort ends with another status";
    // Fatal, because back() must not be called on an empty string and size() - 1 would wrap
    // around.
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.back(), '\n');
    // Only the final line break is cut off, so one found afterwards means a second line.
    const std::string line = result.err.substr(0, result.err.size() - 1);
    EXPECT_EQ(line.find('\n'), std::string::npos) << "more than one line: " << result.err;
    // The whole line has to match, so extra text before or after the reason fails too.
    EXPECT_TRUE(std::regex_match(line, pattern(c.line))) << line;
    if (!c.serverLine.empty()) {
      bool written = false;
      // Read from the start for each case, so lines of earlier cases may be in it. The server
      // lines in the table all differ, so an earlier one cannot stand in for the one expected.
      std::ifstream log(ServerLog());
      for (std::string logged; std::getline(log, logged);) written = written || std::regex_match(logged, pattern(c.serverLine));
      EXPECT_TRUE(written) << "the server did not write: " << c.serverLine << "\n"
                           << testsupport::ScratchFolder::read(ServerLog());
    }
  }
  // The failed AS3 generation must not leave a partial movie behind.
  EXPECT_FALSE(fs::exists(as3Out));
  // A command that needs no relative path does not care where it stands.
  const ProgramResult skins = Command({"skins"}, true);
  EXPECT_EQ(skins.exitCode, 0) << skins.err;
  EXPECT_FALSE(skins.out.empty());
  // Sanitizers sign their reports with names such as AddressSanitizer. A report from the server
  // would land in its log, where the command's exit code need not show it.
  EXPECT_EQ(testsupport::ScratchFolder::read(ServerLog()).find("Sanitizer"), std::string::npos);
}

TEST_F(FailingCalls, TheServerRefusesARelativePathWithItsReason)
{
  // A client other than tessaly-automation may send what the command makes absolute.
  auto connection = sdbus::createSessionBusConnectionWithAddress(bus_->Address());
  // In effect no time limit, so a slow start of the server cannot turn into a timeout error in
  // place of the expected one.
  connection->setMethodCallTimeout(UINT64_MAX);
  // The root object hands out the path of a new Core, and the second proxy is built on it. Both
  // use the connection, which is declared first and so destroyed last.
  automation_dbus::CProxy<com::torvane::Tessaly6::Server_proxy> root(*connection, automation_dbus::kRootPath);
  automation_dbus_test::QuietCoreProxy core(*connection, root.CreateCore());
  // Stays empty if OpenQuiz does not throw, and the comparison below then fails, so the try block
  // needs no failure of its own.
  std::string reason;
  try {
    core.OpenQuiz("quiz.quiz");
  } catch (const sdbus::Error& error) {
    reason = error.getName() + ": " + error.getMessage();
  }
  EXPECT_EQ(reason, "com.torvane.Tessaly6.Error.InvalidArg: A path must be absolute: quiz.quiz");
  // The line break is part of the search, so the log line must end right after the path.
  EXPECT_NE(testsupport::ScratchFolder::read(ServerLog())
                .find("tessaly: OpenQuiz: com.torvane.Tessaly6.Error.InvalidArg: A path must be absolute: quiz.quiz\n"),
            std::string::npos);
}

}  // namespace
