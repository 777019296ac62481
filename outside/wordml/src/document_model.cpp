/*
 * Builds the tree that a caller fills through the Word interfaces and that is later written out as
 * WordprocessingML. A story holds blocks, and last_ is its final block, which stays a paragraph
 * through every change, so there is a place to append text. Cells are stories too, so a table can
 * hold paragraphs and further tables. Rows own their cells, while a cell refers back to its row
 * weakly and uses that link to merge or split itself among its neighbours. Setters ignore values
 * they can't use and keep the earlier ones.
 */
#include "document_model.h"

#include <cmath>

#include "inline_picture.h"
#include "list_template.h"

namespace wordml {

namespace {

// Word's default cell margins, left and right: 0.08 inch each.
constexpr float kCellPadding = 5.4f;

bool Finite(float value) { return std::isfinite(value); }

}  // namespace

// Both ends of the range count, so 0 and kWordMaxLength pass; NaN and the infinities are refused.
bool IsWordLength(float points) { return Finite(points) && points >= 0 && points <= wordexport::kWordMaxLength; }
bool IsWordOffset(float points) { return Finite(points) && std::fabs(points) <= wordexport::kWordMaxLength; }

// --- paragraphs

void CParagraph::SetAlignment(int alignment)
{
  if (alignment >= wordexport::kAlignLeft && alignment <= wordexport::kAlignJustify)
    format_.alignment = alignment;
}

void CParagraph::SetLeftIndent(float points)
{
  // A negative indent is accepted, unlike a negative space after the paragraph.
  if (Finite(points))
    format_.leftIndent = points;
}

void CParagraph::SetSingleLineSpacing() { format_.singleSpacing = true; }

void CParagraph::SetSpaceAfter(float points)
{
  if (Finite(points) && points >= 0)
    format_.spaceAfter = points;
}

void CParagraph::SetTopBorder(bool on) { format_.topBorder = on; }

void CParagraph::AppendText(const std::wstring& text, const wordexport::CWordFont& font)
{
  // Empty text adds no run, so IsEmpty stays true and AppendTable can still replace the paragraph.
  if (!text.empty())
    content_.push_back(std::make_shared<CTextRun>(text, font));
}

void CParagraph::AppendHyperlink(const std::wstring& text, const std::wstring& address, const std::wstring& target,
                                 const wordexport::CWordFont& font)
{
  // Without an address there is nothing to link to, so the text becomes a plain run.
  if (address.empty())
    AppendText(text, font);
  else if (!text.empty())
    content_.push_back(std::make_shared<CHyperlinkRun>(text, address, target, font));
}

std::shared_ptr<wordexport::IWordInlinePicture> CParagraph::AddPicture(const std::wstring& path)
{
  // The file is loaded before anything is appended, so an exception while loading leaves the
  // paragraph unchanged. The caller and the paragraph share the picture, so what the caller sets
  // on it later is written too.
  auto picture = std::make_shared<CInlinePicture>(LoadPictureFile(path));
  content_.push_back(picture);
  return picture;
}

void CParagraph::SetList(std::shared_ptr<const CListTemplate> listTemplate, bool continues)
{
  list_ = std::move(listTemplate);
  listContinues_ = continues;
}

std::wstring CParagraph::GetText() const
{
  std::wstring text;
  for (const auto& content : content_)
    text += content->GetText();
  return text;
}

// --- stories

CStory::CStory() : last_(std::make_shared<CParagraph>()) { blocks_.push_back(last_); }

std::shared_ptr<wordexport::IWordParagraph> CStory::GetLastParagraph() { return last_; }

std::shared_ptr<wordexport::IWordParagraph> CStory::AppendParagraph()
{
  auto paragraph = std::make_shared<CParagraph>();
  // The new paragraph starts with a copy of the previous one's format, but not with its list
  // membership.
  paragraph->SetFormat(last_->GetFormat());
  blocks_.push_back(paragraph);
  last_ = paragraph;
  return paragraph;
}

std::shared_ptr<wordexport::IWordTable> CStory::AppendTable(int rows, int columns)
{
  if (rows < 1 || columns < 1)
    return nullptr;
  // As in Word, a table added at an empty paragraph replaces it.
  if (last_->IsEmpty())
    blocks_.pop_back();
  // The width comes from the derived story, so a table nested in a cell fits inside that cell's
  // margins.
  auto table = std::make_shared<CTable>(rows, columns, AvailableWidth());
  blocks_.push_back(table);
  // The paragraph after the table keeps the story ending in one, as Word demands of a cell. It
  // starts with the default format, not that of the paragraph before the table.
  last_ = std::make_shared<CParagraph>();
  blocks_.push_back(last_);
  return table;
}

bool CStory::ApplyListTemplate(const std::shared_ptr<wordexport::IWordListTemplate>& listTemplate,
                               const std::shared_ptr<wordexport::IWordParagraph>& first,
                               const std::shared_ptr<wordexport::IWordParagraph>& last, bool continuePrevious)
{
  auto bullets = std::dynamic_pointer_cast<const CListTemplate>(listTemplate);
  // Finds a paragraph's position among this story's own blocks; blocks_.size() means not found.
  // That is the result for null, for a paragraph of another story, and for one inside a table
  // here, since it belongs to its cell.
  const auto index = [&](const std::shared_ptr<wordexport::IWordParagraph>& paragraph) {
    const CBlock* block = dynamic_cast<const CParagraph*>(paragraph.get());
    std::size_t i = 0;
    while (i < blocks_.size() && (!block || blocks_[i].get() != block))
      ++i;
    return i;
  };
  const std::size_t from = index(first), to = index(last);
  // Everything is checked before the first paragraph changes, so a refused call has no partial
  // effect.
  if (!bullets || from >= blocks_.size() || to >= blocks_.size() || from > to)
    return false;
  bool continues = continuePrevious;
  // Tables in the range are passed over. Only the first paragraph follows continuePrevious; with
  // false, a range of paragraph, table, paragraph gets false and then true, which makes one new
  // list.
  for (std::size_t i = from; i <= to; ++i) {
    if (auto* paragraph = dynamic_cast<CParagraph*>(blocks_[i].get())) {
      paragraph->SetList(bullets, continues);
      continues = true;
    }
  }
  return true;
}

void CStory::WriteBlocks(xmldoc::CXmlNode& parent, CWriteContext& context) const
{
  for (const auto& block : blocks_)
    block->Write(parent, context);
}

bool CStory::IsBlank() const { return blocks_.size() == 1 && last_->IsEmpty(); }

void CStory::TakeBlocks(CStory& other)
{
  // A blank story has nothing to give, so merging with an empty cell adds no stray empty
  // paragraph.
  if (other.IsBlank())
    return;
  if (IsBlank())
    blocks_.clear();
  blocks_.insert(blocks_.end(), other.blocks_.begin(), other.blocks_.end());
  last_ = other.last_;
  // The emptied story gets a fresh paragraph, because a caller may still hold it and last_ must
  // never be null or shared between two stories.
  other.blocks_.assign(1, std::make_shared<CParagraph>());
  other.last_ = std::static_pointer_cast<CParagraph>(other.blocks_.front());
}

// --- cells

void CCell::SetWidth(float points)
{
  if (!Finite(points) || points <= 0)
    return;
  // The parts are scaled by the old width, so this must run before the width is replaced. A cell
  // of 100 points merged from 40 and 60 and set to 50 keeps parts of 20 and 30.
  for (auto& part : format_.parts)
    part *= points / format_.width;
  format_.width = points;
}

void CCell::SetVerticalAlignment(int alignment)
{
  if (alignment == wordexport::kCellAlignTop || alignment == wordexport::kCellAlignCenter ||
      alignment == wordexport::kCellAlignBottom)
    format_.verticalAlignment = alignment;
}

// Never less than 1 point, even where the margins take up the whole cell. A width of 108 leaves
// 97.2.
float CCell::AvailableWidth() const { return std::max(format_.width - 2 * kCellPadding, 1.0f); }

bool CCell::MergeWithNext()
{
  const auto row = row_.lock();
  if (!row)
    return false;
  auto& cells = row->cells;
  for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
    if (cells[i].get() != this)
      continue;
    // This copy keeps the neighbour alive after it is erased from the row.
    const auto next = cells[i + 1];
    // The parts list the original widths from left to right. Cells of 40 and 60 give parts 40, 60
    // and width 100; a further neighbour that was itself merged adds all of its parts.
    if (format_.parts.empty())
      format_.parts.push_back(format_.width);
    if (next->format_.parts.empty())
      format_.parts.push_back(next->format_.width);
    else
      format_.parts.insert(format_.parts.end(), next->format_.parts.begin(), next->format_.parts.end());
    format_.width += next->format_.width;
    TakeBlocks(*next);
    // A caller still holding the absorbed cell gets false from its later merges and splits.
    next->row_.reset();
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return true;
  }
  return false;
}

