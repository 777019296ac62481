// The LMS connector plug-in in LMS packages: a quiz movie wrapped as an LMS publish wraps it
// (the connector shown and started by the publish's own start code), packaged by the real
// package builders, opened in headless Chromium inside a recording fake LMS
// (outside/player/tests/lms_run.py), and played by a learner whose clicks land where the test
// build of the core reports its controls.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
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
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testsupport::ScratchFolder;

std::string Unavailable()
{
  if (!fs::exists(fs::path(PLAYER_RUFFLE) / "ruffle.js")) return "deps/ruffle is missing; scripts/install-deps fetches it";
  if (testsupport::RunProgram({"/bin/sh", "-c", "command -v chromium >/dev/null"}) != 0) return "chromium is not installed";
  return {};
}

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

std::string ReadText(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

velloc::Bytes Compile(const ScratchFolder& folder, const std::string& name, const std::string& description)
{
  const fs::path path = folder.write(name, description);
  const xerces_platform::CInitializer xerces;
  return velloc::CompileDescriptionFile(path.string(), folder.path().string(), velloc::ReadOptions{});
}

std::string Text(const velloc::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Replace(std::string text, const std::map<std::string, std::string>& fields)
{
  for (const auto& [field, value] : fields)
    for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
      text.replace(at, field.size(), value);
  return text;
}

const char* const kMovie = "<movie frameRate=\"24.000000\" width=\"720\" height=\"540\" compressed=\"1\" saveObjectsFirst=\"0\" "
                           "bgColor=\"#ffffff\" useNetwork=\"0\" SWFVersion=\"8\">";

// The quiz movie of an LMS publish: the connector shown first, the core and the quiz's
// resource movie, and the publish's start code with the connector's start in its place.
fs::path BuildLmsMovie(const ScratchFolder& folder)
{
  libLumbrel::CQuizResourceSourceCodeGenerator generator;
  const auto main = generator.GenerateSource(kmtutils::DecodeUtf8(kQuiz), L"");
  folder.write("reportTemplate1.as", kmtutils::EncodeUtf8(generator.GenerateReportTemplateCode(L"")));
  folder.write("quizcode.as", kmtutils::EncodeUtf8(main->GetFrameScripts().at(0)));
  folder.write("quiz.swf", Text(Compile(folder, "quizmovie.xml",
                                        std::string(kMovie) + "<layers><layer><frame index=\"0\"><actions>"
                                        "<actionScript id=\"report\" src=\"reportTemplate1.as\"/>"
                                        "<actionScript id=\"code\" src=\"quizcode.as\"/></actions></frame></layer></layers></movie>")));
  fs::copy_file(PLAYER_TEST_CORE, folder.path() / "core.swf");
  fs::copy_file(fs::path(PLAYER_MODULES) / "skin.swf", folder.path() / "skin.swf");
  fs::copy_file(PLAYER_CONNECTOR, folder.path() / "connector.swf");
  folder.write("init.as", "if (g_initialization == undefined) g_initialization = true;\n" +
                              Replace(ReadText(PLAYER_INIT_TEMPLATE),
                                      {{"{SHOW_RES_ID}", "res1"},
                                       {"{SHOW_CORE_ID}", "core1"},
                                       {"{SHOW_PARENT_ID}", "this"},
                                       {"{WIDTH}", "720"},
                                       {"{HEIGHT}", "540"},
                                       {"{QUIZ_ID}", "5E0C1A2B-0000-4000-8000-000000000002"},
                                       {"{FRAME_RATE}", "24"},
                                       {"{PLUGINS}", "this.lms1.initialize(g_quizAPI);"}}));
  const velloc::Bytes wrapper = Compile(
      folder, "wrapper.xml",
      std::string(kMovie) + "<objects><sprite id=\"connector\" src=\"connector.swf\"/><sprite id=\"core\" src=\"core.swf\"/>"
      "<sprite id=\"res\" src=\"quiz.swf\"/><sprite id=\"skin\" src=\"skin.swf\"/></objects><layers><layer>"
      "<frame index=\"0\"><export objectId=\"skin\"/><show id=\"lms1\" objectId=\"connector\"/>"
      "<show id=\"core1\" objectId=\"core\"/><show id=\"res1\" objectId=\"res\"/><actions>"
      "<actionScript id=\"init\" src=\"init.as\"/><actionStop/></actions></frame></layer></layers></movie>");
  return folder.write("published.swf", Text(wrapper));
}

// The movie packaged by the program's package builder for the LMS version and report options.
fs::path BuildPackage(const ScratchFolder& folder, std::int32_t version, std::uint32_t reportOptions)
{
  const fs::path movie = BuildLmsMovie(folder);
  auto lms = std::make_shared<libscorm::CLmsSettings>();
  lms->SetLmsVersion(version);
  lms->SetScormEdition(2);
  lms->SetCourseTitle(L"Rivers");
  lms->SetLessonTitle(L"Rivers");
  lms->SetReportOptions(reportOptions);
  libscorm::CScormSettings settings;
  settings.SetLmsSettings(lms);
  settings.SetQuizPackage(true);
  settings.SetGraded(true);
  settings.SetWidth(720);
  settings.SetHeight(540);
  settings.SetOutputFolder((folder.path() / "package").wstring());
  settings.GetMovieFiles().SetMoviePath(movie.wstring());
  const auto builder = libscorm::CreateScormBuilder(settings);
  EXPECT_TRUE(builder->Build()) << kmtutils::EncodeUtf8(builder->GetErrorText());
  return folder.path() / "package";
}

Json OpenInLms(const fs::path& package, const std::vector<std::string>& options)
{
  std::vector<std::string> argv{"/usr/bin/python3", PLAYER_LMS_RUN, PLAYER_RUFFLE_RUN, PLAYER_RUFFLE, package.string()};
  argv.insert(argv.end(), options.begin(), options.end());
  std::string output;
  const int code = testsupport::RunProgram(argv, &output);
  EXPECT_EQ(code, 0) << output;
  if (code != 0) return Json::object();
  return Json::parse(output);
}

std::vector<std::string> Press(const std::vector<std::string>& names)
{
  std::vector<std::string> options;
  for (const std::string& name : names) options.insert(options.end(), {"--press", name});
  return options;
}

// The learner: the true/false right, the multiple choice wrong, the multiple response right:
// 40 of 60 points, passed at 50 percent.
const std::vector<std::string> kAnswers{"start", "choice1", "submit", "next", "choice1", "submit", "next",
                                        "choice1", "choice3", "submit", "next"};

// The values set, in order, by name (the last value wins).
std::map<std::string, std::string> SetValues(const Json& calls)
{
  std::map<std::string, std::string> values;
  for (const Json& c : calls)
    if (c["call"] == "SetValue" || c["call"] == "LMSSetValue") values[c["args"][0]] = c["args"][1].is_string() ? c["args"][1].get<std::string>() : c["args"][1].dump();
  return values;
}

void ExpectCleanSession(const Json& calls, const std::string& init, const std::string& commit, const std::string& finish)
{
  ASSERT_GE(calls.size(), 3u) << calls.dump();
  EXPECT_EQ(calls.front()["call"], init);
  EXPECT_EQ(calls.back()["call"], finish) << calls.dump();
  EXPECT_EQ(calls[calls.size() - 2]["call"], commit) << calls.dump();
  for (const Json& c : calls) {
    EXPECT_EQ(c["error"], "0") << c.dump();
    EXPECT_NE(c["result"], "false") << c.dump();
  }
}

struct ScormCase {
  const char* name;
  std::int32_t version;
  std::uint32_t reportOptions;
  std::map<std::string, std::string> expected;  // values the LMS holds at the end
  const char* sessionTime;                      // the form of the session time
};

class LmsPackage : public testing::TestWithParam<ScormCase> {};

TEST_P(LmsPackage, ReportsTheLearnersRunAsTheSettingsAsk)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  const ScormCase& c = GetParam();
  ScratchFolder folder;
  const fs::path package = BuildPackage(folder, c.version, c.reportOptions);
  const bool v12 = c.version == libscorm::kLmsScorm12;
  std::vector<std::string> options = Press(kAnswers);
  options.insert(options.end(), {"--until", "result text", "--preset",
                                 v12 ? R"({"cmi.core.student_name": "Doe, Jane", "cmi.core.student_id": "s-17"})"
                                     : R"({"cmi.learner_name": "Doe, Jane", "cmi.learner_id": "s-17"})"});

  const Json run = OpenInLms(package, options);
  ASSERT_EQ(run.value("steps", 0), static_cast<int>(kAnswers.size())) << run.dump();
  const Json& calls = run["calls"];
  if (v12) ExpectCleanSession(calls, "LMSInitialize", "LMSCommit", "LMSFinish");
  else ExpectCleanSession(calls, "Initialize", "Commit", "Terminate");

  // The learner's name was read before anything was set.
  const std::string get = v12 ? "LMSGetValue" : "GetValue";
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[1]["call"], get);
  EXPECT_EQ(calls[1]["args"][0], v12 ? "cmi.core.student_name" : "cmi.learner_name");
  EXPECT_EQ(calls[1]["result"], "Doe, Jane");

  const auto values = SetValues(calls);
  for (const auto& [name, value] : c.expected) {
    ASSERT_TRUE(values.count(name)) << name << " never set: " << calls.dump();
    EXPECT_EQ(values.at(name), value) << name;
  }
  const std::string timeName = v12 ? "cmi.core.session_time" : "cmi.session_time";
  ASSERT_TRUE(values.count(timeName));
  EXPECT_EQ(values.at(timeName).rfind(c.sessionTime, 0), 0u) << values.at(timeName);
  // One interaction per answer, the second wrong.
  const std::string result1 = v12 ? "wrong" : "incorrect";
  EXPECT_EQ(values.at("cmi.interactions.0.id"), "tf");
  EXPECT_EQ(values.at("cmi.interactions.1.result"), result1);
  EXPECT_EQ(values.at("cmi.interactions.2.type"), "choice");
  EXPECT_EQ(values.at(v12 ? "cmi.interactions.2.student_response" : "cmi.interactions.2.learner_response"),
            v12 ? "1,3" : "1[,]3");
  EXPECT_EQ(values.count("cmi.interactions.3.id"), 0u);
}

