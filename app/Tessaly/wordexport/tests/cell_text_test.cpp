// Texts in table cells: runs with their fonts, underline and boxes, choice rows with their
// markers and widths, answer boxes, merges and borders.

#include <gtest/gtest.h>

#include "export_document.h"

namespace {

using namespace wordexport;
using wordexport_tests::CExportDocument;
using wordml_tests::ExpectXpaths;
using wordml_tests::Probe;

// The cells of row `row` of the body's first table, as python-docx reads them.
std::vector<std::string> RowTexts(const nlohmann::json& read, std::size_t row)
{
  // `row` counts from 0 here, unlike the row given to GetCell, which counts from 1. The JSON is
  // indexed without a check, so callers first assert that it is an object.
  std::vector<std::string> texts;
  for (const auto& cell : read["tables"][0][row])
    texts.push_back(cell["text"].get<std::string>());
  return texts;
}

TEST(WordExportCellText, UnderlineOnlyForExactlyOne)
{
  // 2 and -1 tell the rule "equal to 1" apart from "not zero" and "greater than zero", either of
  // which would pass with 1 and 0 alone.
  const int values[] = {1, 0, 2, -1};
  CExportDocument doc;
  auto table = doc.document->GetBody()->AppendTable(4, 1);
  for (int row = 1; row <= 4; ++row)
    doc.exporter.AppendCellText(*table->GetCell(row, 1), L"Calibri", 11, false, false, L"text", WordRgb(255, 255, 255),
                                false, WordRgb(0, 0, 0), values[row - 1], false);
  std::vector<wordml_tests::CXpathCase> cases;
  // An empty expected list means that the run has no `w:u` element at all, not one that says
  // "none".
  for (int row = 1; row <= 4; ++row)
    cases.push_back({"underline", "//w:tbl/w:tr[" + std::to_string(row) + "]//w:r/w:rPr/w:u/@w:val",
                     values[row - 1] == 1 ? std::vector<std::string>{"single"} : std::vector<std::string>{}});
  ExpectXpaths(doc.Save("underline"), cases);
}

// The file stores sizes in other units than the call takes. Fonts are in half points, so 14
// becomes 28, and paragraph spacing is in twentieths of a point, so 6 becomes 120; a line value of
// 240 is single spacing. Colours turn into hexadecimal: 204, 51, 0 is CC3300 and 217 three times
// is D9D9D9.
TEST(WordExportCellText, RunAndParagraphFormat)
{
  CExportDocument doc;
  auto table = doc.document->GetBody()->AppendTable(1, 1);
  doc.exporter.AppendCellText(*table->GetCell(1, 1), L"Georgia", 14, true, true, L"Header", WordRgb(217, 217, 217),
                              false, WordRgb(204, 51, 0), 0, true);
  const std::string run = "//w:tc/w:p/w:r/w:rPr";
  ExpectXpaths(doc.Save("format"),
               {
                   {"font", run + "/w:rFonts/@w:ascii", {"Georgia"}},
                   {"size", run + "/w:sz/@w:val", {"28"}},
                   {"bold and italic", "count(" + run + "/w:b) + count(" + run + "/w:i)", {"2.0"}},
                   {"struck through", "count(" + run + "/w:strike)", {"1.0"}},
                   {"colour", run + "/w:color/@w:val", {"CC3300"}},
                   {"background", run + "/w:shd/@w:fill", {"D9D9D9"}},
                   {"no box", "count(" + run + "/w:bdr)", {"0.0"}},
                   {"single spacing", "//w:tc/w:p/w:pPr/w:spacing/@w:line", {"240"}},
                   {"6 pt after", "//w:tc/w:p/w:pPr/w:spacing/@w:after", {"120"}},
               });
}

// A boxed text is split into three runs, and the first and last characters stay outside the frame.
// Of the nine characters in "   cat   " the second to the eighth are framed, which leaves one
// space on either side. In "abc" just "b" remains, and in "ab" the range is empty, so there is no
// box.
TEST(WordExportCellText, BoxedTextIsFramedFromItsSecondToItsLastButOneCharacter)
{
  CExportDocument doc;
  auto table = doc.document->GetBody()->AppendTable(3, 1);
  const wchar_t* texts[] = {L"   cat   ", L"abc", L"ab"};
  for (int row = 1; row <= 3; ++row)
    doc.exporter.AppendCellText(*table->GetCell(row, 1), L"Calibri", 11, false, false, texts[row - 1],
                                WordRgb(255, 255, 255), true, WordRgb(0, 0, 0), 0, false);
  const std::string docx = doc.Save("boxed");
  ExpectXpaths(docx, {
                         {"framed", "//w:tr[1]//w:r[w:rPr/w:bdr]/w:t/text()", {"  cat  "}},
                         {"unframed", "//w:tr[1]//w:r[not(w:rPr/w:bdr)]/w:t/text()", {" ", " "}},
                         {"three letters", "//w:tr[2]//w:r[w:rPr/w:bdr]/w:t/text()", {"b"}},
                         {"two letters: nothing framed", "count(//w:tr[3]//w:rPr/w:bdr)", {"0.0"}},
                     });
  const auto read = Probe({"read", docx});
  ASSERT_TRUE(read.is_object());
  // The three runs together must still give the text that was passed in, with no character lost or
  // doubled at the splits.
  EXPECT_EQ(RowTexts(read, 0), std::vector<std::string>{"   cat   "});
}

// The plus needs both answers shown and a correct choice; `square` merely picks the brackets. The
// list holds all eight combinations, so a correct choice in a blank test is seen to look like a
// wrong one.
TEST(WordExportChoiceRow, MarkersByAnswersShownCorrectAndSquare)
{
  struct Case {
    bool show, correct, square;
    const char* marker;
  };
  const Case cases[] = {
      {true, false, false, "(  )"}, {true, true, false, "(+)"},  {true, false, true, "[  ]"},
      {true, true, true, "[+]"},    {false, true, false, "(  )"}, {false, true, true, "[  ]"},
      {false, false, false, "(  )"}, {false, false, true, "[  ]"},
  };
  CExportDocument doc;
  auto table = doc.AddQuestionTable();
  // The last argument is true for the first choice alone. That one fills the body row the table
  // already has, and each later one appends a row, so eight choices and the question make nine
  // rows.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    doc.exporter.WriteChoiceRow(cases[i].show, *table, L"Choice " + std::to_wstring(i), L"", cases[i].correct,
                                cases[i].square, i == 0);
  const auto read = Probe({"read", doc.Save("markers")});
  ASSERT_TRUE(read.is_object());
  // Row 1 is the question's; each choice has a row of its own from the body row on.
  ASSERT_EQ(read["tables"][0].size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(RowTexts(read, i + 1), (std::vector<std::string>{cases[i].marker, "Choice " + std::to_string(i)}))
        << "case " << i;
}

// The first choice goes into the existing body row and the second into an appended one. Both are
// checked because the marker column would jump from row to row if one kept other widths. The empty
// font name in the call leads to Calibri.
TEST(WordExportChoiceRow, MarkerCell40PointsAndChoiceTheRestOfTheTextWidth)
{
  CExportDocument doc;
  auto table = doc.AddQuestionTable();
  doc.exporter.WriteChoiceRow(true, *table, L"first", L"", true, false, true);
  doc.exporter.WriteChoiceRow(true, *table, L"second", L"", false, false, false);
  // 460.3 pt of text width: 40 and 420.3 points, in twentieths.
  ExpectXpaths(doc.Save("widths"), {
                                       {"body row", "//w:tbl/w:tr[2]/w:tc/w:tcPr/w:tcW/@w:w", {"800", "8406"}},
                                       {"appended row", "//w:tbl/w:tr[3]/w:tc/w:tcPr/w:tcW/@w:w", {"800", "8406"}},
                                       {"plain text", "//w:tbl/w:tr[2]/w:tc[2]//w:rFonts/@w:ascii", {"Calibri"}},
                                   });
}

// The box is a table nested in the body cell. The two cells of the row have to become one first,
// or the box would sit in just one column.
TEST(WordExportAnswerBox, BodyRowMergedAroundABorderedBox)
{
  CExportDocument doc;
  auto table = doc.AddQuestionTable();
  doc.exporter.WriteAnswerBox(*table, L"42");
  const std::string docx = doc.Save("box");
  const auto read = Probe({"read", docx});
  ASSERT_TRUE(read.is_object());
  const auto& body = read["tables"][0][1];
  ASSERT_EQ(body.size(), 1u);
  ASSERT_EQ(body[0]["tables"].size(), 1u);
  // The indexes are the first nested table, its first row and its first cell.
  EXPECT_EQ(body[0]["tables"][0][0][0]["text"], "42");
  ExpectXpaths(docx, {{"box borders", "//w:tc//w:tbl/w:tblPr/w:tblBorders/w:top/@w:val", {"single"}}});
}

TEST(WordExportCells, RefusedRequestsThrow)
{
  CExportDocument doc;
  auto table = doc.AddQuestionTable();
  // The last cell of a row has nothing to merge with.
  EXPECT_THROW(doc.exporter.MergeCellWithNext(*table, 2, 2), std::runtime_error);
  EXPECT_THROW(doc.exporter.MergeCellWithNext(*table, 3, 1), std::runtime_error);
  // A table without a body row.
  auto single = doc.document->GetBody()->AppendTable(1, 1);
  // Even the first choice needs row 2, which this table of one row lacks. The writers report this
  // with an exception and don't add the row themselves.
  EXPECT_THROW(doc.exporter.WriteChoiceRow(true, *single, L"x", L"", true, false, true), std::runtime_error);
  EXPECT_THROW(doc.exporter.WriteAnswerBox(*single, L"x"), std::runtime_error);
}

// Switching borders off writes "nil" for four sides, which differs from a cell that was left
// alone: that one has no `w:tcBorders`, so the borders of its table still apply. The third check
// looks at such a cell.
TEST(WordExportCells, BordersOfOneCell)
{
  CExportDocument doc;
  auto table = doc.AddQuestionTable();
  doc.exporter.SetCellBorders(*table->GetCell(1, 2), 1);
  doc.exporter.SetCellBorders(*table->GetCell(2, 1), 0);
  ExpectXpaths(doc.Save("borders"),
               {
                   {"on", "//w:tr[1]/w:tc[2]/w:tcPr/w:tcBorders/*/@w:val", {"single", "single", "single", "single"}},
                   {"off", "//w:tr[2]/w:tc[1]/w:tcPr/w:tcBorders/*/@w:val", {"nil", "nil", "nil", "nil"}},
                   {"untouched", "count(//w:tr[1]/w:tc[1]/w:tcPr/w:tcBorders)", {"0.0"}},
               });
}

// DrawingML stores opacity in thousandths of a percent, so 70 percent transparency appears as an
// alpha of 30000. The line width is in EMU, 12700 to the point, so 19050 is 1.5 points.
TEST(WordExportShapes, HotAreaGreenAtSeventyPercentTransparency)
{
  CExportDocument doc;
  // A shape has to be anchored to a place in the text, and here that is the end of the new
  // document.
  auto anchor = doc.exporter.MoveToDocumentEnd(*doc.document);
  doc.exporter.StyleHotspotShape(*doc.document->AddShape(kShapeRectangle, 10, 10, 60, 40, anchor));
  const std::string shape = "//wps:wsp/wps:spPr";
  ExpectXpaths(doc.Save("shape"), {
                                      {"fill", shape + "/a:solidFill/a:srgbClr/@val", {"009900"}},
                                      {"transparency", shape + "/a:solidFill/a:srgbClr/a:alpha/@val", {"30000"}},
                                      {"line", shape + "/a:ln/a:solidFill/a:srgbClr/@val", {"009900"}},
                                      {"line weight", shape + "/a:ln/@w", {"19050"}},
                                  });
}

}  // namespace
