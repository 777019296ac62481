// The LMS connector plug-in in LMS packages: a quiz movie wrapped as an LMS publish wraps it
// (the connector shown and started by the publish's own start code), packaged by the real
// package builders, opened in headless Chromium inside a recording fake LMS
// (outside/player/tests/lms_run.py), and played by a learner whose clicks land where the test
// build of the core reports its controls.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <kmtutils/unicode.h>
#include <libLumbrel/quiz_resource_source_code_generator.h>
#include <libscorm/lms_settings.h>
#include <libscorm/scorm_builder_factory.h>
#include <libscorm/scorm_settings.h>

#include <xerces_platform/initializer.h>

#include "movie_compiler.h"
#include "quiz_movie.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testsupport::ScratchFolder;

// Gives the reason why the web player cannot run here, or an empty string when it can. Each test
// below asks this first and skips with the reason, so a machine without the player reports skipped
// tests and not failed ones.
std::string Unavailable() { return testsupport::WebPlayerUnavailable(PLAYER_RUFFLE); }

// Three graded slides, 60 points, 50 percent to pass.
const char* const kQuiz =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Rivers\" type=\"graded\">"
    "<settings><quiz><passingScore value=\"50\" unit=\"percent\"/></quiz></settings><questions>"
    "<trueFalseQuestion id=\"tf\" points=\"10\"><direction>The Danube flows through Vienna.</direction>"
    "<answers correctAnswerIndex=\"0\"><answer>True</answer><answer>False</answer></answers></trueFalseQuestion>"
    "<multipleChoiceQuestion id=\"mc\" points=\"20\"><direction>Which river flows through Paris?</direction>"
    "<answers correctAnswerIndex=\"1\"><answer>Rhine</answer><answer>Seine</answer><answer>Elbe</answer></answers>"
    "</multipleChoiceQuestion>"
    "<multipleResponseQuestion id=\"mr\" points=\"30\"><direction>Which flow into the North Sea?</direction><answers>"
    "<answer correct=\"true\">Rhine</answer><answer correct=\"false\">Po</answer><answer correct=\"true\">Elbe</answer>"
    "</answers></multipleResponseQuestion></questions></quiz>";