// Success as passed (option 2) or completed; the learner passes, so failure reporting shows
// only in the failing run below.
const ScormCase kScormCases[] = {
    {"Scorm12PassedFailed", libscorm::kLmsScorm12, 3,
     {{"cmi.core.lesson_status", "passed"}, {"cmi.core.score.raw", "40"}, {"cmi.core.score.min", "0"},
      {"cmi.core.score.max", "60"}, {"cmi.core.exit", ""}},
     "00:00:"},
    {"Scorm12CompletedIncomplete", libscorm::kLmsScorm12, 0,
     {{"cmi.core.lesson_status", "completed"}, {"cmi.core.score.raw", "40"}}, "00:00:"},
    {"Scorm2004PassedFailed", libscorm::kLmsScorm2004, 3,
     {{"cmi.completion_status", "completed"}, {"cmi.success_status", "passed"}, {"cmi.score.raw", "40"},
      {"cmi.score.min", "0"}, {"cmi.score.max", "60"}, {"cmi.score.scaled", "0.6667"}, {"cmi.exit", "normal"}},
     "PT0H0M"},
    {"Scorm2004CompletedIncomplete", libscorm::kLmsScorm2004, 0,
     {{"cmi.completion_status", "completed"}, {"cmi.score.raw", "40"}, {"cmi.exit", "normal"}}, "PT0H0M"},
};

INSTANTIATE_TEST_SUITE_P(Scorm, LmsPackage, testing::ValuesIn(kScormCases),
                         [](const testing::TestParamInfo<ScormCase>& info) { return std::string(info.param.name); });

}  // namespace
