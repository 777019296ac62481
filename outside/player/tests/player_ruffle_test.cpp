// The default skin's player in the independent web player (headless Chromium, driven by
// lib/testsupport/ruffle/ruffle_run.py): a quiz's resource movie made with the program's own
// quiz code generator and the engine, wrapped with the staged skin's modules as a publish
// wraps them, played by a learner whose clicks land where the test build of the core reports
// its controls.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <image/bitmap.h>
#include <image/codecs.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/quiz_resource_source_code_generator.h>

#include <xerces_platform/initializer.h>

#include "movie_compiler.h"
#include "quiz_movie.h"
#include "testsupport/quiz_archive_builder.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testsupport::ScratchFolder;

std::string Unavailable() { return testsupport::WebPlayerUnavailable(PLAYER_RUFFLE); }

// The graded quiz of the tests: 110 points (100 without the type-in slide), 60 percent to pass. Slide 2 allows two attempts;
// slide 1 branches to slide 7 on a correct answer when the quiz asks for branching.
std::string QuizXml(bool branching, bool typeIn = true)
{
  const std::string branch = branching ? " enableBranching=\"true\" correctAnswerBranching=\"typein\"" : "";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Capitals &amp; Rivers\" type=\"graded\">"
         "<settings><quiz><passingScore value=\"60\" unit=\"percent\"/></quiz></settings><questions>"
         "<trueFalseQuestion id=\"tf\" points=\"10\"" + branch + "><direction>Paris is in France.</direction>"
         "<correctAnswerFeedback>Right, it is.</correctAnswerFeedback><incorrectAnswerFeedback>No, it is.</incorrectAnswerFeedback>"
         "<answers correctAnswerIndex=\"0\"><answer>True</answer><answer>False</answer></answers></trueFalseQuestion>"
         "<multipleChoiceQuestion id=\"mc\" points=\"20\" attempts=\"2\"><direction html=\"true\">&lt;b&gt;Which&lt;/b&gt; river "
         "flows through Vienna?</direction><answers correctAnswerIndex=\"1\"><answer>Rhine</answer><answer>Danube</answer>"
         "<answer>Elbe</answer></answers></multipleChoiceQuestion>"
         "<multipleResponseQuestion id=\"mr\" points=\"30\"><direction>Which are capitals?</direction><answers>"
         "<answer correct=\"true\">Rome</answer><answer correct=\"false\">Milan</answer><answer correct=\"true\">Madrid</answer>"
         "<answer correct=\"false\">Porto</answer></answers></multipleResponseQuestion>"
         "<sequenceQuestion id=\"seq\" points=\"10\"><direction>Order by size, largest first.</direction><answers>"
         "<answer>Tokyo</answer><answer>Paris</answer><answer>Oslo</answer></answers></sequenceQuestion>"
         "<matchingQuestion id=\"mat\" points=\"20\"><direction>Match each country with its capital.</direction>"
         "<premises><item id=\"fr\"><text>France</text></item><item id=\"es\"><text>Spain</text></item></premises>"
         "<responses><item id=\"mad\"><text>Madrid</text></item><item id=\"par\"><text>Paris</text></item></responses>"
         "<matches><match premiseId=\"fr\" responseId=\"par\"/><match premiseId=\"es\" responseId=\"mad\"/></matches>"
         "</matchingQuestion>"
         "<multipleChoiceTextQuestion id=\"mct\" points=\"10\"><direction>Complete the sentence.</direction><details>"
         "<text2 value=\"The\"/><blank2 correctAnswerIndex=\"1\"><answer>Thames</answer><answer>Seine</answer></blank2>"
         "<text2 value=\"flows through\"/><blank2 correctAnswerIndex=\"0\"><answer>Paris</answer><answer>London</answer>"
         "</blank2><text2 value=\".\"/></details></multipleChoiceTextQuestion>"
         + std::string(typeIn ? "<fillInTheBlankQuestion id=\"typein\" points=\"10\"><direction>Type the capital of Italy."
                                "</direction><answers><answer>Rome</answer><answer>Roma</answer></answers></fillInTheBlankQuestion>"
                              : "") +
         "</questions></quiz>";
}

// The quiz movie with the test build of the core, which reports its slides and controls.
fs::path BuildQuizMovie(const ScratchFolder& folder, const std::string& quizXml, const std::string& objects = "")
{
  return player_test::BuildQuizMovie(folder, quizXml, PLAYER_TEST_CORE, fs::path(PLAYER_MODULES) / "skin.swf", objects);
}

using player_test::Compile;
using player_test::kMovie;
using player_test::Text;

// Start, then each step: "name" clicks a control, "name+dx,dy" a point that far into it,
// "name=text" clicks a field and types the text into it, "from>to" drags one control onto
// another.
std::vector<std::string> Steps(const std::vector<std::string>& names)
{
  std::vector<std::string> steps{"--press", "start"};
  for (const std::string& name : names) {
    const char* kind = name.find('=') != std::string::npos ? "--type" : name.find('>') != std::string::npos ? "--drag" : "--press";
    steps.insert(steps.end(), {kind, name});
  }
  return steps;
}

Json Play(const fs::path& movie, const std::vector<std::string>& steps, const std::string& until)
{
  std::vector<std::string> argv{"/usr/bin/python3", PLAYER_RUFFLE_RUN, PLAYER_RUFFLE, movie.string(), "--size", "720,540",
                                "--until", until};
  argv.insert(argv.end(), steps.begin(), steps.end());
  std::string output;
  const int code = testsupport::RunProgram(argv, &output);
  EXPECT_EQ(code, 0) << output;
  if (code != 0) return Json::object();
  return Json::parse(output);
}

std::vector<std::string> Lines(const Json& played, const std::string& prefix)
{
  std::vector<std::string> found;
  for (const Json& line : played["traces"])
    if (line.get<std::string>().rfind(prefix, 0) == 0) found.push_back(line.get<std::string>());
  return found;
}

// No warning or error of the player's script machine reached the page.
void ExpectNoScriptErrors(const Json& played)
{
  for (const Json& w : played["warnings"]) {
    const std::string text = w.get<std::string>();
    EXPECT_EQ(text.find("avm"), std::string::npos) << text;
    EXPECT_EQ(text.find("AVM"), std::string::npos) << text;
  }
}

TEST(PlayerInRuffle, EverySlideIsReachedWithNextUpToTheResult)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  const fs::path movie = BuildQuizMovie(folder, QuizXml(false));
  std::vector<std::string> steps{"--press", "start"};
  for (int i = 0; i < 7; ++i) steps.insert(steps.end(), {"--press", "next"});
  const Json played = Play(movie, steps, "result text");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  EXPECT_EQ(played["steps"], 8) << played.dump();
  ExpectNoScriptErrors(played);
  const std::vector<std::string> slides = Lines(played, "slide ");
  const std::vector<std::string> expected = {"slide start Capitals & Rivers", "slide 1 trueFalseQuestion",
                                             "slide 2 multipleChoiceQuestion", "slide 3 multipleResponseQuestion",
                                             "slide 4 sequenceQuestion", "slide 5 matchingQuestion",
                                             "slide 6 multipleChoiceTextQuestion", "slide 7 fillInTheBlankQuestion"};
  EXPECT_EQ(slides, expected);
  // Nothing answered: nothing earned, and the learner reads so.
  EXPECT_EQ(Lines(played, "result "), (std::vector<std::string>{
                                          "result 0 110 0 failed",
                                          "result text Score: 0 of 110 points | Percentage: 0% | Passing score: 60% | You did not pass."}));
}

// A quiz far larger than one string constant of the quiz code: a branch from slide 1 to the
// last slide over 400 slides of text in several scripts, one graded slide among them never
// shown. What the learner reads on the last slide, in the result and in the report comes
// from constants all through the quiz code.
TEST(PlayerInRuffle, ALargeQuizIsPlayedScoredAndReportedAsWritten)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string title = "Grand tour \xC3\xA9t\xC3\xA9 \xE2\x98\xBA \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80";
  std::string questions =
      "<trueFalseQuestion id=\"tf\" points=\"10\" enableBranching=\"true\" correctAnswerBranching=\"last\">"
      "<direction>Paris is in France.</direction><answers correctAnswerIndex=\"0\"><answer>True</answer>"
      "<answer>False</answer></answers></trueFalseQuestion>";
  std::string filler;
  while (filler.size() < 800) filler += "Caf\xC3\xA9 \xE2\x98\xBA \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 &amp; text ";
  const std::string middle = "Stop 201 \xE2\x98\xBA \xF0\x9F\x98\x80 is graded &amp; never shown.";
  for (int i = 2; i <= 401; ++i) {
    const std::string n = std::to_string(i);
    if (i == 201) {
      questions += "<multipleChoiceQuestion id=\"m\" points=\"10\"><direction>" + middle + "</direction><answers "
                   "correctAnswerIndex=\"0\"><answer>Yes</answer><answer>No</answer></answers></multipleChoiceQuestion>";
    } else {
      questions += "<blankSlide id=\"b" + n + "\"><direction>Stop " + n + "</direction><description>" + n + " " + filler +
                   "</description></blankSlide>";
    }
  }
  const std::string last = "Which river flows through Vienna? \xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9";
  questions += "<multipleChoiceQuestion id=\"last\" points=\"20\"><direction>" + last + "</direction><answers "
               "correctAnswerIndex=\"1\"><answer>Rhine</answer><answer>Danube</answer></answers></multipleChoiceQuestion>";
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"" + title + "\" type=\"graded\">"
                          "<settings><quiz><passingScore value=\"60\" unit=\"percent\"/></quiz></settings><questions>" +
                          questions + "</questions></quiz>";
  ASSERT_GT(xml.size(), 5 * libLumbrel::kQuizXmlPortionBytes);

  ScratchFolder folder;
  const fs::path movie = BuildQuizMovie(folder, xml);
  const Json played = Play(movie, Steps({"choice1", "submit", "next", "choice2", "submit", "next", "report"}), "report text");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump().substr(0, 2000);
  ExpectNoScriptErrors(played);
  std::vector<std::string> slides = Lines(played, "slide ");
  slides.erase(std::unique(slides.begin(), slides.end()), slides.end());
  EXPECT_EQ(slides, (std::vector<std::string>{"slide start " + title, "slide 1 trueFalseQuestion",
                                              "slide 402 multipleChoiceQuestion"}));
  // Each answer draws the slide again, with the same text.
  std::vector<std::string> shown = Lines(played, "shown question 402 ");
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  EXPECT_EQ(shown, std::vector<std::string>{"shown question 402 " + last});
  EXPECT_EQ(Lines(played, "result "),
            (std::vector<std::string>{"result 30 40 75 passed",
                                      "result text Score: 30 of 40 points | Percentage: 75% | Passing score: 60% | You passed."}));
  EXPECT_EQ(Lines(played, "report text "),
            std::vector<std::string>{"report text Quiz: " + title + " | Learner:  | Score: 30 of 40 points (75%) | "
                                     "Passing score: 60% | Result: passed |  | Question 1: Paris is in France. | Answer: True | "
                                     "Result: correct, 10 of 10 points | Question 201: Stop 201 \xE2\x98\xBA \xF0\x9F\x98\x80 "
                                     "is graded & never shown. | Answer: (no answer) | Result: not answered | Question 402: " +
                                     last + " | Answer: Danube | Result: correct, 20 of 20 points"})
      << played["traces"].dump().substr(0, 2000);
}