// Binary mode keeps the line endings as they are in the file. A file that cannot be opened gives
// an empty string and no error, so a wrong path shows up later, in what is built from the text.
std::string ReadText(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the description into the folder and compiles it with that folder as the base for its src
// names. The files a description refers to must therefore be in the folder before this call. The
// Xerces initializer is a local object so that it lives for the whole compilation.
velloc::Bytes Compile(const ScratchFolder& folder, const std::string& name, const std::string& description)
{
  const fs::path path = folder.write(name, description);
  const xerces_platform::CInitializer xerces;
  return velloc::CompileDescriptionFile(path.string(), folder.path().string(), velloc::ReadOptions{});
}

std::string Text(const velloc::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Replaces every occurrence of each field, one field after another in the map's key order. The
// search goes on behind the inserted value, so a value that contains its own field is not expanded
// again and the loop ends: a field found at 10 and replaced by "720" is next looked for from 13.
// An empty value works too, as the text gets shorter by the field.
std::string Replace(std::string text, const std::map<std::string, std::string>& fields)
{
  for (const auto& [field, value] : fields)
    for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
      text.replace(at, field.size(), value);
  return text;
}

// The opening tag shared by the quiz movie and the wrapper around it; whoever uses it must append
// the closing tag. The size and frame rate are repeated in the start code's fields and in the
// package settings below, so a change here has to be made there as well.
const char* const kMovie = "<movie frameRate=\"24.000000\" width=\"720\" height=\"540\" compressed=\"1\" saveObjectsFirst=\"0\" "
                           "bgColor=\"#ffffff\" useNetwork=\"0\" SWFVersion=\"8\">";

// The quiz movie of a publish: the core and the quiz's resource movie with its report
// template, and the publish's start code; for an LMS publish the connector is shown first
// and started in the start code's place for plug-ins.
fs::path BuildQuizMovie(const ScratchFolder& folder, const std::string& quizXml, const std::string& reportTemplate,
                        bool connector, const std::string& objects = "")
{
  // One generator makes both scripts of the quiz movie: the quiz's own code and the code of its
  // report template. Text goes in as wide strings and is written back as UTF-8. An empty template
  // is allowed: the report case DefaultTemplateNotSent passes one and still expects a full report.
  libLumbrel::CQuizResourceSourceCodeGenerator generator;
  const auto main = generator.GenerateSource(kmtutils::DecodeUtf8(quizXml), L"");
  folder.write("reportTemplate1.as",
               kmtutils::EncodeUtf8(generator.GenerateReportTemplateCode(kmtutils::DecodeUtf8(reportTemplate))));
  folder.write("quizcode.as", kmtutils::EncodeUtf8(main->GetFrameScripts().at(0)));
  // Both scripts have to be on disk by now, because the description names them by src. The report
  // template's code is listed before the quiz's code. The objects, such as pictures, go in ahead
  // of the layers, and the frame exports them so that the quiz can find them by name.
  folder.write("quiz.swf", Text(Compile(folder, "quizmovie.xml",
                                        std::string(kMovie) + objects + "<layers><layer><frame index=\"0\">" +
                                        player_test::ExportsOf(objects) + "<actions>"
                                        "<actionScript id=\"report\" src=\"reportTemplate1.as\"/>"
                                        "<actionScript id=\"code\" src=\"quizcode.as\"/></actions></frame></layer></layers></movie>")));
  // copy_file throws when the target already exists, so a folder can take one build only. This is
  // why the tests make a new ScratchFolder for each case, also inside a loop. The core is the test
  // build, which reports where its controls are; the skin is the ordinary module.
  fs::copy_file(PLAYER_TEST_CORE, folder.path() / "core.swf");
  fs::copy_file(fs::path(PLAYER_MODULES) / "skin.swf", folder.path() / "skin.swf");
  fs::copy_file(PLAYER_CONNECTOR, folder.path() / "connector.swf");
  // The names filled in here must match the ids shown by the wrapper below: res1 for the quiz,
  // core1 for the core and lms1 for the connector. The line put in front gives g_initialization a
  // value only when nothing has set it before.
  folder.write("init.as", "if (g_initialization == undefined) g_initialization = true;\n" +
                              Replace(ReadText(PLAYER_INIT_TEMPLATE),
                                      {{"{SHOW_RES_ID}", "res1"},
                                       {"{SHOW_CORE_ID}", "core1"},
                                       {"{SHOW_PARENT_ID}", "this"},
                                       {"{WIDTH}", "720"},
                                       {"{HEIGHT}", "540"},
                                       {"{QUIZ_ID}", "5E0C1A2B-0000-4000-8000-000000000002"},
                                       {"{FRAME_RATE}", "24"},
                                       {"{PLUGINS}", connector ? "this.lms1.initialize(g_quizAPI);" : ""}}));
  // The single frame shows the connector, the core and the quiz and then runs init.as, and
  // actionStop keeps the movie on that frame. Without a connector two things drop out together:
  // the show of lms1 here and the call on this.lms1 in the start code. Dropping just one of them
  // would leave either an idle connector or a call on a clip that is not there.
  const velloc::Bytes wrapper = Compile(
      folder, "wrapper.xml",
      std::string(kMovie) + "<objects><sprite id=\"connector\" src=\"connector.swf\"/><sprite id=\"core\" src=\"core.swf\"/>"
      "<sprite id=\"res\" src=\"quiz.swf\"/><sprite id=\"skin\" src=\"skin.swf\"/></objects><layers><layer>"
      "<frame index=\"0\"><export objectId=\"skin\"/>" + std::string(connector ? "<show id=\"lms1\" objectId=\"connector\"/>" : "") +
      "<show id=\"core1\" objectId=\"core\"/><show id=\"res1\" objectId=\"res\"/><actions>"
      "<actionScript id=\"init\" src=\"init.as\"/><actionStop/></actions></frame></layer></layers></movie>");
  // The compiled wrapper goes into the same folder under a name that no other piece uses. Its path
  // is what the package settings and the report tests take as the movie.
  return folder.write("published.swf", Text(wrapper));
}

// The movie packaged by the program's package builder for the LMS version and report options.
fs::path BuildPackage(const ScratchFolder& folder, std::int32_t version, std::uint32_t reportOptions,
                      const std::string& quiz = kQuiz, bool graded = true, const std::string& objects = "")
{
  // A packaged movie is built with the connector and with an empty report template, so a test that
  // needs its own template has to call BuildQuizMovie directly, as PlayerReport does.
  const fs::path movie = BuildQuizMovie(folder, quiz, "", true, objects);
  auto lms = std::make_shared<libscorm::CLmsSettings>();
  // The version picks the kind of package that CreateScormBuilder makes below: the tests pass
  // SCORM 1.2, SCORM 2004 or AICC. The edition is set for all three alike.
  lms->SetLmsVersion(version);
  lms->SetScormEdition(2);
  lms->SetCourseTitle(L"Rivers");
  lms->SetLessonTitle(L"Rivers");
  lms->SetReportOptions(reportOptions);
  libscorm::CScormSettings settings;
  settings.SetLmsSettings(lms);
  settings.SetQuizPackage(true);
  settings.SetGraded(graded);
  settings.SetWidth(720);
  settings.SetHeight(540);
  settings.SetOutputFolder((folder.path() / "package").wstring());
  settings.GetMovieFiles().SetMoviePath(movie.wstring());
  const auto builder = libscorm::CreateScormBuilder(settings);
  // EXPECT is used because ASSERT macros return without a value and cannot stand in a function
  // that returns one. A failed build is therefore recorded here with the builder's error text, and
  // the path is returned all the same.
  EXPECT_TRUE(builder->Build()) << kmtutils::EncodeUtf8(builder->GetErrorText());
  return folder.path() / "package";
}

// Runs the fake LMS script on the package and reads its output as JSON; the tests look into its
// steps, calls, posts and traces. When the script fails, the failure is recorded and an empty
// object returned, so run.value("steps", 0) yields 0 and a test that asserts on the step count
// stops there, before it reaches for entries that do not exist.
Json OpenInLms(const fs::path& package, const std::vector<std::string>& options)
{
  // The fixed arguments come first: the script, the player's runner, the player itself and the
  // package or movie to open. The options of the test follow them.
  std::vector<std::string> argv{"/usr/bin/python3", PLAYER_LMS_RUN, PLAYER_RUFFLE_RUN, PLAYER_RUFFLE, package.string()};
  argv.insert(argv.end(), options.begin(), options.end());
  std::string output;
  const int code = testsupport::RunProgram(argv, &output);
  EXPECT_EQ(code, 0) << output;
  if (code != 0) return Json::object();
  return Json::parse(output);
}

// Each step clicks a control by its name, or with "name=text" clicks a field and types the text.
std::vector<std::string> Press(const std::vector<std::string>& names)
{
  std::vector<std::string> options;
  // The presence of "=" decides: "start" becomes --press start and "answer=Lyon" becomes --type
  // answer=Lyon. A click at a point, such as "picture+30,30", has no "=" and is a press.
  for (const std::string& name : names)
    options.insert(options.end(), {name.find('=') != std::string::npos ? "--type" : "--press", name});
  return options;
}

// The passing learner: the true/false right, the multiple choice wrong, the multiple
// response right: 40 of 60 points, passed at 50 percent. The failing one gets all wrong.
const std::vector<std::string> kPassing{"start", "choice1", "submit", "next", "choice1", "submit", "next",
                                        "choice1", "choice3", "submit", "next"};
// All three answers are wrong: False for the Danube, Elbe for Paris, and Po alone for the North
// Sea. The score is 0 of 60. There are 10 steps here against 11 for the passing learner, who ticks
// two rivers on the last slide.
const std::vector<std::string> kFailing{"start", "choice2", "submit", "next", "choice3", "submit", "next",
                                        "choice2", "submit", "next"};

// The values set, in order, by name (the last value wins).
std::map<std::string, std::string> SetValues(const Json& calls)
{
  std::map<std::string, std::string> values;
  // SCORM 2004 names the call SetValue and SCORM 1.2 LMSSetValue, so one function serves both. An
  // argument that is not a string is turned into its JSON text, which lets a number 40 be compared
  // with the expected "40".
  for (const Json& c : calls)
    if (c["call"] == "SetValue" || c["call"] == "LMSSetValue")
      values[c["args"][0]] = c["args"][1].is_string() ? c["args"][1].get<std::string>() : c["args"][1].dump();
  return values;
}

// Initialize first, Commit and Terminate last, and no call the LMS refused.
void ExpectCleanSession(const Json& calls, const std::string& init, const std::string& commit, const std::string& finish)
{
  // At least three calls are needed for the look at the last but one below. A failed ASSERT leaves
  // this helper only and the calling test goes on, so callers check for themselves what they read
  // next.
  ASSERT_GE(calls.size(), 3u) << calls.dump();
  EXPECT_EQ(calls.front()["call"], init);
  EXPECT_EQ(calls.back()["call"], finish) << calls.dump();
  // The commit stands directly before the finishing call, so a value set after the commit fails
  // here.
  EXPECT_EQ(calls[calls.size() - 2]["call"], commit) << calls.dump();
  for (const Json& c : calls) {
    // Both are compared as strings, as the SCORM API returns strings: "0" is its code for no error
    // and "false" its answer for a refused call.
    EXPECT_EQ(c["error"], "0") << c.dump();
    EXPECT_NE(c["result"], "false") << c.dump();
  }
}

// One run of the quiz and what the LMS should hold after it. The expected values are a selection:
// a value that is set but listed in neither member goes unchecked. The learner points at one of
// the step lists above, which live as long as the program.
struct ScormCase {
  // Becomes part of the test's name, so it must be unique in its table and made of letters and
  // digits.
  const char* name;
  std::int32_t version;
  std::uint32_t reportOptions;
  const std::vector<std::string>* learner;
  std::map<std::string, std::string> expected;  // values the LMS holds at the end
  std::vector<std::string> absent;              // values never set
};

// SCORM 1.2 writes a time span as hours, minutes and seconds with colons, with two to four digits
// for the hours; SCORM 2004 uses an ISO 8601 duration. A run of 65 seconds would be 0000:01:05 in
// the first form and PT0H1M5S in the second.
const char* SessionTimeForm(std::int32_t version)
{
  return version == libscorm::kLmsScorm12 ? "^[0-9]{2,4}:[0-9]{2}:[0-9]{2}$" : "^PT[0-9]+H[0-9]+M[0-9]+S$";
}

class LmsPackage : public testing::TestWithParam<ScormCase> {};

TEST_P(LmsPackage, ReportsTheLearnersRunAsTheSettingsAsk)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  const ScormCase& c = GetParam();
  ScratchFolder folder;
  const fs::path package = BuildPackage(folder, c.version, c.reportOptions);
  // The two SCORM versions use different names for the API calls and for most values, so this flag
  // picks the right set throughout the test.
  const bool v12 = c.version == libscorm::kLmsScorm12;
  std::vector<std::string> options = Press(*c.learner);
  // The run is followed to "result text", the start of the trace line the player writes when it
  // shows the result, so the whole quiz is played. The preset puts the learner's name and id into
  // the LMS beforehand, under the names of the version in use.
  options.insert(options.end(), {"--until", "result text", "--preset",
                                 v12 ? R"({"cmi.core.student_name": "Doe, Jane", "cmi.core.student_id": "s-17"})"
                                     : R"({"cmi.learner_name": "Doe, Jane", "cmi.learner_id": "s-17"})"});
  const Json run = OpenInLms(package, options);
  // The step count must equal the learner's list, 11 for the passing and 10 for the failing one. A
  // click that found no control would otherwise surface further down as a puzzling wrong score.
  ASSERT_EQ(run.value("steps", 0), static_cast<int>(c.learner->size())) << run.dump();
  const Json& calls = run["calls"];
  if (v12) ExpectCleanSession(calls, "LMSInitialize", "LMSCommit", "LMSFinish");
  else ExpectCleanSession(calls, "Initialize", "Commit", "Terminate");

  // The learner's name was read before anything was set.
  ASSERT_GE(calls.size(), 2u);
  // Index 1 is the call right after the initialization, so the name has to be the first thing the
  // connector asks for.
  EXPECT_EQ(calls[1]["call"], v12 ? "LMSGetValue" : "GetValue");
  EXPECT_EQ(calls[1]["args"][0], v12 ? "cmi.core.student_name" : "cmi.learner_name");
  EXPECT_EQ(calls[1]["result"], "Doe, Jane");

  const auto values = SetValues(calls);
  // For the passing learner the numbers come from 10 + 0 + 30 = 40 points out of 10 + 20 + 30 =
  // 60. SCORM 2004 also gets the scaled score, 40 / 60 rounded to four places, 0.6667.
  for (const auto& [name, value] : c.expected) {
    ASSERT_TRUE(values.count(name)) << name << " never set: " << calls.dump();
    EXPECT_EQ(values.at(name), value) << name;
  }
  for (const std::string& name : c.absent) EXPECT_EQ(values.count(name), 0u) << name;
  const std::string timeName = v12 ? "cmi.core.session_time" : "cmi.session_time";
  // The time depends on how long the run took, so its form is checked and not its value. The
  // ASSERT keeps at() on the next line from throwing when the time was not set.
  ASSERT_TRUE(values.count(timeName));
  EXPECT_TRUE(std::regex_match(values.at(timeName), std::regex(SessionTimeForm(c.version)))) << values.at(timeName);
  // One interaction per answer and no more.
  EXPECT_EQ(values.count("cmi.interactions.2.id"), 1u);
  // Interactions are numbered from 0, so three slides fill 0 to 2. An entry at 3 would mean that
  // an answer was recorded a second time under a new number.
  EXPECT_EQ(values.count("cmi.interactions.3.id"), 0u);
}

// Report options: 2 reports success as passed (else completed), 1 failure as failed (else
// incomplete). The interactions of the passing learner: the true/false right, the multiple
// choice wrong (choice 1), the multiple response right (choices 1 and 3).
const ScormCase kScormCases[] = {
    {"Scorm12PassedFailedOnAPass", libscorm::kLmsScorm12, 3, &kPassing,
     {{"cmi.core.lesson_status", "passed"}, {"cmi.core.score.raw", "40"}, {"cmi.core.score.min", "0"},
      {"cmi.core.score.max", "60"}, {"cmi.core.exit", ""}, {"cmi.interactions.0.id", "tf"},
      {"cmi.interactions.0.type", "true-false"}, {"cmi.interactions.0.student_response", "t"},
      {"cmi.interactions.0.result", "correct"}, {"cmi.interactions.1.student_response", "1"},
      {"cmi.interactions.1.result", "wrong"}, {"cmi.interactions.2.type", "choice"},
      {"cmi.interactions.2.student_response", "1,3"}, {"cmi.interactions.2.weighting", "30"}},
     {}},
    {"Scorm12PassedFailedOnAFailure", libscorm::kLmsScorm12, 3, &kFailing,
     {{"cmi.core.lesson_status", "failed"}, {"cmi.core.score.raw", "0"}, {"cmi.core.score.max", "60"}}, {}},
    {"Scorm12CompletedIncompleteOnAPass", libscorm::kLmsScorm12, 0, &kPassing,
     {{"cmi.core.lesson_status", "completed"}, {"cmi.core.score.raw", "40"}}, {}},
    {"Scorm12CompletedIncompleteOnAFailure", libscorm::kLmsScorm12, 0, &kFailing,
     {{"cmi.core.lesson_status", "incomplete"}, {"cmi.core.score.raw", "0"}}, {}},
    {"Scorm2004PassedFailedOnAPass", libscorm::kLmsScorm2004, 3, &kPassing,
     {{"cmi.completion_status", "completed"}, {"cmi.success_status", "passed"}, {"cmi.score.raw", "40"},
      {"cmi.score.min", "0"}, {"cmi.score.max", "60"}, {"cmi.score.scaled", "0.6667"}, {"cmi.exit", "normal"},
      {"cmi.interactions.0.learner_response", "true"}, {"cmi.interactions.1.result", "incorrect"},
      {"cmi.interactions.2.learner_response", "1[,]3"}, {"cmi.interactions.2.description", "Which flow into the North Sea?"}},
     {}},
    {"Scorm2004PassedFailedOnAFailure", libscorm::kLmsScorm2004, 3, &kFailing,
     {{"cmi.completion_status", "completed"}, {"cmi.success_status", "failed"}, {"cmi.score.raw", "0"},
      {"cmi.score.scaled", "0"}},
     {}},
    {"Scorm2004CompletedIncompleteOnAPass", libscorm::kLmsScorm2004, 0, &kPassing,
     {{"cmi.completion_status", "completed"}, {"cmi.score.raw", "40"}}, {"cmi.success_status"}},
    {"Scorm2004CompletedIncompleteOnAFailure", libscorm::kLmsScorm2004, 0, &kFailing,
     {{"cmi.completion_status", "incomplete"}, {"cmi.score.raw", "0"}}, {"cmi.success_status"}},
    // Success reported, failure not: a failing learner is incomplete, and no success status.
    {"Scorm2004PassedIncompleteOnAFailure", libscorm::kLmsScorm2004, 2, &kFailing,
     {{"cmi.completion_status", "incomplete"}}, {"cmi.success_status"}},
};

// The case's own name replaces the running number in the test's name, so a failing run can be told
// by its version, report options and outcome.
INSTANTIATE_TEST_SUITE_P(Scorm, LmsPackage, testing::ValuesIn(kScormCases),
                         [](const testing::TestParamInfo<ScormCase>& info) { return std::string(info.param.name); });

// The rows of an AICC interactions file (the "aicc_data" of PutInteractions): each a map from
// the header's column names to the quoted values.
std::vector<std::map<std::string, std::string>> InteractionRows(const std::string& data)
{
  // Splits one line into its values. It expects fields in double quotes, or empty ones between
  // commas. A doubled quote inside a field stands for one quote character, so "say ""hi""" is read
  // as say "hi", and a comma inside the quotes belongs to the value: "1,3" is one field.
  const auto fields = [](const std::string& line) {
    std::vector<std::string> values;
    std::size_t at = 0;
    while (at < line.size()) {
      std::string value;
      if (line[at] == '"') {
        for (++at; at < line.size(); ++at) {
          // The order of the three branches matters. A quote followed by another one is tested
          // first and adds a single quote while skipping its twin; any other quote ends the field;
          // the rest is plain text.
          if (line[at] == '"' && at + 1 < line.size() && line[at + 1] == '"') value += line[++at];
          else if (line[at] == '"') break;
          else value += line[at];
        }
        // Steps over the closing quote, so that the comma behind it is seen next.
        ++at;
      }
      values.push_back(value);
      if (at < line.size() && line[at] == ',') ++at;
    }
    return values;
  };
  std::vector<std::string> lines;
  // Lines end in CR LF. A last line without that ending is still taken, up to the end of the data,
  // and empty lines are dropped, so a trailing CR LF makes no extra row.
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t end = data.find("\r\n", at);
    const std::string line = data.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty()) lines.push_back(line);
    at = end == std::string::npos ? data.size() : end + 2;
  }
  std::vector<std::map<std::string, std::string>> rows;
  if (lines.empty()) return rows;
  // The first line names the columns. Data without any line has returned before this, so lines[0]
  // exists.
  const std::vector<std::string> header = fields(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> values = fields(lines[i]);
    std::map<std::string, std::string> row;
    // Stops at the shorter of the two, so a row with missing fields lacks those columns in its
    // map. The tests read the columns with at(), which throws for such a column and does not pass
    // it off as empty.
    for (std::size_t c = 0; c < header.size() && c < values.size(); ++c) row[header[c]] = values[c];
    rows.push_back(row);
  }
  return rows;
}

