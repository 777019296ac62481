// Bodies the reader writes into: answer boxes in a blank test, accepted answers and numeric
// conditions in a key.

#include <gtest/gtest.h>

#include <clocale>

#include "body_test_support.h"
#include "quiz_slides.h"
#include "testsupport/locale_guard.h"

namespace {

using namespace libquizdom;
using namespace wordexport_tests;
using wordexport::IWordTable;

// One question kind with what its body must hold in both modes. The test calls prepare once per
// mode, each time with new slides, so nothing one mode does to a slide reaches the other.
struct BoxCase {
  const char* what;
  std::function<BodyWriter(CQuizSlides&)> prepare;
  // In the blank test: the text of the box in the merged body cell.
  const char* box;
  // In the key: the cells of the body row, each its text and, when it holds a grid, the grid's
  // rows' first cells.
  std::vector<std::string> keyCells;
  // Empty when the key has no inner table. Otherwise the first entry is the grid's header, and the
  // test takes size() - 1 as the number of answer rows.
  std::vector<std::string> keyGrid;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.what; }

BodyWriter ShortAnswer(CQuizSlides& slides)
{
  auto& slide = slides.Slide<IShortAnswerQuestion>(kWordExportShortAnswer);
  // The writer holds a reference to the slide, so the CQuizSlides it came from has to live until
  // the body is written.
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteShortAnswer(show, slide, t); };
}

BodyWriter Essay(CQuizSlides& slides)
{
  auto& slide = slides.Slide<IEssayQuestion>(kWordExportEssay);
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteEssay(show, slide, t); };
}

BodyWriter NumericSurvey(CQuizSlides& slides)
{
  auto& slide = slides.Slide<INumericSurveyQuestion>(kWordExportNumericSurvey);
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteNumericSurvey(show, slide, t); };
}

BodyWriter TypeIn(CQuizSlides& slides, std::vector<std::wstring> answers)
{
  auto& slide = slides.Slide<ITypeInQuestion>(kWordExportTypeIn);
  // Cleared first so that the grid can be compared with exactly the answers passed in; an empty
  // list leaves the header alone.
  slide.GetAnswers().Clear();
  for (const auto& answer : answers)
    slide.GetAnswers().AddAnswer(answer);
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteAcceptedAnswers(show, slide, t); };
}

// Fills the slide with conditions whose texts are easy to get wrong, or leaves it with none, where
// the key shows just the grid's header.
BodyWriter Numeric(CQuizSlides& slides, bool withConditions)
{
  auto& slide = slides.Slide<INumericQuestion>(kWordExportNumeric);
  auto& answers = slide.GetAnswers();
  answers.Clear();
  if (withConditions) {
    answers.AddBetween(1, 10);
    answers.AddEqual(2.5);
    answers.AddLessThan(-3);
    answers.AddGreaterThanOrEqual(0.1234567);
    // Equal bounds stay a range: "Between 5 and 5", not "Equal to 5".
    answers.AddBetween(5, 5);
    answers.AddNotEqual(0);
    answers.AddGreaterThan(7);
    // Large and small values are expected written out, 1e6 as "1000000" and 1e-7 below as
    // "0.0000001", where default stream or %g formatting would give an exponent.
    answers.AddLessThanOrEqual(1e6);
    answers.AddEqual(3.14);
    answers.AddLessThan(1e-7);
    // Negative zero must lose its sign and read "Equal to 0".
    answers.AddEqual(-0.0);
  }
  return [&slide](CWordExporter& e, bool show, IWordTable& t) { e.WriteNumericAnswers(show, slide, t); };
}

// Short answer and essay keep two empty cells in the key's body row; the other kinds have one cell
// there, which holds the grid for type-in and numeric. The essay's box is seven line breaks, the
// other boxes a single blank.
const BoxCase kBoxCases[] = {
    {"short answer", ShortAnswer, " ", {"", ""}, {}},
    {"essay", Essay, "\n\n\n\n\n\n\n", {"", ""}, {}},
    {"numeric survey", NumericSurvey, " ", {""}, {}},
    {"type-in", [](CQuizSlides& s) { return TypeIn(s, {L"Danube", L"Donau"}); }, " ", {""},
     {"Accepted answers", "Danube", "Donau"}},
    {"type-in without answers", [](CQuizSlides& s) { return TypeIn(s, {}); }, " ", {""}, {"Accepted answers"}},
    {"numeric", [](CQuizSlides& s) { return Numeric(s, true); }, " ", {""},
     {"Accepted numbers", "Between 1 and 10", "Equal to 2.5", "Less than -3", "Greater than or equal to 0.1234567",
      "Between 5 and 5", "Not equal to 0", "Greater than 7", "Less than or equal to 1000000", "Equal to 3.14",
      "Less than 0.0000001", "Equal to 0"}},
    {"numeric without conditions", [](CQuizSlides& s) { return Numeric(s, false); }, " ", {""},
     {"Accepted numbers"}},
};