struct LearnerCase {
  const char* name;
  std::vector<std::string> steps;  // after Start
  const char* score;               // the traced result line
  const char* text;                // the result slide's text
};

// The learner's steps played to the result slide: every step done, no script error, and the
// traced score and the result slide's text as expected.
void ExpectLearnerResult(const fs::path& movie, const LearnerCase& learner)
{
  const std::vector<std::string> steps = Steps(learner.steps);
  const Json played = Play(movie, steps, "result text");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  ExpectNoScriptErrors(played);
  EXPECT_EQ(played["steps"].get<std::size_t>(), steps.size() / 2) << played.dump();
  EXPECT_EQ(Lines(played, "result "), (std::vector<std::string>{learner.score, std::string("result text ") + learner.text}))
      << played["traces"].dump();
}

void PrintTo(const LearnerCase& c, std::ostream* os) { *os << c.name; }

class PlayerLearner : public testing::TestWithParam<LearnerCase> {};

TEST_P(PlayerLearner, ScoresTheAnswersAsTheQuizSettingsSay)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  // The type-in slide has learner runs of its own with the other typed kinds.
  ExpectLearnerResult(BuildQuizMovie(folder, QuizXml(false, false)), GetParam());
}

// Steps are the names of the controls clicked in turn.
const LearnerCase kLearners[] = {
    // The sequence starts turned by one (Paris, Oslo, Tokyo): Tokyo moves up twice.
    {"AllCorrect",
     {"choice1", "submit", "next", "choice2", "submit", "next", "choice1", "choice3", "submit", "next", "up3", "up2", "submit",
      "next", "select1", "option2", "select2", "option1", "submit", "next", "blank1", "option2", "blank2", "option1", "submit",
      "next"},
     "result 100 100 100 passed",
     "Score: 100 of 100 points | Percentage: 100% | Passing score: 60% | You passed."},
    // Two wrong attempts at the multiple choice; a wrong tick beside a right one earns nothing;
    // the sequence as it came; the two capitals swapped.
    {"AllWrong",
     {"choice2", "submit", "next", "choice1", "submit", "choice3", "submit", "next", "choice1", "choice2", "choice4", "submit",
      "next", "submit", "next", "select1", "option1", "select2", "option2", "submit", "next", "blank1", "option1", "blank2",
      "option2", "submit", "next"},
     "result 0 100 0 failed",
     "Score: 0 of 100 points | Percentage: 0% | Passing score: 60% | You did not pass."},
    // One of two capitals and no wrong one: half the multiple response; one of two matches:
    // half the matching; one of two blanks: half the sentence. 60 of 100 just passes.
    {"PartialCredit",
     {"choice1", "submit", "next", "choice2", "submit", "next", "choice3", "submit", "next", "next", "select1", "option2",
      "submit", "next", "blank1", "option2", "submit", "next"},
     "result 60 100 60 passed",
     "Score: 60 of 100 points | Percentage: 60% | Passing score: 60% | You passed."},
    // The multiple choice wrong first, right on its second attempt.
    {"OneRetryUsed",
     {"next", "choice3", "submit", "choice2", "submit", "next", "next", "next", "next", "next"},
     "result 20 100 20 failed",
     "Score: 20 of 100 points | Percentage: 20% | Passing score: 60% | You did not pass."},
};

INSTANTIATE_TEST_SUITE_P(Graded, PlayerLearner, testing::ValuesIn(kLearners),
                         [](const testing::TestParamInfo<LearnerCase>& info) { return std::string(info.param.name); });

TEST(PlayerInRuffle, ACorrectAnswerBranchesToTheSlideItNames)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    const char* choice;
    const char* after;  // the slide shown after Next
  };
  const Case cases[] = {{"choice1", "slide 7 fillInTheBlankQuestion"}, {"choice2", "slide 2 multipleChoiceQuestion"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    ScratchFolder folder;
    const fs::path movie = BuildQuizMovie(folder, QuizXml(true));
    const Json played = Play(movie, {"--press", "start", "--press", c.choice, "--press", "submit", "--press", "next"}, c.after);
    ASSERT_TRUE(played.value("loaded", false)) << played.dump();
    const std::vector<std::string> slides = Lines(played, "slide ");
    ASSERT_GE(slides.size(), 3u) << played["traces"].dump();
    EXPECT_EQ(slides.back(), c.after);
  }
}

// Slides a branch passed by are never shown, yet the result counts their points and the
// report lists their questions as not answered.
TEST(PlayerInRuffle, SlidesABranchPassedByCountInTheResultAndTheReport)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  const fs::path movie = BuildQuizMovie(folder, QuizXml(true));
  const Json played = Play(movie, Steps({"choice1", "submit", "next", "next", "report"}), "report text");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  ExpectNoScriptErrors(played);
  // Each answer draws its slide again.
  std::vector<std::string> slides = Lines(played, "slide ");
  slides.erase(std::unique(slides.begin(), slides.end()), slides.end());
  EXPECT_EQ(slides, (std::vector<std::string>{"slide start Capitals & Rivers", "slide 1 trueFalseQuestion",
                                              "slide 7 fillInTheBlankQuestion"}));
  EXPECT_EQ(Lines(played, "result "),
            (std::vector<std::string>{"result 10 110 9 failed",
                                      "result text Score: 10 of 110 points | Percentage: 9% | Passing score: 60% | You did not pass."}));
  std::string answers = "Question 1: Paris is in France. | Answer: True | Result: correct, 10 of 10 points";
  const char* const passed[] = {"Which river flows through Vienna?", "Which are capitals?", "Order by size, largest first.",
                                "Match each country with its capital.", "Complete the sentence.", "Type the capital of Italy."};
  for (std::size_t i = 0; i < std::size(passed); ++i)
    answers += " | Question " + std::to_string(i + 2) + ": " + passed[i] + " | Answer: (no answer) | Result: not answered";
  EXPECT_EQ(Lines(played, "report text "),
            std::vector<std::string>{"report text Quiz: Capitals & Rivers | Learner:  | Score: 10 of 110 points (9%) | "
                                     "Passing score: 60% | Result: failed |  | " + answers})
      << played["traces"].dump();
}

// The kinds answered by typing, placing and pointing: 80 points, 50 percent to pass.
const char* const kTypedQuiz =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Typed &amp; placed\" type=\"graded\">"
    "<settings><quiz><passingScore value=\"50\" unit=\"percent\"/></quiz></settings>"
    "<assets><image id=\"img1\" src=\"image_1\" width=\"400\" height=\"200\"/></assets><questions>"
    "<fillInTheBlankQuestion id=\"typein\" points=\"10\"><direction>Type the capital of Italy.</direction>"
    "<answers><answer>Rome</answer><answer>Roma</answer></answers></fillInTheBlankQuestion>"
    "<numericQuestion id=\"num\" points=\"10\"><direction>A number from 10 to 15, or 20.</direction><answers>"
    "<between leftHandOperand=\"10\" rightHandOperand=\"15\"/><equal value=\"20\"/></answers></numericQuestion>"
    "<fillInTheBlankQuestionEx id=\"blanks\" points=\"20\"><direction>Complete the sentence.</direction><details>"
    "<text value=\"The\"/><blank><answer>Danube</answer></blank><text value=\"flows through\"/>"
    "<blank><answer>Vienna</answer><answer>Wien</answer></blank><text value=\".\"/></details></fillInTheBlankQuestionEx>"
    "<wordBankQuestion id=\"bank\" points=\"20\"><direction>Put the words in place.</direction><details>"
    "<wbStaticText value=\"Water boils at\"/><wbWord value=\"100\"/><wbStaticText value=\"degrees and freezes at\"/>"
    "<wbWord value=\"0\"/><wbStaticText value=\".\"/></details><extraWords><word>50</word></extraWords></wordBankQuestion>"
    "<hotspotQuestion id=\"hot\" points=\"20\"><direction>Mark the two lakes.</direction>"
    "<hotAreas imageId=\"img1\" imageWidth=\"200\"><rectangle x=\"10\" y=\"10\" width=\"60\" height=\"40\"/>"
    "<oval x=\"100\" y=\"20\" width=\"80\" height=\"60\"/></hotAreas></hotspotQuestion>"
    "</questions></quiz>";