// The interactions an AICC run sent, each once, in one or more PutInteractions posts.
std::vector<std::map<std::string, std::string>> SentInteractions(const Json& posts)
{
  // Gathers the rows of all PutInteractions posts in the order they were sent, whether one post
  // carries every answer or each has its own. Posts of other commands are passed over.
  std::vector<std::map<std::string, std::string>> rows;
  for (const Json& post : posts) {
    if (post["command"] != "PutInteractions") continue;
    const std::string data = post["aicc_data"];
    // rfind with position 0 can match at the very start only, so this asks whether the data begins
    // with the full header line, including its CR LF. Because it is checked for each post, a later
    // post without its own header is reported as well.
    EXPECT_EQ(data.rfind("\"course_id\",\"student_id\",\"lesson_id\",\"date\",\"time\",\"interaction_id\",\"objective_id\","
                         "\"type_interaction\",\"correct_response\",\"student_response\",\"result\",\"weighting\",\"latency\"\r\n",
                         0),
              0u)
        << data;
    for (const auto& row : InteractionRows(data)) rows.push_back(row);
  }
  return rows;
}

// An AICC package posts its commands to the LMS's HACP address: GetParam first, the learner's
// answers by PutInteractions, PutParam with the [Core] block (lesson status and score) and
// ExitAU last.
TEST(LmsPackageAicc, PostsTheScoreAndStatusInTheCoreBlock)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  // Each answer as the interactions file has it: id, type, response, result, weighting.
  using Rows = std::vector<std::vector<std::string>>;
  // Among the columns, the result turns with the learner's answers while the weighting does not:
  // it is the question's points, so the wrong answer to "mc" still carries 20. The multiple
  // response joins its choices with a comma, "1,3".
  const Rows passingRows{{"tf", "T", "t", "C", "10"}, {"mc", "C", "1", "W", "20"}, {"mr", "C", "1,3", "C", "30"}};
  const Rows failingRows{{"tf", "T", "f", "W", "10"}, {"mc", "C", "3", "W", "20"}, {"mr", "C", "2", "W", "30"}};
  // The second and third case have the same learner and the same rows. They differ in the report
  // options alone, which turn the status of a failure from failed into incomplete.
  const struct Case {
    const char* name;
    std::uint32_t reportOptions;
    const std::vector<std::string>* learner;
    const char* status;
    const char* score;
    const Rows* rows;
  } cases[] = {{"passed", 3, &kPassing, "passed", "40", &passingRows},
               {"failed", 3, &kFailing, "failed", "0", &failingRows},
               {"incomplete", 0, &kFailing, "incomplete", "0", &failingRows}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, since the build cannot write over the files of the one before.
    ScratchFolder folder;
    const fs::path package = BuildPackage(folder, libscorm::kLmsAicc, c.reportOptions);
    std::vector<std::string> options = Press(*c.learner);
    options.insert(options.end(), {"--until", "result text", "--preset",
                                   R"({"cmi.core.student_name": "Doe, Jane", "cmi.core.student_id": "s-17"})"});
    const Json run = OpenInLms(package, options);
    ASSERT_EQ(run.value("steps", 0), static_cast<int>(c.learner->size())) << run.dump();
    const Json& posts = run["posts"];
    // GetParam, PutParam and ExitAU make three posts at the least, and the last but one is read
    // below.
    ASSERT_GE(posts.size(), 3u) << posts.dump();
    EXPECT_EQ(posts.front()["command"], "GetParam");
    EXPECT_EQ(posts.back()["command"], "ExitAU");
    for (const Json& post : posts) {
      EXPECT_EQ(post["session_id"], "S1");
      EXPECT_EQ(post["version"], "3.4");
    }
    // The final PutParam stands directly before ExitAU, after which the session is over, so a
    // status posted later would be lost.
    const Json& put = posts[posts.size() - 2];
    EXPECT_EQ(put["command"], "PutParam");
    const std::string data = put["aicc_data"];
    // The block's heading must open the data. This also lets the next two checks begin with a CR
    // LF, as there is a line before the status and the score. They look for the whole line, so
    // Score=400 does not pass for Score=40.
    EXPECT_EQ(data.rfind("[Core]\r\n", 0), 0u) << data;
    EXPECT_NE(data.find(std::string("\r\nLesson_Status=") + c.status + "\r\n"), std::string::npos) << data;
    EXPECT_NE(data.find(std::string("\r\nScore=") + c.score + "\r\n"), std::string::npos) << data;
    EXPECT_TRUE(std::regex_search(data, std::regex("\r\nTime=[0-9]{2}:[0-9]{2}:[0-9]{2}\r\n"))) << data;

    // The answers reached the LMS before the status, each once, for the learner of the session.
    const auto rows = SentInteractions(posts);
    // Picks the five columns with a foreseeable value, in the order of the expected rows, and
    // compares the whole list at once. A missing, repeated or reordered answer fails, not only a
    // wrong one. Date and time are checked for their form alone.
    Rows sent;
    for (const auto& row : rows) {
      sent.push_back({row.at("interaction_id"), row.at("type_interaction"), row.at("student_response"), row.at("result"),
                      row.at("weighting")});
      // The id from the preset, which shows that the connector took the learner from the LMS's
      // answer to GetParam.
      EXPECT_EQ(row.at("student_id"), "s-17");
      EXPECT_EQ(row.at("lesson_id"), "A1");
      EXPECT_TRUE(std::regex_match(row.at("date"), std::regex("[0-9]{4}/[0-9]{2}/[0-9]{2}"))) << row.at("date");
      EXPECT_TRUE(std::regex_match(row.at("time"), std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}"))) << row.at("time");
    }
    EXPECT_EQ(sent, *c.rows) << posts.dump();
    // Starting from posts.size() makes the check fail when there was no PutInteractions post at
    // all: no index of a PutParam can be larger than that. The comparison uses the last PutParam,
    // the one that carries the final status.
    std::size_t firstInteractions = posts.size(), lastParam = 0;
    for (std::size_t i = 0; i < posts.size(); ++i) {
      if (posts[i]["command"] == "PutInteractions") firstInteractions = std::min(firstInteractions, i);
      if (posts[i]["command"] == "PutParam") lastParam = i;
    }
    EXPECT_LT(firstInteractions, lastParam) << posts.dump();
  }
}

