// tessaly-automation as a user meets it before any call reaches the server: its help, the
// usage of each command and its manual page, the exit status of a wrong command line, and
// the one line of a call that cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <testsupport/run_program.h>

#include "private_bus.h"
#include "started_server.h"

namespace {

using automation_dbus_test::ProgramResult;
using automation_dbus_test::Lines;
using automation_dbus_test::RunToEnd;

// No bus is there: a call that reached for it would fail with the bus's error instead.
ProgramResult RunCommand(const std::vector<std::string>& args)
{
  std::vector<std::string> argv{AUTOMATION_CLIENT_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunToEnd(argv, {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"}});
}


// The commands the general help lists, in its order.
std::vector<std::string> ListedCommands()
{
  const ProgramResult help = RunCommand({"help"});
  std::vector<std::string> commands;
  // Turns true at the heading and the first empty line after it ends the loop, so indented lines
  // in other sections of the help are not taken for commands. Without the heading the result is
  // empty.
  bool listing = false;
  for (const std::string& line : Lines(help.out)) {
    if (line == "Commands:") {
      listing = true;
    } else if (listing && line.empty()) {
      break;
    } else if (listing) {
      std::smatch match;
      // The name must follow exactly two spaces and be followed by more text: "  skins   Lists
      // them" gives "skins". A continuation line indented further does not match, because its
      // third character is a space, and is skipped.
      if (std::regex_match(line, match, std::regex("  ([a-z0-9-]+) +\\S.*"))) commands.push_back(match[1]);
    }
  }
  return commands;
}

TEST(AutomationCommandHelp, HelpListsEveryCommandAndExitsZero)
{
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"help"}}) {
    const ProgramResult help = RunCommand(args);
    EXPECT_EQ(help.exitCode, 0) << args[0];
    // rfind with position 0 can only match at the very start, so this is a "starts with" check
    // that does not search the rest of the text.
    EXPECT_EQ(help.out.rfind("usage: tessaly-automation COMMAND [ARGUMENTS]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Exit status: 0"), std::string::npos);
    EXPECT_EQ(help.err, "");
  }
  // Every part of the object model a script needs has its command.
  const std::vector<std::string> listed = ListedCommands();
  // Only presence matters here: the help may list further commands, in any order, without failing
  // the test.
  const std::set<std::string> present(listed.begin(), listed.end());
  for (const char* wanted : {"skins", "save-skin-module", "save-core-module", "new", "open", "screenshot", "settings",
                             "generate-as2", "generate-as3", "as3-settings", "engine-paths", "edit"})
    EXPECT_TRUE(present.count(wanted)) << wanted << " is not listed";
}

TEST(AutomationCommandHelp, EachCommandShowsItsUsageTheManualPageSaysTheSame)
{
  std::string manual;
  // The wide line length (LL=200n) keeps a long synopsis from being wrapped, and the -P options
  // stop the terminal driver from overstriking bold and underlined text. Both are needed because
  // the synopsis is searched for below as one plain line.
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/groff", "-man", "-rLL=200n", "-Tascii", "-ww", "-P-cbou", TESSALY_AUTOMATION_MANUAL},
                                    &manual),
            0)
      << "groff cannot render the manual page";
  const std::vector<std::string> commands = ListedCommands();
  ASSERT_FALSE(commands.empty());
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const ProgramResult help = RunCommand({"help", command});
    EXPECT_EQ(help.exitCode, 0);
    // On empty output at(0) throws, which gtest reports as a failure of this test, so no undefined
    // read happens.
    const std::string first = Lines(help.out).at(0);
    // Fatal, because the synopsis below is cut off by the length of this prefix and means nothing
    // if the prefix is absent.
    ASSERT_EQ(first.rfind("usage: tessaly-automation " + command, 0), 0u) << first;
    // "COMMAND --help" says the same.
    const ProgramResult own = RunCommand({command, "--help"});
    EXPECT_EQ(own.exitCode, 0);
    EXPECT_EQ(own.out, help.out);
    // The manual page names the command with the same synopsis.
    const std::string synopsis = first.substr(std::string("usage: tessaly-automation ").size());
    // For "usage: tessaly-automation open QUIZ" the synopsis is "open QUIZ". It must fill a whole
    // line of the rendered page, after the seven columns by which man text is indented, so a
    // mention inside a sentence, or a synopsis with an extra option, does not count.
    EXPECT_NE(manual.find("\n       " + synopsis + "\n"), std::string::npos) << synopsis;
  }
}