// The picture the hot areas lie on: 400 by 200, shown 200 wide.
const char* const kPicture =
    "<styles><solidFillStyle id=\"lakeFill\" color=\"#3a7bd5\"/></styles><objects>"
    "<rectangle id=\"lakeShape\" fillStyle=\"lakeFill\" x=\"0\" y=\"0\" width=\"400\" height=\"200\"/>"
    "<sprite id=\"image_1\" lockroot=\"0\"><layers><layer><frame index=\"0\"><show id=\"lakeShow\" objectId=\"lakeShape\"/>"
    "</frame></layer></layers></sprite></objects>";

class TypedLearner : public testing::TestWithParam<LearnerCase> {};

TEST_P(TypedLearner, ScoresTypedPlacedAndPointedAnswers)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  ExpectLearnerResult(BuildQuizMovie(folder, kTypedQuiz, kPicture), GetParam());
}

// The bank holds "100", "0" (the places' words) and "50", reported as word1 to word3 wherever
// they are shown. The hot areas: a rectangle at 10,10 60 by 40 and an oval at 100,20 80 by 60.
const LearnerCase kTypedLearners[] = {
    {"AllCorrect",
     {"answer= rome ", "submit", "next", "answer=12,5", "submit", "next", "blank1=danube", "blank2=Wien", "submit", "next",
      "word1", "slot1", "word2", "slot2", "submit", "next", "picture+30,30", "picture+140,50", "submit", "next"},
     "result 80 80 100 passed",
     "Score: 80 of 80 points | Percentage: 100% | Passing score: 50% | You passed."},
    // The oval's box but not the oval: a corner.
    {"AllWrong",
     {"answer=Milan", "submit", "next", "answer=16", "submit", "next", "blank1=Rhine", "blank2=Paris", "submit", "next",
      "word2", "slot1", "word1", "slot2", "submit", "next", "picture+103,23", "submit", "next"},
     "result 0 80 0 failed",
     "Score: 0 of 80 points | Percentage: 0% | Passing score: 50% | You did not pass."},
    // The numeric answer meets its second condition; one blank, one word and one lake of two
    // right: 10 + 10 + 10 + 10 + 10 of 80, the percentage rounded down.
    {"PartialCredit",
     {"answer=Roma", "submit", "next", "answer=20", "submit", "next", "blank1=Danube", "blank2=Budapest", "submit", "next",
      "word1", "slot1", "word3", "slot2", "submit", "next", "picture+40,20", "submit", "next"},
     "result 50 80 62 passed",
     "Score: 50 of 80 points | Percentage: 62% | Passing score: 50% | You passed."},
    // A word picked and put back, a mark taken away again before the right ones.
    {"ChangedMinds",
     {"next", "next", "next", "word3", "slot1", "slot1", "word1", "slot1", "word2", "slot2", "submit", "next",
      "picture+190,95", "picture+190,95", "picture+30,30", "picture+140,50", "submit", "next"},
     "result 40 80 50 passed",
     "Score: 40 of 80 points | Percentage: 50% | Passing score: 50% | You passed."},
};

INSTANTIATE_TEST_SUITE_P(Typed, TypedLearner, testing::ValuesIn(kTypedLearners),
                         [](const testing::TestParamInfo<LearnerCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The player's grading of one question and response, played in the web player: the question
// read by the player's own quiz reader, the response as the slide's inputs hold it.
struct GradingCase {
  const char* name;
  std::string question;  // XML, attributes in single quotes
  const char* response;  // an ActionScript value
  const char* grade;     // result and points
};

std::string Numeric(const std::string& conditions)
{
  return "<numericQuestion points='10'><direction>A number</direction><answers>" + conditions + "</answers></numericQuestion>";
}

std::string Blanks(const std::string& attributes = "")
{
  return "<fillInTheBlankQuestionEx points='20'" + attributes + "><direction>Fill in</direction><details><text value='The'/>"
         "<blank><answer>Danube</answer></blank><text value='flows through'/><blank><answer>Vienna</answer>"
         "<answer>Wien</answer></blank></details></fillInTheBlankQuestionEx>";
}

const std::string kWordBank = "<wordBankQuestion points='20'><direction>Place</direction><details>"
                              "<wbStaticText value='Water boils at'/><wbWord value='100'/><wbStaticText value='and freezes at'/>"
                              "<wbWord value='0'/></details><extraWords><word>50</word></extraWords></wordBankQuestion>";

// A rectangle, an oval and a triangle drawn free-form.
const std::string kHotspot = "<hotspotQuestion points='30'><direction>Mark</direction><hotAreas imageId='img' imageWidth='300'>"
                             "<rectangle x='10' y='10' width='60' height='40'/><oval x='100' y='20' width='80' height='60'/>"
                             "<freeform x='200' y='0' width='60' height='60' points='200,0 260,0 230,60'/></hotAreas>"
                             "</hotspotQuestion>";

const std::string kTypeIn = "<fillInTheBlankQuestion points='10'><direction>Capital of Italy</direction><answers>"
                            "<answer>Rome</answer><answer>Roma</answer></answers></fillInTheBlankQuestion>";

const GradingCase kGradingCases[] = {
    {"betweenComma", Numeric("<between leftHandOperand='10' rightHandOperand='15'/>"), "'12,5'", "correct 10"},
    {"betweenEdge", Numeric("<between leftHandOperand='10' rightHandOperand='15'/>"), "'15'", "correct 10"},
    {"betweenBlanksAround", Numeric("<between leftHandOperand='10' rightHandOperand='15'/>"), "' 11 '", "correct 10"},
    {"betweenBelow", Numeric("<between leftHandOperand='10' rightHandOperand='15'/>"), "'9.99'", "incorrect 0"},
    {"betweenReversed", Numeric("<between leftHandOperand='15' rightHandOperand='10'/>"), "'12'", "correct 10"},
    {"notANumber", Numeric("<between leftHandOperand='10' rightHandOperand='15'/>"), "'twelve'", "incorrect 0"},
    {"nothingTyped", Numeric("<between leftHandOperand='0' rightHandOperand='15'/>"), "''", "incorrect 0"},
    {"hexadecimal", Numeric("<between leftHandOperand='10' rightHandOperand='15'/>"), "'0x0C'", "incorrect 0"},
    {"greaterThanEqual", Numeric("<greaterThan value='3'/>"), "'3'", "incorrect 0"},
    {"greaterThanAbove", Numeric("<greaterThan value='3'/>"), "'3.5'", "correct 10"},
    {"greaterThanOrEqualEqual", Numeric("<greaterThanOrEqual value='3'/>"), "'3'", "correct 10"},
    {"lessThanEqual", Numeric("<lessThan value='-2'/>"), "'-2'", "incorrect 0"},
    {"lessThanBelow", Numeric("<lessThan value='-2'/>"), "'-2.5'", "correct 10"},
    {"lessThanOrEqualEqual", Numeric("<lessThanOrEqual value='0'/>"), "'0'", "correct 10"},
    {"lessThanOrEqualAbove", Numeric("<lessThanOrEqual value='0'/>"), "'0.001'", "incorrect 0"},
    {"notEqualSame", Numeric("<notEqual value='7'/>"), "'7'", "incorrect 0"},
    {"notEqualOther", Numeric("<notEqual value='7'/>"), "'8'", "correct 10"},
    {"equalExponent", Numeric("<equal value='1000'/>"), "'1e3'", "correct 10"},
    {"equalWithSpace", Numeric("<equal value='1000'/>"), "'1 000'", "incorrect 0"},
    {"secondCondition", Numeric("<lessThan value='0'/><equal value='20'/>"), "'20'", "correct 10"},
    {"blanksBoth", Blanks(), "['danube', ' WIEN ']", "correct 20"},
    {"blanksOne", Blanks(), "['danube', '']", "partial 10"},
    {"blanksNone", Blanks(), "[]", "incorrect 0"},
    {"blanksOneCorrectOnly", Blanks(" acceptCorrectAnswersOnly='true'"), "['danube', '']", "incorrect 0"},
    {"wordsInPlace", kWordBank, "[0, 1]", "correct 20"},
    {"wordsSwapped", kWordBank, "[1, 0]", "incorrect 0"},
    {"wordsExtraOne", kWordBank, "[0, 2]", "partial 10"},
    {"wordsOnePlaced", kWordBank, "[undefined, 1]", "partial 10"},
    {"hotAll", kHotspot, "[{x: 30, y: 30}, {x: 140, y: 50}, {x: 230, y: 20}]", "correct 30"},
    {"hotRectangle", kHotspot, "[{x: 30, y: 30}]", "partial 10"},
    {"hotTwo", kHotspot, "[{x: 30, y: 30}, {x: 140, y: 50}]", "partial 20"},
    {"hotOvalCornerIsStray", kHotspot, "[{x: 30, y: 30}, {x: 102, y: 22}]", "incorrect 0"},
    {"hotInsideTriangle", kHotspot, "[{x: 230, y: 10}]", "partial 10"},
    {"hotBesideTriangle", kHotspot, "[{x: 205, y: 55}]", "incorrect 0"},
    {"hotNoMark", kHotspot, "[]", "incorrect 0"},
    {"typeInCase", kTypeIn, "' rOME '", "correct 10"},
    {"typeInShort", kTypeIn, "'Rom'", "incorrect 0"},
};

TEST(PlayerGrading, GradesEachKindAsTheQuestionSays)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  fs::copy(PLAYER_CLASSES, folder.path() / "classes", fs::copy_options::recursive);
  std::string script = "import tessaly.player.QuizData;\nimport tessaly.player.Grading;\n"
                       "function probe(name, question, response) {\n"
                       "\tvar xml = new XML();\n\txml.ignoreWhite = true;\n"
                       "\txml.parseXML(\"<quiz><questions>\" + question + \"</questions></quiz>\");\n"
                       "\tvar data = new QuizData(xml);\n"
                       "\tvar g = Grading.grade(data.readSlide(data.nodes[0], 0), response);\n"
                       "\ttrace(\"case \" + name + \" \" + g.result + \" \" + g.points);\n}\n";
  std::vector<std::string> expected;
  for (const GradingCase& c : kGradingCases) {
    script += std::string("probe(\"") + c.name + "\", \"" + c.question + "\", " + c.response + ");\n";
    expected.push_back(std::string("case ") + c.name + " " + c.grade);
  }
  script += "trace(\"cases done\");\n";
  folder.write("probe.as", script);
  const velloc::Bytes movie = Compile(folder, "probe.xml",
                                      std::string(kMovie).replace(std::string(kMovie).find('>'), 1, " classPath=\"classes\">") +
                                          "<layers><layer><frame index=\"0\"><actions><actionScript id=\"probe\" src=\"probe.as\"/>"
                                          "<actionStop/></actions></frame></layer></layers></movie>");
  const Json played = Play(folder.write("probe.swf", Text(movie)), {}, "cases done");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  ExpectNoScriptErrors(played);
  EXPECT_EQ(Lines(played, "case "), expected);
}

}  // namespace