// A survey with a slide of each answer's nature, and the learner's answers to it: yes/no "No";
// pick one, its own answer "violet" typed; pick many the first and third; short answer
// "Lyon"; numeric "42.5"; the ranking's first two swapped; matching Morning-Cocoa and
// Evening-Tea; the Likert statements rated "Agree" and "Disagree"; the essay; which word
// "lemonade".
const char* const kSurvey =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Opinions\" type=\"survey\"><questions>"
    "<yesNoQuestion id=\"yn\"><direction>Was it useful?</direction><answers><answer>Yes</answer><answer>No</answer></answers>"
    "</yesNoQuestion>"
    "<pickOneQuestion id=\"colour\"><direction html=\"true\">&lt;b&gt;Colour&lt;/b&gt;?</direction><answers typeInAnswerLabel=\"Which:\">"
    "<answer>Red</answer><answer>Green</answer><answer typeIn=\"true\">Other</answer></answers></pickOneQuestion>"
    "<pickManyQuestion id=\"pets\"><direction>Pets?</direction><answers><answer>Cats</answer><answer>Dogs</answer>"
    "<answer>Birds</answer></answers></pickManyQuestion>"
    "<shortAnswerQuestion id=\"town\"><direction>Town?</direction></shortAnswerQuestion>"
    "<numericSurveyQuestion id=\"age\"><direction>Age?</direction></numericSurveyQuestion>"
    "<rankingQuestion id=\"drinks\"><direction>Rank the drinks.</direction><answers><answer>Tea</answer><answer>Coffee</answer>"
    "<answer>Water</answer></answers></rankingQuestion>"
    "<matchingSurveyQuestion id=\"times\"><direction>When?</direction>"
    "<premises><item id=\"m\"><text>Morning</text></item><item id=\"e\"><text>Evening</text></item></premises>"
    "<responses><item id=\"t\"><text>Tea</text></item><item id=\"c\"><text>Cocoa</text></item></responses>"
    "</matchingSurveyQuestion>"
    "<likertScaleQuestion id=\"pace\"><direction>Rate.</direction><statements><statement>The pace was right</statement>"
    "<statement>The slides were clear</statement></statements><scaleLabels showNumbersOnScale=\"false\"><label>Disagree</label>"
    "<label>Neutral</label><label>Agree</label></scaleLabels></likertScaleQuestion>"
    "<essayQuestion id=\"essay\"><direction>Anything else?</direction></essayQuestion>"
    "<whichWordQuestion id=\"ww\"><direction>Complete.</direction><details><wwStaticText value=\"I drink\"/><wwBlank/>"
    "<wwStaticText value=\"in summer.\"/></details><words><word>tea</word><word>lemonade</word></words></whichWordQuestion>"
    "</questions></quiz>";

// Controls are numbered from 1. "down1" moves the first drink down, "select1" and "option2" give
// the first premise the second response, and "likert1_3" rates statement 1 with label 3. A survey
// slide has no submit, so "next" follows the answer directly. The 28 steps cover ten slides.
const std::vector<std::string> kSurveyLearner{
    "start",       "choice2", "next",    "choice3",   "other=violet", "next",      "choice1", "choice3",
    "next",        "answer=Lyon", "next", "answer=42.5", "next",        "down1",     "next",    "select1",
    "option2",     "select2", "option1", "next",      "likert1_3",    "likert2_1", "next",    "answer=Short and sweet.",
    "next",        "blank1",  "option2", "next"};

// A graded quiz with a survey slide between its questions, both questions answered right.
const char* const kMixed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Mixed\" type=\"graded\">"
    "<settings><quiz><passingScore value=\"50\" unit=\"percent\"/></quiz></settings><questions>"
    "<trueFalseQuestion id=\"tf\" points=\"10\"><direction>The Danube flows through Vienna.</direction>"
    "<answers correctAnswerIndex=\"0\"><answer>True</answer><answer>False</answer></answers></trueFalseQuestion>"
    "<pickOneQuestion id=\"mood\"><direction>How was it?</direction><answers><answer>Easy</answer><answer>Hard</answer>"
    "</answers></pickOneQuestion>"
    "<multipleChoiceQuestion id=\"mc\" points=\"20\"><direction>Which river flows through Paris?</direction>"
    "<answers correctAnswerIndex=\"1\"><answer>Rhine</answer><answer>Seine</answer></answers></multipleChoiceQuestion>"
    "</questions></quiz>";

// The graded slides are submitted and the survey slide between them is not. The two right answers
// give 10 + 20 = 30 points, all there are in this quiz.
const std::vector<std::string> kMixedLearner{"start", "choice1", "submit", "next", "choice2", "next", "choice2", "submit", "next"};

// The graded kinds answered by typing, placing and pointing, all right: a number, two typed
// blanks, two words placed from the bank, two marks on the picture (shown at its own size).
const char* const kTypedKinds =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Typed\" type=\"graded\">"
    "<settings><quiz><passingScore value=\"50\" unit=\"percent\"/></quiz></settings>"
    "<assets><image id=\"img1\" src=\"image_1\" width=\"200\" height=\"100\"/></assets><questions>"
    "<numericQuestion id=\"num\" points=\"10\"><direction>From 10 to 15.</direction><answers>"
    "<between leftHandOperand=\"10\" rightHandOperand=\"15\"/></answers></numericQuestion>"
    "<fillInTheBlankQuestionEx id=\"blanks\" points=\"20\"><direction>Complete.</direction><details>"
    "<text value=\"The\"/><blank><answer>Danube</answer></blank><text value=\"flows through\"/>"
    "<blank><answer>Wien</answer></blank></details></fillInTheBlankQuestionEx>"
    "<wordBankQuestion id=\"bank\" points=\"20\"><direction>Place.</direction><details>"
    "<wbStaticText value=\"Water boils at\"/><wbWord value=\"100\"/><wbStaticText value=\"and freezes at\"/>"
    "<wbWord value=\"0\"/></details><extraWords><word>50</word></extraWords></wordBankQuestion>"
    "<hotspotQuestion id=\"hot\" points=\"20\"><direction>Mark the lakes.</direction>"
    "<hotAreas imageId=\"img1\" imageWidth=\"200\"><rectangle x=\"10\" y=\"10\" width=\"60\" height=\"40\"/>"
    "<oval x=\"100\" y=\"20\" width=\"80\" height=\"60\"/></hotAreas></hotspotQuestion></questions></quiz>";

