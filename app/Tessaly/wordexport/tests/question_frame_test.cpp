// The parts of a question that do not depend on its kind's body: the information line, the
// type name, the title cell with its picture, and the feedback table of an answer key.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "body_test_support.h"
#include "export_fakes.h"
#include "kmtutils/encoding.h"
#include "kmtutils/htmlparser/formatted_text.h"
#include "kmtutils/htmlparser/formatted_text_parser.h"
#include "picture_files.h"
#include "quiz_slides.h"

namespace {

namespace fs = std::filesystem;
using namespace libquizdom;
using namespace wordexport_tests;

// Checks what surrounds a question's body, from single strings up to whole question tables. The
// QuestionInfo tests compare returned strings in memory, while the feedback and frame tests save a
// document and check what is read back from the file. Each test holds a CInstalledLanguage while
// it compares English names and labels. The feedback tests share one set of slides, prepared in
// SetUp and altered by a test only after its earlier writes. Loops over the kinds run from 0 to
// kWordExportKindCount and rely on the test quiz having a slide for each.
TEST(QuestionInfo, OwnPointsAndAttemptsOrTheDefaultsForGradedQuestionsTheTypeAloneForOthers)
{
  CInstalledLanguage language;
  CQuiz quiz(nullptr);
  auto& questions = quiz.GetQuestions();
  struct Case {
    const char* what;
    // Refers to a slide held by the quiz, so the quiz must outlive the table. Slides added early
    // are used after later ones are added, which relies on the collection not moving them.
    const IBasicSlide& slide;
    // Default points, then default attempts, separated by "####": "3####2" means 3 points and 2
    // attempts.
    const wchar_t* defaults;
    const wchar_t* expected;
  };
  auto& own = questions.AddMultipleChoiceQuestion();
  own.SetPoints(10);
  own.SetAttempts(2);
  auto& ownPointsOnly = questions.AddSequenceQuestion();
  // With points of its own a question ignores the defaults altogether: its undefined attempts read
  // "unlimited", not the default 2.
  ownPointsOnly.SetPoints(5);
  auto& ownAttemptsOnly = questions.AddTrueFalseQuestion();
  // Without points of its own a question takes both defaults, so these 4 attempts are ignored and
  // the line says 2.
  ownAttemptsOnly.SetAttempts(4);
  auto& plain = questions.AddHotspotQuestion();
  // A defaults string without exactly one separator is dropped as a whole: "7" gives 0 points, not
  // 7, and unlimited attempts. Survey questions and blank slides show their type alone, whatever
  // the defaults are.
  const Case cases[] = {
      {"own points and attempts", own, L"3####2", L"(Type: Multiple choice, points: 10, attempts: 2)"},
      {"own points, attempts undefined", ownPointsOnly, L"3####2", L"(Type: Sequence, points: 5, attempts: unlimited)"},
      {"no own points: the default attempts, not its own", ownAttemptsOnly, L"3####2",
       L"(Type: True/False, points: 3, attempts: 2)"},
      {"default attempts below 1", plain, L"3####0", L"(Type: Hotspot, points: 3, attempts: unlimited)"},
      {"defaults without a separator", plain, L"7", L"(Type: Hotspot, points: 0, attempts: unlimited)"},
      {"defaults with two separators", plain, L"7####2####1", L"(Type: Hotspot, points: 0, attempts: unlimited)"},
      {"survey question", questions.AddPickOneQuestion(), L"3####2", L"(Type: Pick one)"},
      {"survey Likert scale", questions.AddLikertScaleQuestion(), L"3####2", L"(Type: Likert scale)"},
      {"blank slide", questions.AddBlankSlide(), L"3####2", L"(Type: Blank slide)"},
      // No parentheses inside the line's own.
      {"numeric survey", questions.AddNumericSurveyQuestion(), L"3####2", L"(Type: Numeric, survey)"},
      {"matching survey", questions.AddMatchingSurveyQuestion(), L"3####2", L"(Type: Matching, survey)"},
      {"fill in the blank survey", questions.AddFillInTheBlankSurveyQuestion(), L"3####2",
       L"(Type: Fill in the blank, survey)"},
  };
  for (const auto& c : cases) {
    // The defaults are a setting of the exporter, so each case gets its own exporter and nothing
    // carries over.
    CWordExporter exporter(nullptr, nullptr);
    exporter.SetParameters(true, L"", L"", L"", L"", c.defaults);
    EXPECT_EQ(exporter.FormatQuestionInfo(c.slide), c.expected) << c.what;
  }
}

TEST(QuestionInfo, EveryKindHasItsOwnTypeName)
{
  CInstalledLanguage language;
  CQuizSlides slides;
  // Slide() throws when the test quiz has no slide of a kind, so a kind added without one fails
  // here instead of being passed over.
  for (int kind = 0; kind < kWordExportKindCount; ++kind)
    EXPECT_EQ(kmtutils::WStringToUtf8(CWordExporter::GetQuestionTypeName(slides.Slide<IBasicSlide>(kind))),
              TypeName(kind))
        << "kind " << kind;
}

// Feedback tables of every kind, each after a paragraph naming the kind, read back in order.
class FeedbackTables : public ::testing::Test {
protected:
  // kind → the first cell texts of its feedback table's rows; no entry: no table.
  std::map<int, std::vector<std::string>> Write(bool graded, bool survey)
  {
    // A new document for each call keeps the tables of two calls apart.
    CExportDocument doc;
    auto body = doc.document->GetBody();
    for (int kind = 0; kind < kWordExportKindCount; ++kind) {
      // The marker goes into the last paragraph and a new paragraph is added after it, so a table
      // written next follows its marker. A kind without a table leaves only its marker.
      body->GetLastParagraph()->AppendText(L"kind " + std::to_wstring(kind), {});
      body->AppendParagraph();
      doc.exporter.WriteFeedback(*doc.document, slides.Slide<IBasicSlide>(kind), graded, survey);
    }
    const auto blocks = wordml_tests::Probe({"body", doc.Save("feedback")});
    std::map<int, std::vector<std::string>> tables;
    // A table ahead of the first marker would be filed under -1, which no kind has.
    int kind = -1;
    for (const auto& block : blocks) {
      if (block["kind"] == "p") {
        const std::string text = block["text"];
        // Only marker paragraphs change the current kind; other paragraphs, such as empty ones,
        // are passed over. "kind 12" gives 12 from the fifth character on.
        if (text.rfind("kind ", 0) == 0)
          kind = std::stoi(text.substr(5));
        continue;
      }
      // Checked before the rows are added, because the first push_back creates the entry for this
      // kind.
      EXPECT_EQ(tables.count(kind), 0u) << "two tables for kind " << kind;
      for (const auto& row : block["rows"]) {
        EXPECT_EQ(row.size(), 2u);
        tables[kind].push_back(row[0]["text"]);
      }
    }
    return tables;
  }