namespace {

// True/false slides of 10 points each, true being right, under the quiz settings given.
std::string SettingsQuiz(const std::string& settings, int slides)
{
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "
                    "title=\"Settings\" type=\"graded\"><settings><quiz><passingScore value=\"60\" unit=\"percent\"/>" +
                    settings + "</quiz></settings><questions>";
  for (int i = 1; i <= slides; ++i)
    xml += "<trueFalseQuestion id=\"t" + std::to_string(i) + "\" points=\"10\"><direction>Statement " + std::to_string(i) +
           "</direction><answers correctAnswerIndex=\"0\"><answer>True</answer><answer>False</answer></answers>"
           "</trueFalseQuestion>";
  return xml + "</questions></quiz>";
}

struct NavigationCase {
  const char* name;
  std::string settings;
  int slides;
  std::vector<std::string> steps;      // after Start
  std::vector<std::string> expected;   // progress, refusal, time and result lines, repeats left out
  const char* neverTraced;             // what the settings leave out: "at submit " (the control), "clock " or ""
};

// The learner's view of a run: what the learner is told, each line once in a row.
std::vector<std::string> Told(const Json& played)
{
  std::vector<std::string> told;
  for (const Json& line : played["traces"]) {
    const std::string text = line.get<std::string>();
    for (const char* prefix : {"progress ", "blank ", "time up", "result"})
      if (text.rfind(prefix, 0) == 0 && (told.empty() || told.back() != text)) told.push_back(text);
  }
  return told;
}

void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.name; }

class PlayerNavigation : public testing::TestWithParam<NavigationCase> {};

TEST_P(PlayerNavigation, FollowsTheQuizSettings)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  const NavigationCase& c = GetParam();
  const std::vector<std::string> steps = Steps(c.steps);
  const Json played = Play(BuildQuizMovie(folder, SettingsQuiz(c.settings, c.slides)), steps, "result text");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  ExpectNoScriptErrors(played);
  EXPECT_EQ(played["steps"].get<std::size_t>(), steps.size() / 2) << played.dump();
  EXPECT_EQ(Told(played), c.expected) << played["traces"].dump();
  if (*c.neverTraced) {
    EXPECT_TRUE(Lines(played, c.neverTraced).empty()) << played["traces"].dump();
  }
}

const NavigationCase kNavigation[] = {
    // No Submit: the answers are graded when the quiz ends.
    {"SubmitAllAtOnce", "<submitType>allAtOnce</submitType>", 2, {"choice1", "next", "choice2", "next"},
     {"progress Question 1 of 2", "progress Question 2 of 2", "result 10 20 50 failed",
      "result text Score: 10 of 20 points | Percentage: 50% | Passing score: 60% | You did not pass."},
     "at submit "},
    // Neither Next nor Submit goes on without an answer.
    {"BlankAnswersRefused", "<allowBlankAnswers>false</allowBlankAnswers>", 2,
     {"next", "submit", "choice1", "submit", "next", "choice1", "submit", "next"},
     {"progress Question 1 of 2", "blank 1 Please answer the question.", "progress Question 1 of 2",
      "blank 1 Please answer the question.", "progress Question 1 of 2", "progress Question 2 of 2", "result 20 20 100 passed",
      "result text Score: 20 of 20 points | Percentage: 100% | Passing score: 60% | You passed."},
     ""},
    // Blank answers allowed all at once: what is left blank earns nothing.
    {"BlankAnswersAllAtOnce", "<submitType>allAtOnce</submitType><allowBlankAnswers>true</allowBlankAnswers>", 2,
     {"next", "choice1", "next"},
     {"progress Question 1 of 2", "progress Question 2 of 2", "result 10 20 50 failed",
      "result text Score: 10 of 20 points | Percentage: 50% | Passing score: 60% | You did not pass."},
     "at submit "},
    // Two of the three slides, in random order.
    {"SomeQuestionsAtRandom",
     "<showAllQuestions>false</showAllQuestions><maxQuestionsCount>2</maxQuestionsCount><randomizeQuestions>true"
     "</randomizeQuestions>",
     3, {"choice1", "submit", "next", "next"},
     {"progress Question 1 of 2", "progress Question 2 of 2", "result 10 20 50 failed",
      "result text Score: 10 of 20 points | Percentage: 50% | Passing score: 60% | You did not pass."},
     ""},
    // Three seconds: one answer given, then the time runs out and the result says so.
    {"TimeLimit", "<timeLimit enabled=\"true\" value=\"3\"/>", 2, {"choice1", "submit"},
     {"progress Question 1 of 2", "time up", "result 10 20 50 failed",
      "result text Time is up. | Score: 10 of 20 points | Percentage: 50% | Passing score: 60% | You did not pass."},
     ""},
    // A limit that is off is no limit.
    {"TimeLimitOff", "<timeLimit enabled=\"false\" value=\"1\"/>", 1, {"choice1", "submit", "next"},
     {"progress Question 1 of 1", "result 10 10 100 passed",
      "result text Score: 10 of 10 points | Percentage: 100% | Passing score: 60% | You passed."},
     "clock "},
};

INSTANTIATE_TEST_SUITE_P(Settings, PlayerNavigation, testing::ValuesIn(kNavigation),
                         [](const testing::TestParamInfo<NavigationCase>& info) { return std::string(info.param.name); });

TEST(PlayerInRuffle, TheClockShowsTheTimeLeft)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  const Json played = Play(BuildQuizMovie(folder, SettingsQuiz("<timeLimit enabled=\"true\" value=\"125\"/>", 1)),
                           {"--press", "start"}, "clock");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  EXPECT_EQ(Lines(played, "clock "), std::vector<std::string>{"clock Time left 2:05"});
}

}  // namespace

namespace {

// Slides of six answers each; the first three ask for them shuffled.
std::string ShuffledQuiz()
{
  const int correct[] = {4, 0, 5, 1};
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "
                    "title=\"Shuffled\" type=\"graded\"><questions>";
  for (int i = 0; i < 4; ++i) {
    xml += "<multipleChoiceQuestion id=\"m" + std::to_string(i) + "\" points=\"10\"><direction>Pick " +
           std::to_string(correct[i] + 1) + "</direction><answers correctAnswerIndex=\"" + std::to_string(correct[i]) + "\"" +
           (i < 3 ? " shuffle=\"true\"" : "") + ">";
    for (int a = 1; a <= 6; ++a) xml += "<answer>Answer " + std::to_string(a) + "</answer>";
    xml += "</answers></multipleChoiceQuestion>";
  }
  return xml + "</questions></quiz>";
}

TEST(PlayerInRuffle, ShuffledAnswersAreShownInAnotherOrderAndGradedByContent)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  // Each answer is clicked where it is shown, found by its own number.
  const std::vector<std::string> steps = Steps({"answer5", "submit", "next", "answer1", "submit", "next", "answer6", "submit",
                                                "next", "answer2", "submit", "next"});
  const Json played = Play(BuildQuizMovie(folder, ShuffledQuiz()), steps, "result text");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  EXPECT_EQ(Lines(played, "result "), (std::vector<std::string>{"result 40 40 100 passed",
                                                               "result text Score: 40 of 40 points | Percentage: 100% | "
                                                               "Passing score: 80% | You passed."}))
      << played["traces"].dump();

  // The orders as shown: each a permutation; the unshuffled slide keeps its own.
  const std::vector<std::string> orders = Lines(played, "order ");
  ASSERT_EQ(orders.size(), 4u) << played["traces"].dump();
  int moved = 0;
  for (std::size_t slide = 0; slide < orders.size(); ++slide) {
    const std::string list = orders[slide].substr(orders[slide].rfind(' ') + 1);
    std::vector<int> order;
    for (std::size_t at = 0; at < list.size(); at = list.find(',', at) == std::string::npos ? list.size() : list.find(',', at) + 1)
      order.push_back(std::stoi(list.substr(at)));
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5})) << orders[slide];
    if (slide == 3) EXPECT_EQ(order, sorted) << orders[slide];
    else if (order != sorted) ++moved;
  }
  // All three shuffles giving the order as written happens once in 720^3 runs.
  EXPECT_GT(moved, 0) << played["traces"].dump();
}

}  // namespace