// The sprite's id is the src of the image in the quiz above, which is how the quiz finds its
// picture, and its size of 200 by 100 is the one the asset declares. The text is placed right
// behind the movie's opening tag, so it brings its own styles and objects elements.
const char* const kLakePicture =
    "<styles><solidFillStyle id=\"lakeFill\" color=\"#3a7bd5\"/></styles><objects>"
    "<rectangle id=\"lakeShape\" fillStyle=\"lakeFill\" x=\"0\" y=\"0\" width=\"200\" height=\"100\"/>"
    "<sprite id=\"image_1\" lockroot=\"0\"><layers><layer><frame index=\"0\"><show id=\"lakeShow\" objectId=\"lakeShape\"/>"
    "</frame></layer></layers></sprite></objects>";

// The number is typed with a decimal comma and is expected to arrive as 12.5; "danube" in lower
// case still counts as right. The first mark lies in the rectangle, which spans 10 to 70 across
// and 10 to 50 down; the second is the centre of the oval, 100 + 40 and 20 + 30. All right, the
// score is 10 + 20 + 20 + 20 = 70.
const std::vector<std::string> kTypedLearner{"start", "answer=12,5", "submit", "next", "blank1=danube", "blank2=Wien", "submit",
                                             "next", "word1", "slot1", "word2", "slot2", "submit", "next", "picture+30,30",
                                             "picture+140,50", "submit", "next"};

// Like ScormCase, but with the quiz itself as part of the case, since the kinds of questions are
// what varies here and the report options stay the same.
struct SurveyCase {
  const char* name;
  std::int32_t version;
  const char* quiz;
  // Passed on to the package settings. It must agree with the type the quiz text gives: false for
  // a survey, true for a graded quiz, also one with survey slides in it.
  bool graded;
  const std::vector<std::string>* learner;
  std::map<std::string, std::string> expected;  // values the LMS holds at the end
  std::vector<std::string> absent;              // values never set
  // Can differ from the number of slides: a Likert slide makes one interaction for each statement
  // rated.
  int interactions;                             // interactions recorded
  std::string objects = "";                     // the quiz movie's pictures
};

class SurveyPackage : public testing::TestWithParam<SurveyCase> {};

// The report options ask for passed/failed: a survey has nothing to pass and is completed.
TEST_P(SurveyPackage, RecordsTheAnswersAndScoresOnlyGradedQuestions)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  const SurveyCase& c = GetParam();
  ScratchFolder folder;
  const fs::path package = BuildPackage(folder, c.version, 3, c.quiz, c.graded, c.objects);
  const bool v12 = c.version == libscorm::kLmsScorm12;
  std::vector<std::string> options = Press(*c.learner);
  // No learner is preset here, so these cases also cover an LMS that gives no name.
  options.insert(options.end(), {"--until", "result text"});
  const Json run = OpenInLms(package, options);
  ASSERT_EQ(run.value("steps", 0), static_cast<int>(c.learner->size())) << run.dump();
  const Json& calls = run["calls"];
  if (v12) ExpectCleanSession(calls, "LMSInitialize", "LMSCommit", "LMSFinish");
  else ExpectCleanSession(calls, "Initialize", "Commit", "Terminate");
  const auto values = SetValues(calls);
  for (const auto& [name, value] : c.expected) {
    ASSERT_TRUE(values.count(name)) << name << " never set: " << calls.dump();
    EXPECT_EQ(values.at(name), value) << name;
  }
  for (const std::string& name : c.absent) EXPECT_EQ(values.count(name), 0u) << name << ": " << calls.dump();
  // Together these two lines pin the count: with 11 interactions, number 10 must have an id and
  // number 11 must not.
  EXPECT_EQ(values.count("cmi.interactions." + std::to_string(c.interactions - 1) + ".id"), 1u) << calls.dump();
  EXPECT_EQ(values.count("cmi.interactions." + std::to_string(c.interactions) + ".id"), 0u) << calls.dump();
  // The right answers are not to be handed to the LMS, in graded quizzes as in surveys, so no
  // value's name may contain this part.
  for (const auto& [name, value] : values) EXPECT_EQ(name.find("correct_responses"), std::string::npos) << name;
}

// Every survey interaction of a version, and the values no survey may set.
std::map<std::string, std::string> SurveyInteractions(bool v12)
{
  // The versions differ in the name of the response and in the separators. The matching answer,
  // Morning with response 2 and Evening with response 1, reads 1.2,2.1 in SCORM 1.2 and
  // 1[.]2[,]2[.]1 in SCORM 2004.
  const std::string response = v12 ? ".student_response" : ".learner_response";
  const std::string list = v12 ? "," : "[,]";
  const std::string pair = v12 ? "." : "[.]";
  // The order is that of the slides, because a row's place becomes its interaction number. The
  // Likert slide takes two rows, one for each statement. Choices are given by number, while a
  // typed answer and the word picked for a blank are given as text; so the pick-one slide,
  // answered with its own "violet", counts as fill-in and not as choice.
  const struct {
    const char* id;
    const char* type;
    std::string response;
  } rows[] = {{"yn", "choice", "2"},
              {"colour", "fill-in", "violet"},
              {"pets", "choice", "1" + list + "3"},
              {"town", "fill-in", "Lyon"},
              {"age", "numeric", "42.5"},
              {"drinks", "sequencing", "2" + list + "1" + list + "3"},
              {"times", "matching", "1" + pair + "2" + list + "2" + pair + "1"},
              {"pace_1", "likert", "3"},
              {"pace_2", "likert", "1"},
              {"essay", v12 ? "fill-in" : "long-fill-in", "Short and sweet."},
              {"ww", "fill-in", "lemonade"}};
  std::map<std::string, std::string> expected;
  // Row i becomes interaction i with its id, type and response, so the first row gives
  // cmi.interactions.0.id with the value "yn".
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const std::string prefix = "cmi.interactions." + std::to_string(i);
    expected[prefix + ".id"] = rows[i].id;
    expected[prefix + ".type"] = rows[i].type;
    expected[prefix + response] = rows[i].response;
  }
  // Descriptions are expected for SCORM 2004 only, as the data model of SCORM 1.2 has no such
  // element. The first one shows that the bold markup of the direction is taken out; the second
  // that a Likert interaction is described by its statement and not by the slide's "Rate.".
  if (!v12) {
    expected["cmi.interactions.1.description"] = "Colour?";
    expected["cmi.interactions.7.description"] = "The pace was right";
  }
  return expected;
}

std::vector<std::string> NoSurveyResults(std::initializer_list<std::string> more)
{
  // Starts with the names that differ by version and adds the result and the weighting of every
  // interaction, two for each of eleven, so 22 more. The eleven is the number of rows in
  // SurveyInteractions: a slide added to the survey has to be counted in both places.
  std::vector<std::string> absent(more);
  for (int i = 0; i < 11; ++i)
    for (const char* field : {".result", ".weighting"}) absent.push_back("cmi.interactions." + std::to_string(i) + field);
  return absent;
}

// Takes the map by value, so the caller's stays as it was. insert does not overwrite: a name that
// is already in the map keeps its old value, so this can add expectations but not change them.
std::map<std::string, std::string> With(std::map<std::string, std::string> values,
                                        std::initializer_list<std::pair<const std::string, std::string>> more)
{
  values.insert(more);
  return values;
}

// The pure surveys are expected to be completed without a score or a success status, although the
// test asks for passed or failed. In the mixed quiz the survey slide keeps its number 1 between
// the graded slides 0 and 2, and the score is 30 of 30, scaled to 1.
const SurveyCase kSurveyCases[] = {
    {"Scorm12Survey", libscorm::kLmsScorm12, kSurvey, false, &kSurveyLearner,
     With(SurveyInteractions(true), {{"cmi.core.lesson_status", "completed"}, {"cmi.core.exit", ""}}),
     NoSurveyResults({"cmi.core.score.raw", "cmi.core.score.min", "cmi.core.score.max"}), 11},
    {"Scorm2004Survey", libscorm::kLmsScorm2004, kSurvey, false, &kSurveyLearner,
     With(SurveyInteractions(false), {{"cmi.completion_status", "completed"}, {"cmi.exit", "normal"}}),
     NoSurveyResults({"cmi.success_status", "cmi.score.raw", "cmi.score.min", "cmi.score.max", "cmi.score.scaled"}), 11},
    // The survey slide between graded ones: recorded without a result, its points count for nothing.
    {"Scorm12Mixed", libscorm::kLmsScorm12, kMixed, true, &kMixedLearner,
     {{"cmi.core.lesson_status", "passed"}, {"cmi.core.score.raw", "30"}, {"cmi.core.score.max", "30"},
      {"cmi.interactions.0.result", "correct"}, {"cmi.interactions.1.id", "mood"}, {"cmi.interactions.1.type", "choice"},
      {"cmi.interactions.1.student_response", "2"}, {"cmi.interactions.2.id", "mc"}, {"cmi.interactions.2.weighting", "20"}},
     {"cmi.interactions.1.result", "cmi.interactions.1.weighting"}, 3},
    {"Scorm2004Mixed", libscorm::kLmsScorm2004, kMixed, true, &kMixedLearner,
     {{"cmi.completion_status", "completed"}, {"cmi.success_status", "passed"}, {"cmi.score.raw", "30"},
      {"cmi.score.max", "30"}, {"cmi.score.scaled", "1"}, {"cmi.interactions.1.id", "mood"},
      {"cmi.interactions.1.learner_response", "2"}, {"cmi.interactions.1.description", "How was it?"},
      {"cmi.interactions.2.result", "correct"}},
     {"cmi.interactions.1.result", "cmi.interactions.1.weighting"}, 3},
};