class AnswerBoxBodies : public testing::TestWithParam<BoxCase> {
protected:
  CInstalledLanguage language_;
};

TEST_P(AnswerBoxBodies, BoxInTheBlankTestAnswersInTheKey)
{
  const BoxCase& c = GetParam();
  {
    CQuizSlides slides;
    CExportDocument doc;
    const auto body = WriteBody(doc, false, c.prepare(slides), "blank");
    ASSERT_TRUE(body.table.is_array());
    ASSERT_EQ(body.table.size(), 2u);
    const auto& row = body.table[1];
    // Merging cell (2, 1) with its neighbour, as WriteAnswerBox does, leaves one cell in the body
    // row.
    ASSERT_EQ(row.size(), 1u) << "the body row merged";
    ASSERT_EQ(row[0]["tables"].size(), 1u);
    // The box is one table of one row and one cell with nothing nested in it. dump() quotes and
    // escapes the text, since the essay's raw line breaks inside a JSON string would make parse
    // throw.
    EXPECT_EQ(row[0]["tables"][0], nlohmann::json::parse(R"([[{"text": )" + nlohmann::json(c.box).dump() +
                                                        R"(, "tables": []}]])"));
    wordml_tests::ExpectXpaths(body.docx, {{"bordered", "//w:tc//w:tbl/w:tblPr/w:tblBorders/w:top/@w:val", {"single"}}});
  }
  {
    CQuizSlides slides;
    CExportDocument doc;
    const auto body = WriteBody(doc, true, c.prepare(slides), "key");
    ASSERT_TRUE(body.table.is_array());
    ASSERT_EQ(body.table.size(), 2u);
    const auto& row = body.table[1];
    EXPECT_EQ(CellTexts(row), c.keyCells);
    std::vector<std::string> grid;
    // Flattens the first cells of all inner tables in the body row, so a kind without a grid gives
    // an empty list to match its empty keyGrid.
    for (const auto& cell : row)
      for (const auto& table : cell["tables"])
        for (const auto& gridRow : table)
          grid.push_back(gridRow[0]["text"].get<std::string>());
    EXPECT_EQ(grid, c.keyGrid);
    // A grid with just its header has no answer rows to check. XPath counts are floating-point
    // numbers, hence the ".0": type-in has three entries, so two bordered rows are expected as
    // "2.0".
    if (c.keyGrid.size() > 1) {
      // Every answer row's cell has its borders on; the header is bold on light grey.
      const std::string cells = "//w:tc//w:tbl/w:tr[position() > 1]/w:tc";
      wordml_tests::ExpectXpaths(
          body.docx, {
                         {"bordered rows", "count(" + cells + "[w:tcPr/w:tcBorders/w:top/@w:val = 'single'])",
                          {std::to_string(c.keyGrid.size() - 1) + ".0"}},
                         {"header", "//w:tc//w:tbl/w:tr[1]//w:r/w:rPr/w:shd/@w:fill", {"D9D9D9"}},
                         {"bold header", "count(//w:tc//w:tbl/w:tr[1]//w:r/w:rPr/w:b)", {"1.0"}},
                     });
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnswerBoxBodies, testing::ValuesIn(kBoxCases),
                         [](const testing::TestParamInfo<BoxCase>& info) { return CaseName(info.param.what); });

// Formatting that follows the C locale would write -2.25 as "-2,25" here; the key must keep the
// point.
TEST(NumericConditions, SameTextUnderACommaLocale)
{
  CInstalledLanguage language;
  testsupport::LocaleGuard comma(LC_NUMERIC, TESSALY_COMMA_LOCALES);
  // Without a comma locale in force the check below would pass without proving anything, so the
  // test fails instead.
  ASSERT_TRUE(comma.active());
  CQuizSlides slides;
  CExportDocument doc;
  auto& slide = slides.Slide<INumericQuestion>(kWordExportNumeric);
  slide.GetAnswers().Clear();
  slide.GetAnswers().AddBetween(-2.25, 1.5);
  const auto body = WriteBody(doc, true,
                              [&slide](CWordExporter& e, bool show, IWordTable& t) {
                                e.WriteNumericAnswers(show, slide, t);
                              },
                              "comma");
  ASSERT_TRUE(body.table.is_array());
  // Body row, its first cell, that cell's first inner table, then row 1, the first condition below
  // the header.
  EXPECT_EQ(body.table[1][0]["tables"][0][1][0]["text"], "Between -2.25 and 1.5");
}

}  // namespace