TEST(AutomationCommandHelp, AWrongCommandLineExitsTwoWithTheReason)
{
  struct Case {
    std::vector<std::string> args;
    std::string reason;
    std::string hint;
  };
  // The hint depends on how far parsing got: an unknown command points to the general help, while
  // an error within a known command points to that command's own help. The "help frobnicate" case
  // stays with the general one, since the name it was given is not a command.
  const Case cases[] = {
      {{"frobnicate"}, "tessaly-automation: unknown command frobnicate", "Try 'tessaly-automation help'."},
      {{"open"}, "tessaly-automation: usage: tessaly-automation open QUIZ [--title TITLE] [--save OUT] [--json]",
       "Try 'tessaly-automation help open'."},
      {{"open", "a.quiz", "b.quiz"}, "tessaly-automation: usage: tessaly-automation open QUIZ [--title TITLE] [--save OUT] [--json]",
       "Try 'tessaly-automation help open'."},
      {{"open", "q.quiz", "--colour"}, "tessaly-automation: unknown option --colour", "Try 'tessaly-automation help open'."},
      {{"settings", "--audio-bitrate", "fast"},
       "tessaly-automation: --audio-bitrate needs a whole number from 0 to 4294967295, not \"fast\"",
       "Try 'tessaly-automation help settings'."},
      {{"settings", "--image-compression-type", "gif"},
       "tessaly-automation: --image-compression-type is png, jpeg or smart, not \"gif\"",
       "Try 'tessaly-automation help settings'."},
      {{"new", "q.quiz", "--quiz-type", "exam"}, "tessaly-automation: --quiz-type is graded or survey, not \"exam\"",
       "Try 'tessaly-automation help new'."},
      {{"save-core-module", "A", "out.swf"}, "tessaly-automation: save-core-module needs --swf-version",
       "Try 'tessaly-automation help save-core-module'."},
      {{"help", "frobnicate"}, "tessaly-automation: help takes one command of those it lists",
       "Try 'tessaly-automation help'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ProgramResult result = RunCommand(c.args);
    // Status 2 means the command line itself was rejected; a well-formed call that cannot be
    // carried out gives 1, as the next test checks.
    EXPECT_EQ(result.exitCode, 2);
    // Comparing the whole list of lines also proves that nothing else, such as a bus error, was
    // printed besides the reason and the hint.
    EXPECT_EQ(Lines(result.err), (std::vector<std::string>{c.reason, c.hint}));
    EXPECT_EQ(result.out, "");
  }
  // No command at all: the usage on the error stream.
  const ProgramResult none = RunCommand({});
  // There is no reason line in this case, so only the start of the text is compared.
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.err.rfind("usage: tessaly-automation", 0), 0u);
}

TEST(AutomationCommandHelp, ACallThatCannotBeMadeIsOneLineAndStatusOne)
{
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // These calls parse correctly and fail on a value. Since RunCommand provides no reachable bus,
  // getting these messages shows that the client checks the paths and reads the init code file
  // before it reports any trouble with the bus.
  const Case cases[] = {
      {{"open", ""}, "tessaly-automation: an empty path names no file"},
      {{"generate-as2", "q.quiz", ""}, "tessaly-automation: an empty path names no file"},
      {{"generate-as3", "/q.quiz", "/o.swf", "--init-code-file", "/nonexistent/init.as"},
       "tessaly-automation: cannot read /nonexistent/init.as"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ProgramResult result = RunCommand(c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.line + "\n");
  }
  // Without a bus the bus's own error, on one line.
  const ProgramResult noBus = RunCommand({"skins"});
  EXPECT_EQ(noBus.exitCode, 1);
  // The wording comes from below the client and is not fixed here; only the single line and the
  // program's prefix are required.
  ASSERT_EQ(Lines(noBus.err).size(), 1u) << noBus.err;
  EXPECT_EQ(noBus.err.rfind("tessaly-automation: ", 0), 0u) << noBus.err;
}

}  // namespace