// The graded kinds without a choice list: typed as their answers are, in the version's own
// types (SCORM 1.2 has no "other").
const SurveyCase kTypedCases[] = {
    {"Scorm12TypedKinds", libscorm::kLmsScorm12, kTypedKinds, true, &kTypedLearner,
     {{"cmi.core.score.raw", "70"}, {"cmi.interactions.0.type", "numeric"}, {"cmi.interactions.0.student_response", "12.5"},
      {"cmi.interactions.1.type", "fill-in"}, {"cmi.interactions.1.student_response", "danube,Wien"},
      {"cmi.interactions.1.result", "correct"}, {"cmi.interactions.2.type", "fill-in"},
      {"cmi.interactions.2.student_response", "100,0"}, {"cmi.interactions.3.type", "performance"},
      {"cmi.interactions.3.student_response", "30,30 140,50"}, {"cmi.interactions.3.result", "correct"}},
     {},
     4,
     kLakePicture},
    {"Scorm2004TypedKinds", libscorm::kLmsScorm2004, kTypedKinds, true, &kTypedLearner,
     {{"cmi.score.raw", "70"}, {"cmi.interactions.0.type", "numeric"}, {"cmi.interactions.0.learner_response", "12.5"},
      {"cmi.interactions.1.type", "fill-in"}, {"cmi.interactions.1.learner_response", "danube[,]Wien"},
      {"cmi.interactions.2.learner_response", "100[,]0"}, {"cmi.interactions.3.type", "other"},
      {"cmi.interactions.3.learner_response", "30,30 140,50"}},
     {},
     4,
     kLakePicture},
};

// The suite is instantiated twice, here and below. The prefixes Typed and Survey keep the two sets
// apart and let either be run by itself through a filter.
INSTANTIATE_TEST_SUITE_P(Typed, SurveyPackage, testing::ValuesIn(kTypedCases),
                         [](const testing::TestParamInfo<SurveyCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Survey, SurveyPackage, testing::ValuesIn(kSurveyCases),
                         [](const testing::TestParamInfo<SurveyCase>& info) { return std::string(info.param.name); });

// An AICC survey: completed, and no score line at all.
TEST(LmsPackageAicc, ASurveyIsCompletedWithoutAScore)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  // Report options 3 ask for passed or failed, as in the SCORM survey cases, and the status must
  // still be completed.
  const fs::path package = BuildPackage(folder, libscorm::kLmsAicc, 3, kSurvey, false);
  std::vector<std::string> options = Press(kSurveyLearner);
  options.insert(options.end(), {"--until", "result text"});
  const Json run = OpenInLms(package, options);
  ASSERT_EQ(run.value("steps", 0), static_cast<int>(kSurveyLearner.size())) << run.dump();
  const Json& posts = run["posts"];
  ASSERT_GE(posts.size(), 3u) << posts.dump();
  EXPECT_EQ(posts.back()["command"], "ExitAU");
  const Json& put = posts[posts.size() - 2];
  EXPECT_EQ(put["command"], "PutParam");
  const std::string data = put["aicc_data"];
  EXPECT_NE(data.find("\r\nLesson_Status=completed\r\n"), std::string::npos) << data;
  // Looks for the bare word anywhere in the data, so a score line with an empty value fails as
  // well as one with a number.
  EXPECT_EQ(data.find("Score"), std::string::npos) << data;
  // Every answer is sent, as its nature types it, and none has a result or a weighting.
  std::vector<std::string> sent;
  // Each row is folded into one string of id, type and response, which keeps the expected list
  // readable. Result and weighting are read with at(), so the columns must be present and empty.
  for (const auto& row : SentInteractions(posts)) {
    sent.push_back(row.at("interaction_id") + " " + row.at("type_interaction") + " " + row.at("student_response"));
    EXPECT_EQ(row.at("result"), "") << row.at("interaction_id");
    EXPECT_EQ(row.at("weighting"), "") << row.at("interaction_id");
  }
  // The answers are those of the SCORM 1.2 survey, with the same comma and point as separators,
  // but the types are single letters here. Eleven entries in slide order; the Likert slide gives
  // pace_1 and pace_2.
  EXPECT_EQ(sent, (std::vector<std::string>{"yn C 2", "colour F violet", "pets C 1,3", "town F Lyon", "age N 42.5",
                                            "drinks S 2,1,3", "times M 1.2,2.1", "pace_1 L 3", "pace_2 L 1",
                                            "essay F Short and sweet.", "ww F lemonade"}))
      << posts.dump();
}

// A learner who closes the page mid-quiz leaves a suspended attempt; reopened with what the
// LMS kept, the quiz goes on at the same slide with the answers so far.
TEST(LmsPackageSuspend, ClosingMidQuizSuspendsAndReopeningResumesAtTheSameSlide)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  const fs::path package = BuildPackage(folder, libscorm::kLmsScorm2004, 3);
  // The first answer right, then on to slide 2, and the page closed.
  std::vector<std::string> options = Press({"start", "choice1", "submit", "next"});
  // The page is closed once slide 2 is drawn, so the first answer has been submitted and the
  // second question is untouched.
  options.insert(options.end(), {"--until", "slide 2", "--close"});
  const Json first = OpenInLms(package, options);
  const Json& calls = first["calls"];
  ExpectCleanSession(calls, "Initialize", "Commit", "Terminate");
  const auto kept = SetValues(calls);
  // Both values are read with at() from here on, and the second run is built from the suspend
  // data, so there is no point in going on without them.
  ASSERT_TRUE(kept.count("cmi.exit") && kept.count("cmi.suspend_data")) << calls.dump();
  EXPECT_EQ(kept.at("cmi.exit"), "suspend");
  // The location is the slide's number counted from 1, as in the trace "slide 2".
  EXPECT_EQ(kept.at("cmi.location"), "2");
  // An attempt broken off has neither a completion status nor a score; otherwise the LMS could
  // take it for a finished one.
  EXPECT_EQ(kept.count("cmi.completion_status"), 0u);
  EXPECT_EQ(kept.count("cmi.score.raw"), 0u);

  // Reopened: no start slide, slide 2 first; the first answer still counts at the end, and its
  // interaction stays: the next ones follow it.
  EXPECT_EQ(kept.at("cmi.interactions.0.id"), "tf");
  // What an LMS gives back on a resumed attempt. A list of pairs with a string first becomes a
  // JSON object. The count of 1 tells how many interactions are stored already, and the new ones
  // are expected to go on from there, at 1 and 2.
  Json preset = {{"cmi.entry", "resume"}, {"cmi.suspend_data", kept.at("cmi.suspend_data")}, {"cmi.location", "2"},
                 {"cmi.interactions._count", "1"}};
  options = Press({"choice2", "submit", "next", "choice1", "choice3", "submit", "next", "report"});
  options.insert(options.end(), {"--until", "report text", "--preset", preset.dump()});
  const Json second = OpenInLms(package, options);
  // Eight presses, the last one on the report button. There is no "start" among them, since a
  // resumed quiz does not show its start slide.
  ASSERT_EQ(second.value("steps", 0), 8) << second.dump();
  std::vector<std::string> slides;
  for (const Json& line : second["traces"])
    if (line.get<std::string>().rfind("slide ", 0) == 0) slides.push_back(line);
  ASSERT_FALSE(slides.empty());
  // The first slide drawn decides: a quiz that began at slide 1 and jumped ahead would fail here.
  EXPECT_EQ(slides.front(), "slide 2 multipleChoiceQuestion");
  const auto values = SetValues(second["calls"]);
  ASSERT_TRUE(values.count("cmi.score.raw")) << second["calls"].dump();
  // 10 points from before the break, 20 for Seine and 30 for the two rivers. Without the kept
  // answer it would be 50.
  EXPECT_EQ(values.at("cmi.score.raw"), "60");
  // Writing number 0 again would overwrite or repeat the answer the LMS already has.
  EXPECT_EQ(values.count("cmi.interactions.0.id"), 0u);
  // The look before at() turns a missing interaction into an empty string, which gives a readable
  // mismatch where at() would throw and end the test.
  EXPECT_EQ(values.count("cmi.interactions.1.id") ? values.at("cmi.interactions.1.id") : "", "mc");
  EXPECT_EQ(values.count("cmi.interactions.2.id") ? values.at("cmi.interactions.2.id") : "", "mr");
  EXPECT_EQ(values.at("cmi.exit"), "normal");
  ExpectCleanSession(second["calls"], "Initialize", "Commit", "Terminate");
  // The learner's report holds the answer given before the break, not only its grade.
  std::string report;
  // Keeps the last such line, and leaves the text empty when there is none, which the find below
  // then reports.
  for (const Json& line : second["traces"])
    if (line.get<std::string>().rfind("report text ", 0) == 0) report = line;
  EXPECT_NE(report.find("Question 1: The Danube flows through Vienna. | Answer: True | Result: correct, 10 of 10 points"),
            std::string::npos)
      << report;
}

