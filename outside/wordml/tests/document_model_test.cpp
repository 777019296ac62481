// The document model through the interfaces the export calls.

#include <gtest/gtest.h>

#include "wordml/wordml.h"

namespace {

using namespace wordexport;

// The members depend on each other in this order: the application makes the document, and the
// document gives the body.
class DocumentModel : public ::testing::Test {
protected:
  std::shared_ptr<IWordApplication> word_ = wordml::CreateApplication();
  std::shared_ptr<IWordDocument> document_ = word_->AddDocument();
  std::shared_ptr<IWordStory> body_ = document_->GetBody();
};

// Rows and cells count from one, hence the loop's bounds. The count is taken for the given row,
// since rows may differ after a merge or split.
std::vector<float> Widths(IWordTable& table, int row)
{
  std::vector<float> widths;
  for (int c = 1; c <= table.GetCellCount(row); ++c)
    widths.push_back(table.GetCell(row, c)->GetWidth());
  return widths;
}

TEST_F(DocumentModel, NewTablesShareTheTextWidth)
{
  // Unequal margins, 135 points together, leave 460.3 for the text and 115.075 for each of the
  // four columns.
  document_->SetLeftMargin(90);
  document_->SetRightMargin(45);
  EXPECT_FLOAT_EQ(document_->GetPageWidth(), 595.3f);
  auto table = body_->AppendTable(2, 4);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetRowCount(), 2);
  for (float width : Widths(*table, 2))
    EXPECT_NEAR(width, (595.3f - 135) / 4, 0.01);
  // A nested table spreads over the cell less its margins.
  auto nested = table->GetCell(1, 1)->AppendTable(1, 2);
  // The cell margins take 5.4 points on either side: (115.075 - 10.8) / 2 is about 52.14.
  EXPECT_NEAR(nested->GetCell(1, 1)->GetWidth(), ((595.3f - 135) / 4 - 10.8f) / 2, 0.01);
}

TEST_F(DocumentModel, CellsAreCountedFromOneAndOutsideIsNull)
{
  auto table = body_->AppendTable(2, 3);
  struct Case {
    int row, column;
    bool exists;
  };
  // The first and last cells exist; the other four each step just outside one edge of the table.
  const Case cases[] = {{1, 1, true}, {2, 3, true}, {0, 1, false}, {1, 0, false}, {3, 1, false}, {1, 4, false}};
  for (const auto& c : cases)
    EXPECT_EQ(table->GetCell(c.row, c.column) != nullptr, c.exists) << c.row << "," << c.column;
  EXPECT_EQ(body_->AppendTable(0, 2), nullptr);
  EXPECT_EQ(body_->AppendTable(2, 0), nullptr);
}

TEST_F(DocumentModel, MergeAddsWidthsAndJoinsTexts)
{
  auto table = body_->AppendTable(1, 3);
  // Different widths show that merging adds them, 100 + 50 = 150, and does not keep one or share
  // them out.
  table->GetCell(1, 1)->SetWidth(100);
  table->GetCell(1, 2)->SetWidth(50);
  table->GetCell(1, 2)->GetLastParagraph()->AppendText(L"second", CWordFont());
  auto first = table->GetCell(1, 1);
  ASSERT_TRUE(first->MergeWithNext());
  EXPECT_EQ(table->GetCellCount(1), 2);
  EXPECT_FLOAT_EQ(first->GetWidth(), 150);
  EXPECT_EQ(first->GetLastParagraph()->GetText(), L"second") << "an empty cell gives way to the merged text";
  // Three cells became two above; this merge leaves one, so the next has nothing to join.
  EXPECT_TRUE(table->GetCell(1, 1)->MergeWithNext());
  EXPECT_FALSE(table->GetCell(1, 1)->MergeWithNext()) << "the row's last cell has no next one";
}

TEST_F(DocumentModel, SplitMakesEqualCellsAndKeepsTheContentFirst)
{
  auto table = body_->AppendTable(1, 1);
  auto cell = table->GetCell(1, 1);
  cell->SetWidth(300);
  cell->GetLastParagraph()->AppendText(L"kept", CWordFont());
  // Splitting into no cells is refused, and the cell stays usable for the real split, 300 / 3 =
  // 100 each.
  EXPECT_FALSE(cell->Split(0));
  ASSERT_TRUE(cell->Split(3));
  EXPECT_EQ(Widths(*table, 1), (std::vector<float>{100, 100, 100}));
  EXPECT_EQ(table->GetCell(1, 1)->GetLastParagraph()->GetText(), L"kept");
  EXPECT_EQ(table->GetCell(1, 3)->GetLastParagraph()->GetText(), L"");
}