namespace {

// Slide 1: a picture (400 by 200, blue) and a sound; slide 2: a clip (100 by 50, red) and an
// equation (60 by 30, green); slide 3: a clip, an equation and a sound the quiz does not hold.
const char* const kMediaQuiz =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Media\" type=\"graded\"><assets>"
    "<image id=\"img1\" src=\"image_1\" width=\"400\" height=\"200\"/><sound id=\"snd1\" src=\"sound_1\"/>"
    "<flash id=\"swf1\" src=\"clip_1\" width=\"100\" height=\"50\"/><equation id=\"eq1\" src=\"equation_1\"/>"
    "</assets><questions>"
    "<trueFalseQuestion id=\"a\" imageId=\"img1\" soundId=\"snd1\"><direction>Is the lake blue?</direction>"
    "<answers correctAnswerIndex=\"0\"><answer>True</answer><answer>False</answer></answers></trueFalseQuestion>"
    "<trueFalseQuestion id=\"b\" flashId=\"swf1\" equationId=\"eq1\"><direction>Is the box red?</direction>"
    "<answers correctAnswerIndex=\"0\"><answer>True</answer><answer>False</answer></answers></trueFalseQuestion>"
    "<trueFalseQuestion id=\"c\" videoId=\"vid9\" equationId=\"eq9\" soundId=\"snd9\"><direction>What was said?</direction>"
    "<answers correctAnswerIndex=\"0\"><answer>True</answer><answer>False</answer></answers></trueFalseQuestion>"
    "</questions></quiz>";

// The fill style and the objects of a sprite showing one filled rectangle from 0,0.
struct BoxSprite {
  std::string style, objects;
  BoxSprite(const std::string& name, const std::string& colour, int width, int height)
      : style("<solidFillStyle id=\"" + name + "Fill\" color=\"" + colour + "\"/>"),
        objects("<rectangle id=\"" + name + "Shape\" fillStyle=\"" + name + "Fill\" x=\"0\" y=\"0\" width=\"" +
                std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"/><sprite id=\"" + name +
                "\" lockroot=\"0\"><layers><layer><frame index=\"0\"><show id=\"" + name + "Show\" objectId=\"" + name +
                "Shape\"/></frame></layer></layers></sprite>")
  {
  }
};

std::string MediaObjects()
{
  const BoxSprite boxes[] = {{"image_1", "#3a7bd5", 400, 200}, {"clip_1", "#d02020", 100, 50}, {"equation_1", "#20a040", 60, 30}};
  std::string styles, objects;
  for (const BoxSprite& box : boxes) {
    styles += box.style;
    objects += box.objects;
  }
  return "<styles>" + styles + "</styles><objects>" + objects +
         "<sound id=\"sound_1\" src=\"tone.wav\" keepOriginalQuality=\"1\"/></objects>";
}

TEST(PlayerInRuffle, PicturesSoundsAndClipsComeFromTheQuizExports)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  folder.write("tone.wav", testsupport::MakeWavSound(0.5));
  const fs::path movie = BuildQuizMovie(folder, kMediaQuiz, MediaObjects());

  // The picture fits 160 pixels high below the question: 320 by 160 from 20,112.
  const Json first = Play(movie, {"--press", "start", "--point", "180,190", "--point", "400,190"}, "slide 1");
  ASSERT_TRUE(first.value("loaded", false)) << first.dump();
  ExpectNoScriptErrors(first);
  EXPECT_EQ(Lines(first, "media "), std::vector<std::string>{"media img1 320 160"}) << first["traces"].dump();
  ASSERT_EQ(first["colours"].size(), 2u);
  EXPECT_EQ(first["colours"][0], Json::array({0x3a, 0x7b, 0xd5})) << "the picture";
  EXPECT_NE(first["colours"][1], Json::array({0x3a, 0x7b, 0xd5})) << "beside the picture";
  const std::vector<std::string> sounds = Lines(first, "sound ");
  ASSERT_EQ(sounds.size(), 1u) << first["traces"].dump();
  EXPECT_EQ(sounds[0].rfind("sound snd1 ", 0), 0u);
  EXPECT_NEAR(std::stod(sounds[0].substr(11)), 500, 20) << "milliseconds of the tone";

  // The equation beside the clip, on the clip's top line: 100 by 50 from 20,112, then 60 by 30
  // from 130,112.
  const Json second = Play(movie, {"--press", "start", "--press", "next", "--point", "70,137", "--point", "160,127",
                                   "--point", "160,152"}, "slide 2");
  ASSERT_TRUE(second.value("loaded", false)) << second.dump();
  ExpectNoScriptErrors(second);
  ASSERT_EQ(second["colours"].size(), 3u);
  EXPECT_EQ(second["colours"][0], Json::array({0xd0, 0x20, 0x20})) << "the clip";
  EXPECT_EQ(second["colours"][1], Json::array({0x20, 0xa0, 0x40})) << "the equation";
  EXPECT_NE(second["colours"][2], Json::array({0x20, 0xa0, 0x40})) << "below the equation";

  // Every slide reached; what the quiz does not hold is named on its slide.
  const Json walk = Play(movie, {"--press", "start", "--press", "next", "--press", "next", "--press", "next"}, "result text");
  ASSERT_TRUE(walk.value("loaded", false)) << walk.dump();
  ExpectNoScriptErrors(walk);
  EXPECT_EQ(Lines(walk, "media "), (std::vector<std::string>{"media img1 320 160", "media swf1 100 50"})) << walk["traces"].dump();
  EXPECT_EQ(Lines(walk, "equation "), std::vector<std::string>{"equation eq1 60 30"}) << walk["traces"].dump();
  EXPECT_EQ(Lines(walk, "missing "), std::vector<std::string>{"missing The clip vid9, The equation eq9, The sound snd9"})
      << walk["traces"].dump();
  EXPECT_EQ(Lines(walk, "slide ").size(), 4u) << walk["traces"].dump();
}

}  // namespace

namespace {

// The start slide's title "Capitals" in the quiz's own font, embedded with "Cp" only: those
// letters are drawn, the rest has no glyph and stays blank. Without the font the player's
// sans font draws the whole title.
TEST(PlayerInRuffle, TheTitleIsDrawnInTheQuizFont)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string quiz = SettingsQuiz("", 1);
  const std::string title = "title=\"Settings\"";
  struct Case {
    const char* name;
    bool embedded;
  };
  Json ink[2];
  for (const Case c : {Case{"device", false}, Case{"embedded", true}}) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::string xml = quiz;
    xml.replace(xml.find(title), title.size(), "title=\"Capitals\"");
    std::string objects;
    if (c.embedded) {
      xml.replace(xml.find("</quiz></settings>"), 18,
                  "<texts><quizText fontId=\"f1\" type=\"quizTitle\"/></texts></quiz></settings><assets>"
                  "<font id=\"f1\" name=\"fnt__1_0\" bold=\"false\" italic=\"false\" family=\"DejaVu Serif\"/></assets>");
      objects = "<objects><font id=\"fnt__1_0\" src=\"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf\" chars=\"Cp\" "
                "name=\"fnt__1_0\"/></objects>";
    }
    // The title's first letters, and the place of the rest.
    const Json played = Play(BuildQuizMovie(folder, xml, objects), {"--ink", "20,96,45,40", "--ink", "75,96,120,40"},
                             "slide start");
    ASSERT_TRUE(played.value("loaded", false)) << played.dump();
    ExpectNoScriptErrors(played);
    ink[c.embedded ? 1 : 0] = played["ink"];
  }
  EXPECT_GT(ink[0][0].get<int>(), 20) << ink[0];
  EXPECT_GT(ink[0][1].get<int>(), 20) << ink[0];
  EXPECT_GT(ink[1][0].get<int>(), 20) << ink[1];
  EXPECT_EQ(ink[1][1].get<int>(), 0) << ink[1];
}

}  // namespace