// Answers graded at the end are kept while the learner goes: a hot spot marked and a check
// ticked before the break count when the resumed quiz ends.
TEST(LmsPackageSuspend, AResumedQuizGradedAtTheEndKeepsTheAnswersGivenBefore)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  // With allAtOnce there is no submit on the slides, so the answers are still ungraded when the
  // page closes. The hot area is given for a picture width of 200 while the picture is 400 wide:
  // the rectangle covers 10 to 70 across, or 20 to 140 at double size, and the click at 30,30 lies
  // inside either way.
  const std::string quiz =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Lakes\" "
      "type=\"graded\"><settings><quiz><passingScore value=\"50\" unit=\"percent\"/><submitType>allAtOnce</submitType>"
      "</quiz></settings><assets><image id=\"img1\" src=\"image_1\" width=\"400\" height=\"200\"/></assets><questions>"
      "<hotspotQuestion id=\"hot\" points=\"20\"><direction>Mark the lake.</direction>"
      "<hotAreas imageId=\"img1\" imageWidth=\"200\"><rectangle x=\"10\" y=\"10\" width=\"60\" height=\"40\"/></hotAreas>"
      "</hotspotQuestion>"
      "<multipleResponseQuestion id=\"mr\" points=\"30\"><direction>Which flow into the North Sea?</direction><answers>"
      "<answer correct=\"true\">Rhine</answer><answer correct=\"false\">Po</answer><answer correct=\"true\">Elbe</answer>"
      "</answers></multipleResponseQuestion>"
      "<trueFalseQuestion id=\"tf\" points=\"10\"><direction>The Danube flows through Vienna.</direction>"
      "<answers correctAnswerIndex=\"0\"><answer>True</answer><answer>False</answer></answers></trueFalseQuestion>"
      "</questions></quiz>";
  // Drawn at 400 by 200, the size the quiz's asset declares, and named image_1 like its src.
  const std::string picture =
      "<styles><solidFillStyle id=\"lakeFill\" color=\"#3a7bd5\"/></styles><objects>"
      "<rectangle id=\"lakeShape\" fillStyle=\"lakeFill\" x=\"0\" y=\"0\" width=\"400\" height=\"200\"/>"
      "<sprite id=\"image_1\" lockroot=\"0\"><layers><layer><frame index=\"0\"><show id=\"lakeShow\" objectId=\"lakeShape\"/>"
      "</frame></layer></layers></sprite></objects>";
  ScratchFolder folder;
  const fs::path package = BuildPackage(folder, libscorm::kLmsScorm2004, 3, quiz, true, picture);
  std::vector<std::string> options = Press({"start", "picture+30,30", "next", "choice1", "choice3", "next"});
  options.insert(options.end(), {"--until", "slide 3", "--close"});
  const Json first = OpenInLms(package, options);
  ExpectCleanSession(first["calls"], "Initialize", "Commit", "Terminate");
  const auto kept = SetValues(first["calls"]);
  ASSERT_TRUE(kept.count("cmi.suspend_data")) << first["calls"].dump();
  EXPECT_EQ(kept.at("cmi.location"), "3");

  // Both the location and the suspend data come from the first run; the answers to slides 1 and 2
  // can reach the second run through this data alone.
  Json preset = {{"cmi.entry", "resume"}, {"cmi.suspend_data", kept.at("cmi.suspend_data")}, {"cmi.location", "3"}};
  // "False" for the Danube, the one wrong answer of this learner, and the step that ends the quiz.
  options = Press({"choice2", "next"});
  options.insert(options.end(), {"--until", "result text", "--preset", preset.dump()});
  const Json second = OpenInLms(package, options);
  ASSERT_EQ(second.value("steps", 0), 2) << second.dump();
  std::vector<std::string> results;
  for (const Json& line : second["traces"])
    if (line.get<std::string>().rfind("result ", 0) == 0) results.push_back(line);
  // 20 for the spot and 30 for both rivers; the true/false answered wrong after the break.
  ASSERT_FALSE(results.empty()) << second["traces"].dump();
  // The line gives score, maximum, percentage and outcome: 20 + 30 + 0 = 50 of 60, which is 83.3
  // percent cut down to 83. front() is this line and not "result text", which starts with the same
  // word but comes after it.
  EXPECT_EQ(results.front(), "result 50 60 83 passed") << second["traces"].dump();
  const auto values = SetValues(second["calls"]);
  EXPECT_EQ(values.count("cmi.score.raw") ? values.at("cmi.score.raw") : "", "50");
}

// A survey closed mid-way keeps the answers given so far: reopened, it goes on at the same
// slide, its report holds every answer and the answers given before are not recorded again.
// The LMS holds no learner's name: the report names none.
TEST(LmsPackageSuspend, AResumedSurveyKeepsItsAnswers)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  // The quiz posts its result to an address, which lets the test read the full report of the
  // resumed survey from the post.
  const std::string quiz =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Resume\" "
      "type=\"survey\"><settings><quiz><sendResults url=\"results\" enabled=\"true\"/></quiz></settings><questions>"
      "<pickOneQuestion id=\"colour\"><direction>Colour?</direction><answers><answer>Red</answer><answer typeIn=\"true\">Other"
      "</answer></answers></pickOneQuestion>"
      "<likertScaleQuestion id=\"pace\"><direction>Rate.</direction><statements><statement>The pace was right</statement>"
      "<statement>The slides were clear</statement></statements><scaleLabels showNumbersOnScale=\"false\"><label>Disagree</label>"
      "<label>Neutral</label><label>Agree</label></scaleLabels></likertScaleQuestion>"
      "<shortAnswerQuestion id=\"town\"><direction>Town?</direction></shortAnswerQuestion></questions></quiz>";
  ScratchFolder folder;
  const fs::path package = BuildPackage(folder, libscorm::kLmsScorm2004, 0, quiz, false);
  // The typed answer holds a comma, a bar, a colon and a percent sign, characters that could upset
  // a stored or joined text, and must come back unchanged. On the Likert slide just the second
  // statement is rated, so that one is left open.
  std::vector<std::string> options = Press({"start", "choice2", "other=a, b|c: 50%", "next", "likert2_2", "next"});
  options.insert(options.end(), {"--until", "slide 3", "--close"});
  const Json first = OpenInLms(package, options);
  ExpectCleanSession(first["calls"], "Initialize", "Commit", "Terminate");
  const auto kept = SetValues(first["calls"]);
  ASSERT_TRUE(kept.count("cmi.suspend_data") && kept.count("cmi.interactions.1.id")) << first["calls"].dump();
  EXPECT_EQ(kept.at("cmi.interactions.0.learner_response"), "a, b|c: 50%");
  // The statement without a rating makes no interaction: the one after "colour" is pace_2, not
  // pace_1. Two interactions are stored, hence the count of 2 in the preset below.
  EXPECT_EQ(kept.at("cmi.interactions.1.id"), "pace_2");

  Json preset = {{"cmi.entry", "resume"}, {"cmi.suspend_data", kept.at("cmi.suspend_data")}, {"cmi.location", "3"},
                 {"cmi.interactions._count", "2"}};
  options = Press({"answer=Lyon", "next"});
  options.insert(options.end(), {"--until", "result text", "--preset", preset.dump()});
  const Json second = OpenInLms(package, options);
  ASSERT_EQ(second.value("steps", 0), 2) << second.dump();
  ExpectCleanSession(second["calls"], "Initialize", "Commit", "Terminate");
  std::vector<std::string> told;
  for (const Json& line : second["traces"]) {
    const std::string text = line;
    // A slide can be traced several times in a row, so a line equal to the one before is left out.
    // Other traces are ignored.
    if ((text.rfind("slide ", 0) == 0 || text.rfind("result text", 0) == 0) && (told.empty() || told.back() != text))
      told.push_back(text);
  }
  // The Likert slide counts as answered with one of its two statements rated, so the result speaks
  // of 3 of 3 questions.
  EXPECT_EQ(told, (std::vector<std::string>{"slide 3 shortAnswerQuestion",
                                            "result text Thank you for taking this survey. | You answered 3 of 3 questions."}));
  const auto values = SetValues(second["calls"]);
  // The sum is 0 only if neither of the stored interactions was written again.
  EXPECT_EQ(values.count("cmi.interactions.0.id") + values.count("cmi.interactions.1.id"), 0u) << second["calls"].dump();
  EXPECT_EQ(values.count("cmi.interactions.2.id") ? values.at("cmi.interactions.2.id") : "", "town");
  EXPECT_EQ(values.count("cmi.interactions.3.id"), 0u);
  ASSERT_EQ(second["posts"].size(), 1u) << second["posts"].dump();
  EXPECT_EQ(second["posts"][0]["userName"], "");
  std::string body = second["posts"][0]["body"];
  // Puts the body on one line so that it can be compared with the text below. The search can go on
  // from the same place, because the inserted " | " holds no newline.
  for (std::size_t at = body.find('\n'); at != std::string::npos; at = body.find('\n', at)) body.replace(at, 1, " | ");
  // With no name the learner's line ends after "Learner: ", and an empty line follows it, which
  // gives the two bars in a row. The open statement is shown as (none), and the typed answer has
  // kept its special characters.
  EXPECT_EQ(body, "Survey: Resume | Learner:  |  | Question 1: Colour? | Answer: Other: a, b|c: 50% | Question 2: Rate. | "
                  "Answer: The pace was right - (none), The slides were clear - Neutral | Question 3: Town? | Answer: Lyon");
}