bool CCell::Split(int columns)
{
  const auto row = row_.lock();
  if (!row || columns < 1)
    return false;
  auto& cells = row->cells;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].get() != this)
      continue;
    // Shares the width equally: 90 points split in 3 gives 30 each. The content stays in this
    // cell, and the new blank cells to its right copy its format, so the parts are cleared first.
    format_.width /= static_cast<float>(columns);
    format_.parts.clear();
    for (int n = 1; n < columns; ++n) {
      auto cell = std::make_shared<CCell>(row_, format_.width);
      cell->SetFormat(format_);
      cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(i) + n, cell);
    }
    return true;
  }
  return false;
}

// --- tables

CTable::CTable(int rows, int columns, float width)
{
  // AppendTable has already refused fewer than one row or column, so this doesn't divide by zero.
  const float cellWidth = width / static_cast<float>(columns);
  for (int r = 0; r < rows; ++r) {
    auto row = std::make_shared<CRow>();
    for (int c = 0; c < columns; ++c)
      row->cells.push_back(std::make_shared<CCell>(row, cellWidth));
    rows_.push_back(row);
  }
}

int CTable::GetCellCount(int row) const
{
  if (row < 1 || row > GetRowCount())
    return 0;
  return static_cast<int>(rows_[static_cast<std::size_t>(row - 1)]->cells.size());
}

