// The command line of one command, the paths it makes absolute, and the JSON it prints.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <testsupport/scratch_folder.h>

#include "arguments.h"
#include "json.h"

namespace {

namespace fs = std::filesystem;
using automation_client::Arguments;
using automation_client::CallFailure;
using automation_client::OptionSpec;
using automation_client::UsageError;

// Feeds tables of literal inputs to the option parser, the path helper and the text and JSON
// builders, and compares the results with exact text. The parser tests share this one table: an
// option's name, whether it takes a value, and its aliases. Refusals are expected as exceptions,
// UsageError from the parser and CallFailure from the path helper, and an ADD_FAILURE right after
// the call catches a case that was accepted. The path tests change the current folder of the whole
// process and set it back at their end.
const std::vector<OptionSpec> kSpecs = {
    {"title", true, {}}, {"frame-rate", true, {"fps"}}, {"json", false, {}}, {"auto-size", false, {"autosize"}}};

TEST(CommandArguments, OptionsInTheirLongFormsAndAliases)
{
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> positional;
    // Keyed by the option's main name, not the alias that was typed. A flag without a value is
    // expected with an empty one, so --autosize gives {"auto-size", ""}.
    std::map<std::string, std::string> values;
  };
  const Case cases[] = {
      {{"quiz.quiz", "--title", "Week 3"}, {"quiz.quiz"}, {{"title", "Week 3"}}},
      {{"--title=Week 3", "quiz.quiz"}, {"quiz.quiz"}, {{"title", "Week 3"}}},
      // A value may start with dashes; it follows its option.
      {{"--title", "--json", "q"}, {"q"}, {{"title", "--json"}}},
      {{"--fps", "30", "--autosize"}, {}, {{"frame-rate", "30"}, {"auto-size", ""}}},
      {{"--json", "--", "--title", "-"}, {"--title", "-"}, {{"json", ""}}},
      {{"-"}, {"-"}, {}},
      {{"--title="}, {}, {{"title", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // The constructor does the parsing. For {"--json", "--", "--title", "-"} it takes json as a
    // flag, stops looking for options at "--", and keeps "--title" and "-" as positional.
    const Arguments args(c.args, kSpecs);
    EXPECT_EQ(args.Positional(), c.positional);
    for (const auto& [name, value] : c.values) {
      // Fatal, so that Value is not asked for an option that is absent.
      ASSERT_TRUE(args.Has(name)) << name;
      EXPECT_EQ(args.Value(name), value);
    }
    // The other direction: an option that was not given must be absent. It matters for {"--title",
    // "--json", "q"}, where json must stay unset because its text was used up as the title.
    for (const char* name : {"title", "frame-rate", "json", "auto-size"})
      EXPECT_EQ(args.Has(name), c.values.count(name) != 0) << name;
    EXPECT_FALSE(args.Help());
  }
  // Help is recognised although kSpecs does not list it, and also after a positional argument.
  EXPECT_TRUE(Arguments({"q", "--help"}, kSpecs).Help());
  EXPECT_TRUE(Arguments({"-h"}, kSpecs).Help());
}

TEST(CommandArguments, AWrongCommandLineSaysWhat)
{
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--colour", "red"}, "unknown option --colour"},
      {{"-x"}, "unknown option -x"},
      {{"q", "--title"}, "--title needs a value"},
      {{"--json=yes"}, "--json takes no value"},
  };
  for (const auto& [args, text] : cases) {
    try {
      // Only the construction counts here; the object is not used afterwards.
      Arguments parsed(args, kSpecs);
      ADD_FAILURE() << "accepted " << testing::PrintToString(args);
    } catch (const UsageError& error) {
      EXPECT_EQ(error.text, text);
    }
  }
}

TEST(CommandArguments, NumbersAreWholeAndFitThirtyTwoBits)
{
  // No number means the text must be refused. 4294967295 is the largest value of 32 bits, and one
  // more must fail instead of wrapping to 0. "-1" and " 7" are here because the C conversion
  // functions would take both.
  const std::pair<std::string, std::optional<std::uint32_t>> cases[] = {
      {"0", 0u},         {"30", 30u},        {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
      {"-1", std::nullopt}, {"12fps", std::nullopt}, {"", std::nullopt},        {" 7", std::nullopt},
  };
  for (const auto& [text, number] : cases) {
    SCOPED_TRACE(text);
    // Outside the try block on purpose: a bad number is still a good command line, as the value
    // stays text until Number is called. "-1" is therefore taken as the value of --fps, not as an
    // option.
    const Arguments args({"--fps", text}, kSpecs);
    if (number) {
      EXPECT_EQ(args.Number("frame-rate"), *number);
      continue;
    }
    try {
      args.Number("frame-rate");
      ADD_FAILURE() << "took it";
    } catch (const UsageError& error) {
      // The message names the main option even though the alias was typed. Only this part of the
      // text is pinned.
      EXPECT_NE(error.text.find("--frame-rate needs a whole number"), std::string::npos) << error.text;
    }
  }
}

TEST(CommandPaths, RelativePathsAreMadeAbsoluteAgainstTheCurrentFolder)
{
  const testsupport::ScratchFolder scratch;
  const fs::path before = fs::current_path();
  fs::current_path(scratch.path());
  // The test creates no folder "a", so "./a/../quiz.quiz" has to be shortened as text, without
  // looking at the disk.
  const std::pair<std::string, std::string> cases[] = {
      {"quiz.quiz", (scratch.path() / "quiz.quiz").string()},
      {"./a/../quiz.quiz", (scratch.path() / "quiz.quiz").string()},
      {"/abs/./q.quiz", "/abs/q.quiz"},
  };
  for (const auto& [path, absolute] : cases) EXPECT_EQ(automation_client::Absolute(path), absolute);
  // The current folder belongs to the process, so later tests would otherwise start in the scratch
  // folder.
  fs::current_path(before);
}

TEST(CommandPaths, AnEmptyPathOrAGoneFolderIsAFailureWithItsReason)
{
  try {
    automation_client::Absolute("");
    ADD_FAILURE() << "an empty path was made absolute";
  } catch (const CallFailure& failure) {
    EXPECT_EQ(failure.text, "an empty path names no file");
  }
  // Read while the folder still exists; once the current folder is removed, this call itself would
  // throw.
  const fs::path before = fs::current_path();
  fs::path gone;
  {
    const testsupport::ScratchFolder scratch;
    gone = scratch.path() / "gone";
    fs::create_directories(gone);
    // Enter first, then remove: Linux lets a process stay in a folder that was deleted, and from
    // then on asking for the current folder fails.
    fs::current_path(gone);
    fs::remove(gone);
    try {
      automation_client::Absolute("quiz.quiz");
      ADD_FAILURE() << "made absolute in a folder that is gone";
    } catch (const CallFailure& failure) {
      // Searching backwards from position 0 tests for a prefix, which leaves the system's own
      // reason after it open.
      EXPECT_EQ(failure.text.rfind("cannot make quiz.quiz absolute: the current folder is gone", 0), 0u) << failure.text;
    }
    // An absolute path needs no current folder.
    EXPECT_EQ(automation_client::Absolute("/q/quiz.quiz"), "/q/quiz.quiz");
    // Done inside the block, before the scratch folder goes out of scope.
    fs::current_path(before);
  }
}

TEST(CommandOutput, OneLineWhateverTheTextHolds)
{
  // A line break becomes one blank: "\r\n" does not give two, a break at the end gives none, and a
  // blank already standing before the break is not doubled.
  const std::pair<std::string, std::string> cases[] = {
      {"Error during Swf generation. Xml file name: /t/x.xml\r\nError description: no", 
       "Error during Swf generation. Xml file name: /t/x.xml Error description: no"},
      {"a\nb\n", "a b"},
      {"one line", "one line"},
      {"ends with a blank \nthen", "ends with a blank then"},
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(automation_client::OneLine(text), line);
}

TEST(CommandOutput, JsonStringsAreEscaped)
{
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"tab\tline\nend\r", "\"tab\\tline\\nend\\r\""},
      {std::string("bell\x07", 5), "\"bell\\u0007\""},
      // UTF-8 passes as it is.
      {"Pr\xC3\xBC" "fung", "\"Pr\xC3\xBC" "fung\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(automation_client::JsonString(text), json);
  // Members come out in the order of the calls. Raw inserts text that is already JSON without
  // quoting it, which is how one object is nested in another.
  EXPECT_EQ(automation_client::JsonObject()
                .String("id", "A")
                .Number("width", 720)
                .Truth("autoSize", false)
                .Null("skin")
                .Raw("plugins", automation_client::JsonObject().Truth("showPreloader", true).Text())
                .Text(),
            "{\"id\": \"A\", \"width\": 720, \"autoSize\": false, \"skin\": null, \"plugins\": {\"showPreloader\": true}}");
  EXPECT_EQ(automation_client::JsonArray({}), "[]");
  // The elements are finished JSON texts as well: "1" comes out as the number 1, not as a string.
  EXPECT_EQ(automation_client::JsonArray({"1", "{}"}), "[1, {}]");
}

}  // namespace