namespace {

// One survey slide: its XML (the direction is "What about <kind>?"), what the learner does on
// it before Next, and the answer as the report gives it.
struct SurveyCase {
  const char* kind;
  std::string body;  // the slide's parts after its direction
  std::vector<std::string> steps;
  std::string answer;
};

const SurveyCase kSurveyCases[] = {
    // Next before an answer is refused: the quiz allows no blank answers.
    {"yesNoQuestion", "<answers><answer>Yes</answer><answer>No</answer></answers>", {"next", "choice2"}, "No"},
    {"pickOneQuestion", "<answers><answer>Red</answer><answer>Green</answer><answer>Blue</answer></answers>", {"choice3"}, "Blue"},
    {"pickManyQuestion", "<answers><answer>Cats</answer><answer>Dogs</answer><answer>Birds</answer></answers>",
     {"choice1", "choice3", "choice2", "choice2"}, "Cats, Birds"},
    {"shortAnswerQuestion", "", {"answer=Jane & Co"}, "Jane & Co"},
    {"numericSurveyQuestion", "", {"answer=42.5"}, "42.5"},
    {"rankingQuestion", "<answers><answer>Tea</answer><answer>Coffee</answer><answer>Water</answer></answers>", {"down1"},
     "Coffee, Tea, Water"},
    {"matchingSurveyQuestion",
     "<premises><item id=\"m\"><text>Morning</text></item><item id=\"e\"><text>Evening</text></item></premises>"
     "<responses><item id=\"t\"><text>Tea</text></item><item id=\"c\"><text>Cocoa</text></item></responses>",
     {"select1", "option2", "select2", "option1"}, "Morning - Cocoa, Evening - Tea"},
    {"likertScaleQuestion",
     "<statements><statement>The pace was right</statement><statement>The slides were clear</statement></statements>"
     "<scaleLabels showNumbersOnScale=\"true\"><label>Disagree</label><label>Neutral</label><label>Agree</label></scaleLabels>",
     {"likert1_3", "likert2_2", "likert2_1"}, "The pace was right - Agree, The slides were clear - Disagree"},
    {"whichWordQuestion",
     "<details><wwStaticText value=\"I drink\"/><wwBlank/><wwStaticText value=\"in summer.\"/></details>"
     "<words><word>tea</word><word>lemonade</word></words>",
     {"blank1", "option2"}, "lemonade"},
    {"fillInTheBlankSurveyQuestion", "<details><fbsText value=\"My town is\"/><fbsBlank width=\"120\"/><fbsText value=\".\"/></details>",
     {"blank1=Lyon"}, "Lyon"},
    {"essayQuestion", "", {"answer=Short and sweet."}, "Short and sweet."},
    {"multipleChoiceTextSurveyQuestion",
     "<details><mctsText value=\"Trains are\"/><mctsBlank><answer>fast</answer><answer>slow</answer><answer>late</answer>"
     "</mctsBlank><mctsText value=\"here.\"/></details>",
     {"blank1", "option3"}, "late"},
};

// A survey of every kind in one run: the answers given are the answers the report holds, a
// blank slide and a skippable question left blank among them; the result thanks and counts,
// no score anywhere.
TEST(SurveyInRuffle, EveryKindAnsweredIsInTheReportWithoutAScore)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  std::string questions;
  std::vector<std::string> names;
  std::string answers;
  int number = 0;
  auto add = [&](const std::string& kind, const std::string& body, const std::vector<std::string>& steps,
                 const std::string& answer) {
    ++number;
    const std::string direction = "What about " + kind + "?";
    questions += "<" + kind + " id=\"s" + std::to_string(number) + "\"" + (answer.empty() ? " skippable=\"true\"" : "") +
                 "><direction>" + direction + "</direction>" + body + "</" + kind + ">";
    names.insert(names.end(), steps.begin(), steps.end());
    names.push_back("next");
    answers += " | Question " + std::to_string(number) + ": " + direction + " | Answer: " + (answer.empty() ? "(no answer)" : answer);
  };
  for (const SurveyCase& c : kSurveyCases) {
    add(c.kind, c.body, c.steps, c.answer);
    if (number == 6) {
      // A blank slide between questions: counted as a slide, not as a question.
      ++number;
      questions += "<blankSlide id=\"b\"><direction>Half way</direction><description>Half way there.</description></blankSlide>";
      names.push_back("next");
    }
  }
  add("shortAnswerQuestion", "", {}, "");
  const std::string quiz = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "
                           "title=\"Opinions\" type=\"survey\"><settings><quiz><allowBlankAnswers>false</allowBlankAnswers></quiz></settings><questions>" + questions +
                           "</questions></quiz>";
  ScratchFolder folder;
  std::vector<std::string> steps = Steps(names);
  steps.insert(steps.end(), {"--press", "report"});
  const Json played = Play(BuildQuizMovie(folder, quiz), steps, "report text");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  ExpectNoScriptErrors(played);
  EXPECT_EQ(played["steps"].get<std::size_t>(), steps.size() / 2) << played["traces"].dump();
  EXPECT_EQ(Lines(played, "result "), (std::vector<std::string>{
                                          "result survey 12 13",
                                          "result text Thank you for taking this survey. | You answered 12 of 13 questions."}))
      << played["traces"].dump();
  EXPECT_EQ(Lines(played, "report text "), std::vector<std::string>{"report text Survey: Opinions | Learner:  | " + answers})
      << played["traces"].dump();
  EXPECT_EQ(Lines(played, "slide 7 "), std::vector<std::string>{"slide 7 blankSlide"});
  EXPECT_EQ(Lines(played, "blank "), std::vector<std::string>{"blank 1 Please answer the question."});
}

}  // namespace

namespace {

// Answers that carry pictures and equations (the lake a blue 400 by 200 picture, the box a
// red 100 by 50 equation picture), 40 points, 80 percent to pass. Slide 1 names a picture the
// quiz does not hold.
const char* const kAnswerMediaQuiz =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Pictured\" type=\"graded\"><assets>"
    "<image id=\"img1\" src=\"image_1\" width=\"400\" height=\"200\"/><equation id=\"eq1\" src=\"eq_1\"/></assets><questions>"
    "<multipleChoiceQuestion id=\"mc\" points=\"10\"><direction>Which is the box?</direction><answers correctAnswerIndex=\"1\">"
    "<answer imageId=\"img1\">Lake</answer><answer equationId=\"eq1\">Box</answer><answer imageId=\"img9\">Neither</answer>"
    "</answers></multipleChoiceQuestion>"
    "<multipleResponseQuestion id=\"mr\" points=\"10\"><direction>Which are pictured?</direction><answers>"
    "<answer correct=\"true\" imageId=\"img1\">Blue</answer><answer correct=\"false\">Green</answer>"
    "<answer correct=\"true\" equationId=\"eq1\">Red</answer></answers></multipleResponseQuestion>"
    "<matchingQuestion id=\"mat\" points=\"10\"><direction>Match them.</direction>"
    "<premises><item id=\"p1\" imageId=\"img1\"><text>Water</text></item><item id=\"p2\"><text>Fire</text></item></premises>"
    "<responses><item id=\"r1\" equationId=\"eq1\"><text>Cold</text></item><item id=\"r2\"><text>Hot</text></item></responses>"
    "<matches><match premiseId=\"p1\" responseId=\"r1\"/><match premiseId=\"p2\" responseId=\"r2\"/></matches>"
    "</matchingQuestion>"
    "<sequenceQuestion id=\"seq\" points=\"10\"><direction>Put them in order.</direction><answers>"
    "<answer imageId=\"img1\">First</answer><answer>Second</answer><answer equationId=\"eq1\">Third</answer></answers>"
    "</sequenceQuestion></questions></quiz>";

std::string AnswerMediaObjects()
{
  return "<styles><solidFillStyle id=\"lakeFill\" color=\"#3a7bd5\"/><solidFillStyle id=\"boxFill\" color=\"#d02020\"/></styles>"
         "<objects><rectangle id=\"lakeShape\" fillStyle=\"lakeFill\" x=\"0\" y=\"0\" width=\"400\" height=\"200\"/>"
         "<rectangle id=\"boxShape\" fillStyle=\"boxFill\" x=\"0\" y=\"0\" width=\"100\" height=\"50\"/>"
         "<sprite id=\"image_1\" lockroot=\"0\"><layers><layer><frame index=\"0\"><show id=\"lakeShow\" objectId=\"lakeShape\"/>"
         "</frame></layer></layers></sprite>"
         "<sprite id=\"eq_1\" lockroot=\"0\"><layers><layer><frame index=\"0\"><show id=\"boxShow\" objectId=\"boxShape\"/>"
         "</frame></layer></layers></sprite></objects>";
}

// "answer media NAME ID X Y W H": where an answer's picture was drawn on the stage.
struct MediaBox {
  std::string name, id;
  int x = 0, y = 0, w = 0, h = 0;
};

std::vector<MediaBox> MediaBoxes(const Json& played)
{
  std::vector<MediaBox> boxes;
  for (const std::string& line : Lines(played, "answer media ")) {
    std::istringstream in(line.substr(13));
    MediaBox box;
    in >> box.name >> box.id >> box.x >> box.y >> box.w >> box.h;
    boxes.push_back(box);
  }
  return boxes;
}

// Where the test build reported a control, from the last "at NAME X Y" line.
std::pair<int, int> ReportedAt(const Json& played, const std::string& name)
{
  std::pair<int, int> at{-1, -1};
  for (const std::string& line : Lines(played, "at " + name + " ")) {
    std::istringstream in(line.substr(4 + name.size()));
    in >> at.first >> at.second;
  }
  return at;
}

// The first slide as the learner sees it: each answer's picture stands in its answer's row,
// between the mark and the text, the equation at its own size and the lake picture scaled
// down to the row keeping its shape; the picture the quiz lacks is named.
TEST(AnswerMediaInRuffle, PicturesStandBesideTheirAnswersText)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  const fs::path movie = BuildQuizMovie(folder, kAnswerMediaQuiz, AnswerMediaObjects());
  const fs::path shot = folder.path() / "slide1.png";
  const Json played = Play(movie, {"--press", "start", "--screenshot", shot.string()}, "slide 1");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  ExpectNoScriptErrors(played);
  EXPECT_EQ(Lines(played, "missing "), std::vector<std::string>{"missing The picture img9"}) << played["traces"].dump();

  const std::vector<MediaBox> boxes = MediaBoxes(played);
  ASSERT_EQ(boxes.size(), 2u) << played["traces"].dump();
  const std::string png = ScratchFolder::read(shot);
  const image::Bitmap stage = image::Decode(reinterpret_cast<const unsigned char*>(png.data()), png.size());
  auto rgb = [&stage](int x, int y) { return stage.GetPixel(x, y) & 0xFFFFFFu; };
  auto ink = [&stage](int x0, int y0, int w, int h) {
    int dark = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        const std::uint32_t p = stage.GetPixel(x, y);
        if (std::min({(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu}) < 160) ++dark;
      }
    return dark;
  };
  struct Expected {
    const char* name;
    const char* id;
    std::uint32_t colour;
  } const expected[] = {{"answer1", "img1", 0x3a7bd5}, {"answer2", "eq1", 0xd02020}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].name);
    const MediaBox& box = boxes[i];
    EXPECT_EQ(box.name, expected[i].name);
    EXPECT_EQ(box.id, expected[i].id);
    // The picture's ink over its box, and none of it past its right edge.
    EXPECT_EQ(rgb(box.x + box.w / 2, box.y + box.h / 2), expected[i].colour);
    EXPECT_EQ(rgb(box.x + 3, box.y + 3), expected[i].colour);
    EXPECT_NE(rgb(box.x + box.w + 3, box.y + box.h / 2), expected[i].colour);
    // In its answer's row: right of the mark, level with it, the text right after it.
    const auto mark = ReportedAt(played, expected[i].name);
    EXPECT_GT(box.x, mark.first);
    EXPECT_LT(box.x, mark.first + 40);
    EXPECT_GE(mark.second, box.y);
    EXPECT_LE(mark.second, box.y + box.h);
    EXPECT_GT(ink(box.x + box.w + 4, box.y, 40, box.h), 20) << "the answer's text";
  }
  // The equation at its own size; the lake scaled down to the row, its shape kept.
  EXPECT_EQ(boxes[1].w, 100);
  EXPECT_EQ(boxes[1].h, 50);
  EXPECT_LE(boxes[0].h, 100);
  EXPECT_LT(boxes[0].w, 400);
  EXPECT_NEAR(boxes[0].w, 2 * boxes[0].h, 2);
  // The rows do not overlap: the second starts below the first picture.
  EXPECT_GT(boxes[1].y, boxes[0].y + boxes[0].h);
}