  void SetUp() override
  {
    auto& questions = slides.Quiz().GetQuestions();
    // Gives every slide the same feedback type, so that the settings under test decide and not
    // what the quiz file holds.
    for (std::uint32_t i = 0; i < questions.GetCount(); ++i)
      questions.GetItem(i).SetFeedbackType(kFeedbackTypeQuestion);
    // A blank slide gets its table only when its feedback has text, so it needs some here.
    slides.Slide<IBlankSlide>(kWordExportBlankSlide).GetAnswerFeedback().SetText(L"Read on");
  }

  CInstalledLanguage language;
  CQuizSlides slides;
};

TEST_F(FeedbackTables, ThreeRowsForKindsWithPartAnswersTwoForOtherGradedOneForSurveysAndBlankSlides)
{
  const std::vector<std::string> two = {"Correct", "Incorrect"};
  const std::vector<std::string> three = {"Correct", "Incorrect", "Partially correct"};
  const std::vector<std::string> one = {"Feedback"};
  // Comparing whole maps checks the row labels and their order, and also fails on a table that is
  // missing or one too many.
  const std::map<int, std::vector<std::string>> expected = {
      {kWordExportTrueFalse, two},          {kWordExportMultipleChoice, two},
      {kWordExportMultipleResponse, three}, {kWordExportTypeIn, two},
      {kWordExportMatching, three},         {kWordExportSequence, three},
      {kWordExportNumeric, two},            {kWordExportFillInTheBlank, three},
      {kWordExportMultipleChoiceText, three}, {kWordExportWordBank, three},
      {kWordExportEssay, one},              {kWordExportHotspot, three},
      {kWordExportLikertScale, one},        {kWordExportYesNo, one},
      {kWordExportPickOne, one},            {kWordExportPickMany, one},
      {kWordExportShortAnswer, one},        {kWordExportNumericSurvey, one},
      {kWordExportRanking, one},            {kWordExportMatchingSurvey, one},
      {kWordExportWhichWord, one},
      {kWordExportBlankSlide, one},         {kWordExportFillInTheBlankSurvey, one},
      {kWordExportMultipleChoiceTextSurvey, one},
  };
  EXPECT_EQ(Write(true, true), expected);
}

TEST_F(FeedbackTables, EachSettingSilencesItsFamilyOnlyAndTheFeedbackTypeNoneSilencesTheSlide)
{
  const auto gradedOff = Write(false, true);
  const auto surveyOff = Write(true, false);
  for (int kind = 0; kind < kWordExportKindCount; ++kind) {
    // The family is read from the interface the slide implements. A blank slide has neither, so
    // its table is expected with either setting off.
    const bool graded = dynamic_cast<IGradedQuestion*>(&slides.Slide<IBasicSlide>(kind)) != nullptr;
    const bool survey = dynamic_cast<ISurveyQuestion*>(&slides.Slide<IBasicSlide>(kind)) != nullptr;
    EXPECT_EQ(gradedOff.count(kind), graded ? 0u : 1u) << "kind " << kind;
    EXPECT_EQ(surveyOff.count(kind), survey ? 0u : 1u) << "kind " << kind;
  }

  // A blank slide's table depends on its text alone; a slide without feedback gets none.
  slides.Slide<IBlankSlide>(kWordExportBlankSlide).GetAnswerFeedback().SetText(L"");
  // The slides are shared by all calls of Write, so these changes come after the two runs that
  // need every slide with feedback.
  slides.Slide<IBasicSlide>(kWordExportEssay).SetFeedbackType(kFeedbackTypeNone);
  slides.Slide<IBasicSlide>(kWordExportPickOne).SetFeedbackType(kFeedbackTypeNone);
  const auto tables = Write(true, true);
  EXPECT_EQ(tables.count(kWordExportBlankSlide), 0u);
  EXPECT_EQ(tables.count(kWordExportEssay), 0u);
  EXPECT_EQ(tables.count(kWordExportPickOne), 0u);
  // The three slides silenced above are the only ones missing, so the change did not reach any
  // other.
  EXPECT_EQ(tables.size(), static_cast<std::size_t>(kWordExportKindCount - 3));
}

// The question tables of three slides: a picture on the right, or the title cells merged when
// the slide has no picture.
TEST(QuestionFrame, TitleTextAndInformationOnTheLeftPictureOnTheRight)
{
  CInstalledLanguage language;
  CExportDocument doc;
  const fs::path media = doc.folder.path() / "media";
  fs::create_directories(media);
  // 400 x 200 pixels: 300 x 150 points, fitted into 6 x 3 cm.
  wordml_tests::WritePicture(media / "wide.png", 400, 200, 0xFF2040A0u);

  CQuiz quiz(nullptr);
  // The asset's source has to be the name of the file written above, because the picture is looked
  // up by it in the media folder.
  auto& wide = quiz.GetAssets().GetImages().AddAsset(L"img1", L"wide.png", 400, 200);
  auto& first = quiz.GetQuestions().AddMultipleChoiceQuestion();
  first.GetDirection().SetText(L"Describe the picture.");
  first.SetImage(&wide);
  // Own points without own attempts: the line reads 4 points and unlimited attempts, although the
  // defaults say 1 and 3.
  first.SetPoints(4);
  // This question and the blank slide after it get no picture, so their first rows are expected to
  // have a single merged cell.
  auto& second = quiz.GetQuestions().AddPickOneQuestion();
  second.GetDirection().SetText(L"Pick one.");
  quiz.GetQuestions().AddBlankSlide().GetDirection().SetText(L"Read this.");

  CModelQuizSource source(&quiz);
  doc.exporter.SetParameters(false, L"", L"", L"", media.wstring() + L"/", L"1####3");
  // The same folder is passed here as was set in SetParameters above, both times with its trailing
  // slash.
  doc.exporter.WriteQuestions(*doc.word, *doc.document, source, false, media.wstring() + L"/");
  const std::string docx = doc.Save("frames");

  const auto read = wordml_tests::Probe({"read", docx});
  ASSERT_EQ(read["tables"].size(), 3u);
  const std::vector<std::string> firstCells = {
      "Question 1. \nDescribe the picture.\n(Type: Multiple choice, points: 4, attempts: unlimited)", ""};
  // The right cell reads as empty text because it holds only the picture; the XPath queries below
  // check that it is there.
  EXPECT_EQ(CellTexts(read["tables"][0][0]), firstCells);
  EXPECT_EQ(CellTexts(read["tables"][1][0]),
            std::vector<std::string>{"Question 2. \nPick one.\n(Type: Pick one)"});
  EXPECT_EQ(CellTexts(read["tables"][2][0]),
            std::vector<std::string>{"Question 3. \nRead this.\n(Type: Blank slide)"});

  // 6 cm come to about 170.1 points.
  const float box = 6 / 2.54f * 72;  // the box's width, points
  // Font sizes are stored in half points, so 14 pt reads 28 and 11 pt reads 22. Rows after the
  // first must have no row properties at all, which leaves them free to break across pages.
  wordml_tests::ExpectXpaths(
      docx, {
                {"the picture is in the right cell", "name(//w:body/w:tbl[1]/w:tr[1]/w:tc[2]//pic:pic)", {"pic:pic"}},
                {"the picture cell is aligned to the top",
                 "//w:body/w:tbl[1]/w:tr[1]/w:tc[2]/w:tcPr/w:vAlign/@w:val",
                 {"top"}},
                {"the title is 14 pt", "//w:body/w:tbl[1]/w:tr[1]/w:tc[1]/w:p[1]/w:r[1]/w:rPr/w:sz/@w:val", {"28"}},
                {"the information line is 11 pt",
                 "//w:body/w:tbl[1]/w:tr[1]/w:tc[1]/w:p[last()]/w:r[last()]/w:rPr/w:sz/@w:val",
                 {"22"}},
                {"the information line is italic",
                 "name(//w:body/w:tbl[1]/w:tr[1]/w:tc[1]/w:p[last()]/w:r[last()]/w:rPr/w:i)",
                 {"w:i"}},
                {"every heading is kept with its question",
                 "count(//w:body/w:tbl/w:tr[1]/w:tc[1]/w:p[1][w:pPr/w:keepNext])", {"3.0"}},
                {"every first row stays whole", "count(//w:body/w:tbl/w:tr[1][w:trPr/w:cantSplit])", {"3.0"}},
                {"the body rows may break", "count(//w:body/w:tbl/w:tr[position() > 1]/w:trPr)", {"0.0"}},
            });
  // Twips: the title cell takes the text width less the picture's.
  const auto widths = wordml_tests::Probe({"xpath", docx, "//w:body/w:tbl[1]/w:tr[1]/w:tc/w:tcPr/w:tcW/@w:w"});
  ASSERT_EQ(widths[0].size(), 2u);
  // A point has 20 twips, so the picture cell is about 3402 wide. The two cells together fill the
  // text width.
  EXPECT_NEAR(std::stod(widths[0][0].get<std::string>()) / 20, doc.exporter.GetTextWidth() - box, 0.5);
  EXPECT_NEAR(std::stod(widths[0][1].get<std::string>()) / 20, box, 0.5);
  const auto inlines = wordml_tests::Probe({"inline", docx});
  ASSERT_EQ(inlines.size(), 1u);
  EXPECT_NEAR(inlines[0][0].get<double>() / 12700, box, 0.5);
  // The picture is 2 to 1 like its box, so it fills the full 3 cm of height as well.
  EXPECT_NEAR(inlines[0][1].get<double>() / 12700, box / 2, 0.5);
}

// A question text that is centred and bulleted: its information line stands on its own line,
// left aligned and outside the list.
TEST(QuestionFrame, TheInformationLineTakesNoFormatFromTheQuestionText)
{
  CInstalledLanguage language;
  CExportDocument doc;
  CQuiz quiz(nullptr);
  auto& slide = quiz.GetQuestions().AddEssayQuestion();
  kmtutils::htmlparser::CFormattedText text;
  // Centring and the list item are both set on the question text, so either one would show if it
  // leaked into the line that follows.
  kmtutils::htmlparser::CFormattedTextParser().Parse(
      L"<textformat indent=\"20\"><li><p align=\"CENTER\"><font>Name three rivers.</font></p></li></textformat>",
      text);
  slide.GetDirection().SetFormattedText(text);
  CModelQuizSource source(&quiz);
  // No media folder is needed, as the slide has no picture.
  doc.exporter.SetParameters(false, L"", L"", L"", L"", L"1####3");
  doc.exporter.WriteQuestions(*doc.word, *doc.document, source, false, L"");
  const std::string docx = doc.Save("info");
  // In this cell the first paragraph is the heading, the second the question text and the last the
  // information line.
  const std::string cell = "//w:body/w:tbl[1]/w:tr[1]/w:tc[1]";
  // Each concat joins the alignment and the number of list properties: "center|1" for the question
  // text and "left|0" for the information line. The left alignment has to be written out, since a
  // missing one would give "|0".
  wordml_tests::ExpectXpaths(
      docx, {{"the question text is centred and bulleted",
              "concat(" + cell + "/w:p[2]/w:pPr/w:jc/@w:val, '|', count(" + cell + "/w:p[2]/w:pPr/w:numPr))",
              {"center|1"}},
             {"the information line is its own paragraph", cell + "/w:p[last()]//w:t/text()",
              {"(Type: Essay)"}},
             {"left aligned, outside the list",
              "concat(" + cell + "/w:p[last()]/w:pPr/w:jc/@w:val, '|', count(" + cell + "/w:p[last()]/w:pPr/w:numPr))",
              {"left|0"}}});
}

}  // namespace