// The editor's preview movie: loaded, it asks its host for the quiz, draws the quiz's first
// slide and tells the host "finishQuiz" once the learner has finished, and only then.
TEST(PreviewMovie, PlaysTheQuizTheHostNamesAndReportsItsEnd)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  const fs::path quiz = folder.write("preview.xml", kQuiz);
  std::vector<std::string> options = Press(kPassing);
  options.insert(options.end(), {"--until", "result text", "--preview", quiz.string()});
  // The preview movie takes the place of the package, and --preview names the quiz file that the
  // host hands out when asked.
  const Json run = OpenInLms(PLAYER_PREVIEW, options);
  ASSERT_EQ(run.value("steps", 0), static_cast<int>(kPassing.size())) << run.dump();
  std::vector<std::string> calls;
  for (const Json& c : run["calls"]) calls.push_back(c["call"]);
  // The list must match exactly, so "finishQuiz" sent twice or any further call to the host fails
  // the test.
  EXPECT_EQ(calls, (std::vector<std::string>{"onApplicationLoaded", "finishQuiz"})) << run.dump();
  std::vector<std::string> seen;
  for (const Json& line : run["traces"]) {
    const std::string text = line;
    // A slide is drawn again after each choice; each counts once.
    if ((text.rfind("slide ", 0) == 0 || text.rfind("result ", 0) == 0) && (seen.empty() || seen.back() != text))
      seen.push_back(text);
  }
  // The percentage is cut, not rounded: 40 of 60 is 66.67 percent and shows as 66. The scaled
  // score sent to a SCORM 2004 LMS is rounded, to 0.6667, so the two need not agree in their last
  // digit.
  EXPECT_EQ(seen, (std::vector<std::string>{"slide start Rivers", "slide 1 trueFalseQuestion", "slide 2 multipleChoiceQuestion",
                                            "slide 3 multipleResponseQuestion", "result 40 60 66 passed",
                                            "result text Score: 40 of 60 points | Percentage: 66% | Passing score: 50% | You passed."}));
}

// A quiz file the preview cannot read: the learner reads why, and the host is not told the
// quiz finished.
TEST(PreviewMovie, SaysSoWhenTheQuizCannotBeRead)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  // An unfinished tag, so the file exists and can be loaded but is not well-formed XML.
  const fs::path quiz = folder.write("broken.xml", "<quiz");
  const Json run = OpenInLms(PLAYER_PREVIEW, {"--until", "preview ", "--preview", quiz.string()});
  std::vector<std::string> calls;
  for (const Json& c : run["calls"]) calls.push_back(c["call"]);
  EXPECT_EQ(calls, std::vector<std::string>{"onApplicationLoaded"});
  // The message is the only trace, so no slide was drawn, and it names the file without its
  // folder.
  EXPECT_EQ(run["traces"], Json::array({"preview The quiz to preview could not be read: broken.xml"})) << run.dump();
}

// The report: the quiz's template filled with the learner, the score and the answers, as the
// learner reads it after pressing Report on the result slide, and posted to the address the
// quiz's settings give when they apply to the outcome.
struct ReportCase {
  const char* name;
  // Put into the quiz's settings as it stands; empty when the quiz says nothing about sending.
  const char* sending;  // the quiz's send settings
  const char* templateXml;
  const char* subject;  // as read
  std::string text;     // as read, lines joined by " | "
  // Whether the passing run must post the report. The learner can read it on the result slide in
  // either case.
  bool posted;
};

class PlayerReport : public testing::TestWithParam<ReportCase> {};

TEST_P(PlayerReport, FillsTheTemplateAndSendsItAsTheSettingsSay)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  const ReportCase& c = GetParam();
  ScratchFolder folder;
  std::string quiz = kQuiz;
  // Replaces the 7 characters of "</quiz>" by the send settings followed by "</quiz>", which makes
  // them the last entries of the quiz settings. The search needs the longer text with
  // "</settings>", because "</quiz>" also closes the document.
  quiz.replace(quiz.find("</quiz></settings>"), 7, std::string("</quiz>").insert(0, c.sending));
  // This movie has no connector and is opened without a package, which --movie tells the script.
  // The learner's name therefore comes from the movie's parameters and not from an LMS.
  const fs::path movie = BuildQuizMovie(folder, quiz, c.templateXml, false);
  std::vector<std::string> options = Press(kPassing);
  options.insert(options.end(), {"--press", "report", "--until", "report text", "--movie", "--parameters",
                                 R"({"username": "Jane Doe"})"});
  const Json run = OpenInLms(movie, options);
  // One step more than the learner's list, for the press on the report button.
  ASSERT_EQ(run.value("steps", 0), static_cast<int>(kPassing.size()) + 1) << run.dump();
  std::vector<std::string> lines;
  for (const Json& line : run["traces"])
    if (line.get<std::string>().rfind("report ", 0) == 0) lines.push_back(line);
  std::vector<std::string> expected;
  // Sending is traced before the subject and the text, since it happens when the quiz ends and the
  // text is shown after the button is pressed. The lists are compared whole, so an unwanted
  // "report sent" in a case that posts nothing fails too.
  if (c.posted) expected.push_back("report sent 1");
  expected.push_back(std::string("report subject ") + c.subject);
  expected.push_back("report text " + c.text);
  EXPECT_EQ(lines, expected) << run["traces"].dump();
  const Json& posts = run["posts"];
  // Counts the posts before posts[0] is read, and for the other cases makes sure that nothing went
  // out.
  ASSERT_EQ(posts.size(), c.posted ? 1u : 0u) << posts.dump();
  if (c.posted) {
    const Json& form = posts[0];
    EXPECT_EQ(form["userName"], "Jane Doe");
    EXPECT_EQ(form["score"], "40");
    EXPECT_EQ(form["maxScore"], "60");
    EXPECT_EQ(form["result"], "passed");
    EXPECT_EQ(form["subject"], c.subject);
    std::string body = form["body"];
    for (std::size_t at = body.find('\n'); at != std::string::npos; at = body.find('\n', at)) body.replace(at, 1, " | ");
    EXPECT_EQ(body, c.text);
  }
}

// What {ANSWERS} turns into for the passing learner: three lines for each question, with the
// points adding up to 10 + 0 + 30 = 40. The default template holds the same text, so both cases
// share it.
const char* const kAnswersRead =
    "Question 1: The Danube flows through Vienna. | Answer: True | Result: correct, 10 of 10 points | "
    "Question 2: Which river flows through Paris? | Answer: Rhine | Result: incorrect, 0 of 20 points | "
    "Question 3: Which flow into the North Sea? | Answer: Rhine, Elbe | Result: correct, 30 of 30 points";

// The learner passes in all four cases, so the send settings decide about the post. A field the
// player does not know, {NOT_A_FIELD}, stays in the text as written, and &#10; in a template is a
// line break, shown here as " | ". In the last case the general setting is switched off, and the
// one for a pass still sends.
const ReportCase kReports[] = {
    {"OwnTemplatePostedAlways", "<sendResults url=\"results\" enabled=\"true\"/>",
     "<reportTemplate><subject>{QUIZ_TITLE}: {USER}</subject><body>{USER} scored {SCORE}/{MAX_SCORE} ({PERCENT}%), "
     "{RESULT}.&#10;{ANSWERS}&#10;{NOT_A_FIELD}</body></reportTemplate>",
     "Rivers: Jane Doe",
     std::string("Jane Doe scored 40/60 (66%), passed. | ") + kAnswersRead + " | {NOT_A_FIELD}", true},
    {"DefaultTemplateNotSent", "", "", "Results of Rivers",
     std::string("Quiz: Rivers | Learner: Jane Doe | Score: 40 of 60 points (66%) | Passing score: 50% | Result: passed |  | ") +
         kAnswersRead,
     false},
    // Sent after a failure only: a pass sends nothing.
    {"SentOnFailureOnly", "<sendResultsFailed url=\"results\" enabled=\"true\"/>",
     "<reportTemplate><subject>S</subject><body>{RESULT}</body></reportTemplate>", "S", "passed", false},
    {"SentOnPassOnly", "<sendResultsPassed url=\"results\" enabled=\"true\"/><sendResults url=\"results\" enabled=\"false\"/>",
     "<reportTemplate><subject>S</subject><body>{RESULT} {SCORE}</body></reportTemplate>", "S", "passed 40", true},
};

INSTANTIATE_TEST_SUITE_P(Report, PlayerReport, testing::ValuesIn(kReports),
                         [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

}  // namespace