class AnswerMediaLearner : public testing::TestWithParam<LearnerCase> {};

TEST_P(AnswerMediaLearner, ChoosingByThePictureScores)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  ExpectLearnerResult(BuildQuizMovie(folder, kAnswerMediaQuiz, AnswerMediaObjects()), GetParam());
}

// Pictures are clicked by the names the test build gives them: the answer's own name and
// "image" or "equation"; a response's picture inside its drop-down entry likewise. The
// sequence starts turned by one (Second, Third, First).
const LearnerCase kAnswerMediaLearners[] = {
    {"ByPictures",
     {"answer2equation", "submit", "next", "answer1image", "answer3equation", "submit", "next", "select1", "option1equation",
      "select2", "option2", "submit", "next", "up3", "up2", "submit", "next"},
     "result 40 40 100 passed",
     "Score: 40 of 40 points | Percentage: 100% | Passing score: 80% | You passed."},
    // The lake on the first slide; one of two right ticks; the responses swapped, the pictured
    // one chosen by its picture; the sequence as it came.
    {"WrongPictures",
     {"answer1image", "submit", "next", "answer1image", "submit", "next", "select1", "option2", "select2",
      "option1equation", "submit", "next", "submit", "next"},
     "result 5 40 12 failed",
     "Score: 5 of 40 points | Percentage: 12% | Passing score: 80% | You did not pass."},
};

INSTANTIATE_TEST_SUITE_P(Pictured, AnswerMediaLearner, testing::ValuesIn(kAnswerMediaLearners),
                         [](const testing::TestParamInfo<LearnerCase>& info) { return std::string(info.param.name); });

// A survey's own flow: the feedback an answer gets, the slide its answer branches to, and the
// learner's own answer typed into a pick one.
struct SurveyFlowCase {
  const char* name;
  std::string questions;
  std::vector<std::string> steps;     // after Start, up to the report
  std::vector<std::string> expected;  // slides, feedback and the report as the learner meets them, repeats left out
};

const char* const kOwnColour =
    "<pickOneQuestion id=\"a\"><direction>Colour?</direction><answers typeInAnswerLabel=\"Which:\"><answer>Red</answer>"
    "<answer typeIn=\"false\">Green</answer><answer typeIn=\"true\">Other</answer></answers></pickOneQuestion>";

// Slide 1 asks for a colour, with feedback and the attributes given; slide 2 a yes/no, slide 3 a town.
std::string FlowQuiz(const std::string& first)
{
  return "<pickOneQuestion id=\"a\"" + first + "><direction>Colour?</direction>"
         "<answerFeedback>Noted, thanks.</answerFeedback><answers><answer>Red</answer><answer>Green</answer></answers>"
         "</pickOneQuestion><yesNoQuestion id=\"b\" skippable=\"true\"><direction>Tea?</direction><answers><answer>Yes</answer>"
         "<answer>No</answer></answers></yesNoQuestion><shortAnswerQuestion id=\"c\" skippable=\"true\"><direction>Town?"
         "</direction></shortAnswerQuestion>";
}

const std::string kAllAnswered = "report text Survey: Flow | Learner:  |  | Question 1: Colour? | Answer: Green | Question 2: Tea? | "
                                 "Answer: Yes | Question 3: Town? | Answer: Lyon";
const std::string kSecondLeftOut = "report text Survey: Flow | Learner:  |  | Question 1: Colour? | Answer: Green | Question 2: Tea? | "
                                   "Answer: (no answer) | Question 3: Town? | Answer: Lyon";

const SurveyFlowCase kSurveyFlows[] = {
    // The feedback comes with the first Next; the second goes on.
    {"FeedbackAfterTheAnswer", FlowQuiz(""), {"choice2", "next", "next", "choice1", "next", "answer=Lyon", "next"},
     {"slide 1 pickOneQuestion", "feedback 1 Noted, thanks.", "slide 2 yesNoQuestion", "slide 3 shortAnswerQuestion",
      kAllAnswered}},
    // A slide set to no feedback shows none.
    {"NoFeedbackWhenTheSlideSaysNone", FlowQuiz(" feedbackType=\"none\""),
     {"choice2", "next", "choice1", "next", "answer=Lyon", "next"},
     {"slide 1 pickOneQuestion", "slide 2 yesNoQuestion", "slide 3 shortAnswerQuestion", kAllAnswered}},
    // Branching on: the answer goes to the slide it names, by id, after its feedback.
    {"AnswerBranchesToTheSlideItNames", FlowQuiz(" enableBranching=\"true\" answerBranching=\"c\""),
     {"choice2", "next", "next", "answer=Lyon", "next"},
     {"slide 1 pickOneQuestion", "feedback 1 Noted, thanks.", "slide 3 shortAnswerQuestion", kSecondLeftOut}},
    // Branching off: the branch is not followed.
    {"BranchingOffGoesOn", FlowQuiz(" answerBranching=\"c\""),
     {"choice2", "next", "next", "choice1", "next", "answer=Lyon", "next"},
     {"slide 1 pickOneQuestion", "feedback 1 Noted, thanks.", "slide 2 yesNoQuestion", "slide 3 shortAnswerQuestion",
      kAllAnswered}},
    // A question left blank gets no feedback and follows no branch.
    {"SkippedQuestionNeitherTellsNorBranches", FlowQuiz(" skippable=\"true\" enableBranching=\"true\" answerBranching=\"3\""),
     {"next", "choice1", "next", "answer=Lyon", "next"},
     {"slide 1 pickOneQuestion", "slide 2 yesNoQuestion", "slide 3 shortAnswerQuestion",
      "report text Survey: Flow | Learner:  |  | Question 1: Colour? | Answer: (no answer) | Question 2: Tea? | Answer: Yes | "
      "Question 3: Town? | Answer: Lyon"}},
    // The learner's own answer, typed into the field its choice shows, is what the report gives.
    {"OwnAnswerTyped", kOwnColour, {"choice3", "other=violet", "next"},
     {"slide 1 pickOneQuestion", "report text Survey: Flow | Learner:  |  | Question 1: Colour? | Answer: Other: violet"}},
    // Another choice taken after typing: the typed text is not the answer.
    {"OwnAnswerLeftForAnotherChoice", kOwnColour, {"choice3", "other=violet", "choice1", "next"},
     {"slide 1 pickOneQuestion", "report text Survey: Flow | Learner:  |  | Question 1: Colour? | Answer: Red"}},
};

std::vector<std::string> Met(const Json& played)
{
  std::vector<std::string> met;
  for (const Json& line : played["traces"]) {
    const std::string text = line.get<std::string>();
    for (const char* prefix : {"slide ", "feedback ", "report text "})
      if (text.rfind(prefix, 0) == 0 && text != "slide start Flow" && (met.empty() || met.back() != text)) met.push_back(text);
  }
  return met;
}

class SurveyFlow : public testing::TestWithParam<SurveyFlowCase> {};

TEST_P(SurveyFlow, FeedbackBranchesAndOwnAnswersAsTheSlideSays)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  const SurveyFlowCase& c = GetParam();
  const std::string quiz = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "
                           "title=\"Flow\" type=\"survey\"><questions>" + c.questions + "</questions></quiz>";
  ScratchFolder folder;
  std::vector<std::string> steps = Steps(c.steps);
  steps.insert(steps.end(), {"--press", "report"});
  const Json played = Play(BuildQuizMovie(folder, quiz), steps, "report text");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  ExpectNoScriptErrors(played);
  EXPECT_EQ(played["steps"].get<std::size_t>(), steps.size() / 2) << played["traces"].dump();
  EXPECT_EQ(Met(played), c.expected) << played["traces"].dump();
}

