// What an LMS package learns about the quiz: the highest score counts graded questions only,
// each with its own points or the default, and only when every question is shown.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include <libquizdom/settings.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/scratch_folder.h>

#include "publish/quiz_info.h"

namespace {

// An empty points string leaves the attribute out, which is how a case asks for the quiz's
// default. "0" still writes points="0", so zero points and no points given stay two different
// inputs.
std::string TrueFalse(const std::string& id, const std::string& points)
{
  return "<trueFalseQuestion id=\"" + id + "\"" + (points.empty() ? "" : " points=\"" + points + "\"") +
         "><direction>Sky is blue.</direction><answers correctAnswerIndex=\"0\"><answer>True</answer>"
         "<answer>False</answer></answers></trueFalseQuestion>";
}

// A Likert question has no correct answer and no points, so it is a slide that must add nothing to
// the highest score.
const std::string kLikert =
    "<likertScaleQuestion id=\"s1\"><direction>Rate.</direction><statements><statement>Clear.</statement>"
    "</statements><scaleLabels showNumbersOnScale=\"true\"><label>No</label><label>Yes</label></scaleLabels>"
    "</likertScaleQuestion>";

const std::string kBlank = "<blankSlide id=\"b1\"><direction>Welcome</direction><description>Hi</description></blankSlide>";

// passingScore and slides are pasted in as raw XML, so callers must pass well-formed elements. An
// empty passingScore gives settings without that element. The default points are fixed at 1, and
// that is what a question without its own points counts for.
std::string QuizXml(bool showAll, const std::string& passingScore, const std::string& slides,
                    const std::string& type = "graded")
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Cells &amp; tissues\" type=\"" + type + "\">"
         "<settings version=\"6.0\"><quiz><showAllQuestions>" +
         std::string(showAll ? "true" : "false") + "</showAllQuestions>" + passingScore +
         "</quiz><question><defaultPointsCount>1</defaultPointsCount></question></settings><questions>" + slides +
         "</questions></quiz>";
}

struct InfoCase {
  const char* name;
  bool showAll;
  std::string passingScore;
  std::string slides;
  // No value means that no maximum can be given at all. This differs from 0.0, a known maximum of
  // a quiz with nothing to score.
  std::optional<double> maxScore;
  double passingValue;
  bool percent;
};

const std::string kPercent80 = "<passingScore value=\"80\" unit=\"percent\"/>";

// The first row adds 10 + 5 + 1 (the default) = 16. The second has the same slides but does not
// show all of them, so it has no maximum. In the last row the blank and the Likert slide are
// skipped and 4 + 0 = 4; its passing value of 7 lies above that maximum and is still reported as
// written.
const InfoCase kInfoCases[] = {
    {"TenFiveDefault", true, kPercent80, TrueFalse("q1", "10") + TrueFalse("q2", "5") + TrueFalse("q3", ""), 16.0,
     80.0, true},
    {"RandomSubsetHasNoMaximum", false, kPercent80,
     TrueFalse("q1", "10") + TrueFalse("q2", "5") + TrueFalse("q3", ""), std::nullopt, 80.0, true},
    {"SurveyAndBlankAddNothing", true, "<passingScore value=\"3\" unit=\"point\"/>", kLikert + kBlank, 0.0, 3.0,
     false},
    {"MixedSlides", true, "<passingScore value=\"7\" unit=\"point\"/>", kBlank + TrueFalse("q1", "4") + kLikert +
                                                                             TrueFalse("q2", "0"),
     4.0, 7.0, false},
};

class QuizInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(QuizInfo, ReadsScoresAndTitle)
{
  const InfoCase& c = GetParam();
  const testsupport::ScratchFolder folder;
  const auto file = folder.path() / "unit3.quiz";
  // The archive has to be complete before the next statement, because the constructor of CQuizInfo
  // does the reading.
  testsupport::WriteQuizArchive(file, {{"quiz.xml", QuizXml(c.showAll, c.passingScore, c.slides)}});
  const publish::CQuizInfo info(file.wstring());
  // Both sides are optionals, so an absent maximum equals only another absent one and never 0.0.
  EXPECT_EQ(info.GetMaxScore(), c.maxScore);
  EXPECT_EQ(info.GetPassingValue(), c.passingValue);
  EXPECT_EQ(info.IsPassingPercent(), c.percent);
  EXPECT_EQ(info.GetPassingScoreUnit(),
            c.percent ? libquizdom::kPassingScorePercent : libquizdom::kPassingScorePoints);
  // The XML holds "Cells &amp; tissues"; the title must arrive with the entity already decoded.
  EXPECT_EQ(info.GetTitle(), L"Cells & tissues");
  EXPECT_EQ(info.GetWeight(), 1.0);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, QuizInfo, ::testing::ValuesIn(kInfoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuizInfoErrors, NoPassingScoreCannotBePackaged)
{
  const testsupport::ScratchFolder folder;
  const auto file = folder.path() / "q.quiz";
  testsupport::WriteQuizArchive(file, {{"quiz.xml", QuizXml(true, "", TrueFalse("q1", "2"))}});
  // A try block instead of EXPECT_THROW lets the message be checked too. An exception of another
  // type passes the handler by and fails the test in the framework.
  try {
    publish::CQuizInfo info(file.wstring());
    FAIL() << "read a quiz without a passing score";
  } catch (const publish::CNoPassingScoreError& e) {
    EXPECT_STREQ(e.what(), "passing score must be defined");
  }
}

// A survey is reported on completion: it passes at 0 percent, whether or not its settings hold
// a passing score (a survey has no score to pass with).
TEST(QuizInfoSurvey, NeedsNoPassingScore)
{
  struct Case {
    const char* name;
    std::string passingScore;
    // False in both rows: the type "survey" decides this, not the presence of the element.
    bool has;
    double value;
    bool percent;
  } const cases[] = {
      {"without", "", false, 0.0, true},
      {"withOneInItsSettings", "<passingScore value=\"80\" unit=\"percent\"/>", false, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testsupport::ScratchFolder folder;
    const auto file = folder.path() / "opinions.quiz";
    // The second row stores 80 percent and still expects 0 percent, so a value found in a survey's
    // settings must not leak into the result.
    testsupport::WriteQuizArchive(file, {{"quiz.xml", QuizXml(true, c.passingScore, kLikert + kBlank, "survey")}});
    const publish::CQuizInfo info(file.wstring());
    EXPECT_EQ(info.HasPassingScore(), c.has);
    EXPECT_EQ(info.GetPassingValue(), c.value);
    EXPECT_EQ(info.IsPassingPercent(), c.percent);
    // All questions are shown, so the maximum is known; the Likert and blank slides make it 0.0
    // rather than absent.
    EXPECT_EQ(info.GetMaxScore(), std::optional<double>(0.0));
  }
}

TEST(QuizInfoErrors, MissingFilePassesTheOpeningError)
{
  const testsupport::ScratchFolder folder;
  // The folder exists but the file was never written. Any exception type will do; the point is
  // that the constructor lets the failure out instead of giving an empty object.
  EXPECT_ANY_THROW(publish::CQuizInfo((folder.path() / "none.quiz").wstring()));
}

}  // namespace