TEST_F(DocumentModel, AppendedRowsCopyTheLastRowEmpty)
{
  auto table = body_->AppendTable(2, 2);
  table->GetCell(2, 1)->SetWidth(40);
  table->GetCell(2, 2)->SetWidth(400);
  table->GetCell(2, 2)->GetLastParagraph()->AppendText(L"text", CWordFont());
  // Leaves row 1 with one cell against two in row 2, so the cell count of an appended row tells
  // which row it was copied from.
  table->GetCell(1, 1)->MergeWithNext();
  table->AppendRow();
  EXPECT_EQ(Widths(*table, 3), (std::vector<float>{40, 400}));
  EXPECT_EQ(table->GetCell(3, 2)->GetLastParagraph()->GetText(), L"");
  // The row appended above moves up to second and last place. It has two cells and the merged
  // first row one, so the new third row must have two.
  ASSERT_TRUE(table->DeleteRow(2));
  table->AppendRow();
  EXPECT_EQ(table->GetCellCount(3), 2) << "copied from the row that is last now";
  // Two rows remain after this and the append makes three, so 0 and 4 are the nearest numbers
  // outside the table.
  ASSERT_TRUE(table->DeleteRow(1));
  table->AppendRow();
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_FALSE(table->DeleteRow(0));
  EXPECT_FALSE(table->DeleteRow(4));
}

TEST_F(DocumentModel, DistributeSharesEachRowsWidth)
{
  auto table = body_->AppendTable(1, 3);
  // The widths sum to 90, so each of the three cells must get 30 while the row stays as wide as
  // before.
  table->GetCell(1, 1)->SetWidth(10);
  table->GetCell(1, 2)->SetWidth(20);
  table->GetCell(1, 3)->SetWidth(60);
  table->DistributeWidths();
  EXPECT_EQ(Widths(*table, 1), (std::vector<float>{30, 30, 30}));
}

TEST_F(DocumentModel, ATableKeepsAWrittenParagraphAndIsFollowedByANewOne)
{
  auto first = body_->GetLastParagraph();
  first->AppendText(L"title", CWordFont());
  // The last paragraph holds text, so the table has to go after it and not take its place.
  body_->AppendTable(1, 1);
  auto after = body_->GetLastParagraph();
  EXPECT_NE(after, first) << "a new paragraph follows the table";
  EXPECT_EQ(after->GetText(), L"");
  EXPECT_EQ(first->GetText(), L"title");

  // The paragraph returned must be the story's last one, where later content is appended.
  auto added = body_->AppendParagraph();
  added->SetAlignment(kAlignRight);
  EXPECT_EQ(body_->GetLastParagraph(), added);
}

TEST_F(DocumentModel, TextKeepsLineFeedsAndControlValuesAreIgnored)
{
  auto paragraph = body_->GetLastParagraph();
  paragraph->AppendText(L"a\nb", CWordFont());
  // Appending empty text changes nothing: the result is just the first and third pieces joined.
  paragraph->AppendText(L"", CWordFont());
  paragraph->AppendText(L"\tc", CWordFont());
  EXPECT_EQ(paragraph->GetText(), L"a\nb\tc");
  auto table = body_->AppendTable(1, 1);
  auto cell = table->GetCell(1, 1);
  const float width = cell->GetWidth();
  // A negative width and one that is not a number are both ignored without an error, so the width
  // set by the new table remains.
  cell->SetWidth(-5);
  cell->SetWidth(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(cell->GetWidth(), width);
}

TEST(WordApplication, ConvertsCentimetresAsWordDoes)
{
  auto word = wordml::CreateApplication();
  // The results are floats, so they are compared within a tolerance: 5 * 72 / 2.54 is about
  // 141.732.
  EXPECT_NEAR(word->CentimetersToPoints(2.54f), 72, 1e-4);
  EXPECT_NEAR(word->CentimetersToPoints(5), 141.732f, 1e-3);
}

}  // namespace