INSTANTIATE_TEST_SUITE_P(Survey, SurveyFlow, testing::ValuesIn(kSurveyFlows),
                         [](const testing::TestParamInfo<SurveyFlowCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Matching slides of five responses (premise 1 matches response 4, premise 2 response 2) and
// drop-down slides of five choices (the fourth right), each kind shuffled but for its last,
// and shuffled survey matching and drop-down slides, which earn nothing.
std::string ShuffledListsQuiz()
{
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "
                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" title=\"Shuffled lists\" type=\"graded\">"
                    "<questions>";
  for (int i = 0; i < 4; ++i) {
    xml += "<matchingQuestion id=\"m" + std::to_string(i) + "\" points=\"10\"><direction>Match</direction><premises>"
           "<item id=\"p1\"><text>Premise 1</text></item><item id=\"p2\"><text>Premise 2</text></item></premises><responses>";
    for (int r = 1; r <= 5; ++r) xml += "<item id=\"r" + std::to_string(r) + "\"><text>Response " + std::to_string(r) + "</text></item>";
    xml += std::string("</responses><matches") + (i < 3 ? " xsi:type=\"CT_matchesWithShuffle\" shuffle=\"true\"" : "") +
           "><match premiseId=\"p1\" responseId=\"r4\"/><match premiseId=\"p2\" responseId=\"r2\"/></matches></matchingQuestion>";
  }
  for (int i = 0; i < 3; ++i) {
    xml += "<multipleChoiceTextQuestion id=\"t" + std::to_string(i) + "\" points=\"10\"><direction>Complete</direction><details" +
           (i < 2 ? " shuffle=\"true\"" : "") + "><text2 value=\"Pick\"/><blank2 correctAnswerIndex=\"3\">";
    for (int a = 1; a <= 5; ++a) xml += "<answer>Choice " + std::to_string(a) + "</answer>";
    xml += "</blank2></details></multipleChoiceTextQuestion>";
  }
  // The survey form carries the flag on the question.
  xml += "<matchingSurveyQuestion id=\"s\" shuffle=\"true\"><direction>Pair</direction><premises>"
         "<item id=\"p1\"><text>Premise 1</text></item></premises><responses>";
  for (int r = 1; r <= 5; ++r) xml += "<item id=\"r" + std::to_string(r) + "\"><text>Response " + std::to_string(r) + "</text></item>";
  xml += "</responses></matchingSurveyQuestion><multipleChoiceTextSurveyQuestion id=\"d\"><direction>Say</direction>"
         "<details shuffle=\"true\"><mctsText value=\"Pick\"/><mctsBlank>";
  for (int a = 1; a <= 8; ++a) xml += "<answer>Choice " + std::to_string(a) + "</answer>";
  return xml + "</mctsBlank></details></multipleChoiceTextSurveyQuestion></questions></quiz>";
}

std::vector<int> OrderOf(const std::string& line)
{
  const std::string list = line.substr(line.rfind(' ') + 1);
  std::vector<int> order;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');) order.push_back(std::stoi(item));
  return order;
}

TEST(PlayerInRuffle, ShuffledResponsesAndDropDownsAreShownInAnotherOrderAndGradedByContent)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  // Each entry is clicked where it is shown, found by its own number.
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) names.insert(names.end(), {"select1", "option4", "select2", "option2", "submit", "next"});
  for (int i = 0; i < 3; ++i) names.insert(names.end(), {"blank1", "option4", "submit", "next"});
  names.insert(names.end(), {"select1", "option3", "next", "blank1", "option3", "next"});
  const Json played = Play(BuildQuizMovie(folder, ShuffledListsQuiz()), Steps(names), "result text");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  ExpectNoScriptErrors(played);
  EXPECT_EQ(Lines(played, "result "), (std::vector<std::string>{"result 70 70 100 passed",
                                                               "result text Score: 70 of 70 points | Percentage: 100% | "
                                                               "Passing score: 80% | You passed."}))
      << played["traces"].dump();

  // One order per list, made once: the matching slides by number, the blanks as slide/blank.
  const std::vector<std::string> orders = Lines(played, "order ");
  std::vector<std::string> keys;
  for (const std::string& line : orders) keys.push_back(line.substr(6, line.rfind(' ') - 6));
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3", "4", "5/1", "6/1", "7/1", "8", "9/1"})) << played["traces"].dump();
  ASSERT_EQ(orders.size(), 9u);
  // The survey's eight entries: shown as written once in 40320 runs.
  std::vector<int> survey = OrderOf(orders[8]);
  std::vector<int> written = survey;
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7})) << orders[8];
  EXPECT_NE(survey, written) << orders[8] << " is not shuffled";
  int moved = 0;
  for (std::size_t list = 0; list + 1 < orders.size(); ++list) {
    std::vector<int> order = OrderOf(orders[list]);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4})) << orders[list];
    if (list == 3 || list == 6) EXPECT_EQ(order, sorted) << orders[list] << " is not shuffled";
    else if (order != sorted) ++moved;
  }
  // All six shuffles giving the order as written happens once in 120^6 runs.
  EXPECT_GT(moved, 0) << played["traces"].dump();
}

}  // namespace

namespace {

// One word bank slide of 20 points: "100" and "0" (words 1 and 2) in their places, "50"
// (word 3) left over.
const char* const kWordBankQuiz =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Words\" type=\"graded\"><questions>"
    "<wordBankQuestion id=\"bank\" points=\"20\"><direction>Put the words in place.</direction><details>"
    "<wbStaticText value=\"Water boils at\"/><wbWord value=\"100\"/><wbStaticText value=\"and freezes at\"/>"
    "<wbWord value=\"0\"/></details><extraWords><word>50</word></extraWords></wordBankQuestion></questions></quiz>";

struct DragCase {
  const char* name;
  std::vector<std::string> steps;   // after Start
  std::vector<std::string> placed;  // the places after each move: the bank's word numbers, "_" for none
  const char* score;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class WordBankDrag : public testing::TestWithParam<DragCase> {};

TEST_P(WordBankDrag, WordsDraggedOntoPlacesAreGradedWhereTheyLand)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchFolder folder;
  std::vector<std::string> names = GetParam().steps;
  names.push_back("submit");
  const Json played = Play(BuildQuizMovie(folder, kWordBankQuiz), Steps(names), "graded 1");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  ExpectNoScriptErrors(played);
  EXPECT_EQ(played["steps"].get<std::size_t>(), names.size() + 1) << played["traces"].dump();
  std::vector<std::string> placed;
  for (const std::string& line : Lines(played, "words ")) placed.push_back(line.substr(6));
  EXPECT_EQ(placed, GetParam().placed) << played["traces"].dump();
  EXPECT_EQ(Lines(played, "graded "), std::vector<std::string>{GetParam().score}) << played["traces"].dump();
}

const DragCase kDragCases[] = {
    {"FromTheBankOntoPlaces", {"word1>slot1", "word2>slot2"}, {"1,_", "1,2"}, "graded 1 correct 20"},
    {"FromOnePlaceToAnother", {"word1>slot2", "slot2>slot1", "word2>slot2"}, {"_,1", "1,_", "1,2"}, "graded 1 correct 20"},
    // A placed word let go off the places goes back to the bank, and can be placed again.
    {"BackToTheBank", {"word3>slot1", "slot1>submit", "word3>slot2"}, {"3,_", "_,_", "_,3"}, "graded 1 incorrect 0"},
    // A word dropped on a filled place takes it; the word there goes back to the bank.
    {"OntoAFilledPlace", {"word3>slot1", "word1>slot1", "word3>slot2"}, {"3,_", "1,_", "1,3"}, "graded 1 partial 10"},
    // Let go off the places, a word from the bank stays in the bank.
    {"NowhereFromTheBank", {"word1>submit", "word2>slot2"}, {"_,_", "_,2"}, "graded 1 partial 10"},
    // The clicks still work beside the gesture.
    {"ClickThenDrag", {"word2", "slot2", "word1>slot1"}, {"_,2", "1,2"}, "graded 1 correct 20"},
};

INSTANTIATE_TEST_SUITE_P(Gestures, WordBankDrag, testing::ValuesIn(kDragCases),
                         [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The order a drop-down's items were shown in, as the test core reports it ("order 3 2,0,1").
std::vector<int> ShownOrder(const std::string& line)
{
  std::vector<int> order;
  std::stringstream list(line.substr(line.rfind(' ') + 1));
  for (std::string item; std::getline(list, item, ',');) order.push_back(std::stoi(item));
  return order;
}

// Which-word words marked shuffle are shown in another order; the first one shown, picked, is
// the answer the report gives in its own words.
TEST(SurveyInRuffle, ShuffledWordsAreAnsweredByContent)
{
  if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::vector<std::string> items{"alpha", "beta", "gamma", "delta", "epsilon", "zeta"};
  std::string words;
  for (const std::string& item : items) words += "<word>" + item + "</word>";
  auto whichWord = [&](int n, bool shuffle) {
    return "<whichWordQuestion id=\"w" + std::to_string(n) + "\"><direction>Word " + std::to_string(n) +
           "</direction><details><wwStaticText value=\"Pick\"/><wwBlank/></details><words" + (shuffle ? " shuffle=\"true\"" : "") +
           ">" + words + "</words></whichWordQuestion>";
  };
  const std::string quiz =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Shuffled\" "
      "type=\"survey\"><questions>" + whichWord(1, true) + whichWord(2, true) + whichWord(3, true) + whichWord(4, false) +
      "</questions></quiz>";
  ScratchFolder folder;
  std::vector<std::string> steps = Steps({"blank1", "option1", "next", "blank1", "option1", "next", "blank1", "option1", "next",
                                          "blank1", "option1", "next"});
  steps.insert(steps.end(), {"--press", "report"});
  const Json played = Play(BuildQuizMovie(folder, quiz), steps, "report text");
  ASSERT_TRUE(played.value("loaded", false)) << played.dump();
  ExpectNoScriptErrors(played);
  // The words' own orders; a blank's drop-down reports its list as "order <slide>/<blank>".
  std::vector<std::string> orders;
  for (const std::string& line : Lines(played, "order "))
    if (line.find('/') == std::string::npos) orders.push_back(line);
  ASSERT_EQ(orders.size(), 3u) << played["traces"].dump();
  std::vector<std::string> first;
  int moved = 0;
  for (std::size_t s = 0; s < orders.size(); ++s) {
    EXPECT_EQ(orders[s].rfind("order " + std::to_string(s + 1) + " ", 0), 0u) << orders[s];
    std::vector<int> order = ShownOrder(orders[s]);
    ASSERT_EQ(order.size(), items.size()) << orders[s];
    first.push_back(items[order[0]]);
    if (!std::is_sorted(order.begin(), order.end())) ++moved;
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5})) << orders[s];
  }
  // All three orders as written happens once in 720^3 runs.
  EXPECT_GT(moved, 0) << played["traces"].dump();
  EXPECT_EQ(Lines(played, "report text "),
            std::vector<std::string>{"report text Survey: Shuffled | Learner:  |  | Question 1: Word 1 | Answer: " + first[0] +
                                     " | Question 2: Word 2 | Answer: " + first[1] + " | Question 3: Word 3 | Answer: " +
                                     first[2] + " | Question 4: Word 4 | Answer: alpha"})
      << played["traces"].dump();
}

}  // namespace