std::shared_ptr<wordexport::IWordCell> CTable::GetCell(int row, int column)
{
  if (column < 1 || column > GetCellCount(row))
    return nullptr;
  return rows_[static_cast<std::size_t>(row - 1)]->cells[static_cast<std::size_t>(column - 1)];
}

void CTable::AppendRow()
{
  if (rows_.empty())
    return;
  // The new row copies the cell count, widths and formats of the last row, but not its content or
  // its heading and page break flags.
  auto row = std::make_shared<CRow>();
  for (const auto& cell : rows_.back()->cells) {
    auto copy = std::make_shared<CCell>(row, cell->GetWidth());
    copy->SetFormat(cell->GetFormat());
    row->cells.push_back(copy);
  }
  rows_.push_back(row);
}

bool CTable::SetHeadingRows(int count)
{
  if (count < 1 || count > GetRowCount())
    return false;
  // Rows beyond the count lose the flag, so a smaller count undoes a larger one.
  for (int r = 0; r < GetRowCount(); ++r)
    rows_[static_cast<std::size_t>(r)]->heading = r < count;
  return true;
}

bool CTable::SetAllowBreakAcrossPages(int row, bool allow)
{
  if (row < 1 || row > GetRowCount())
    return false;
  rows_[static_cast<std::size_t>(row - 1)]->cantSplit = !allow;
  return true;
}

bool CTable::DeleteRow(int row)
{
  if (row < 1 || row > GetRowCount())
    return false;
  const auto it = rows_.begin() + (row - 1);
  for (const auto& cell : (*it)->cells)
    cell->SetRow({});
  rows_.erase(it);
  return true;
}

void CTable::SetBorders(bool on)
{
  // The table's setting wins over borders set on cells earlier; a cell can still be given its own
  // afterwards.
  borders_ = on;
  for (const auto& row : rows_)
    for (const auto& cell : row->cells)
      cell->ClearBorders();
}

void CTable::DistributeWidths()
{
  for (const auto& row : rows_) {
    // The row's total is summed before any cell changes, so it stays the same: 50, 100 and 150
    // become 100 each.
    float total = 0;
    for (const auto& cell : row->cells)
      total += cell->GetWidth();
    for (const auto& cell : row->cells)
      cell->SetWidth(total / static_cast<float>(row->cells.size()));
  }
}

}  // namespace wordml
