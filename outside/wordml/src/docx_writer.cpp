// WordprocessingML of the document model's pieces.

#include <algorithm>
#include <cmath>

#include "document_model.h"
#include "document_resources.h"
#include "docx_names.h"
#include "docx_package.h"
#include "table_grid.h"
#include "wordml_xml.h"

namespace wordml {

namespace {

using xmldoc::CXmlNode;

// Rounds to the nearest whole unit and holds the result within low and high. NaN and infinity give
// low, since std::lround has no defined result for them. Callers scale points to the unit an
// attribute wants first: 1.26 points * 20 = 25.2 becomes 25 twentieths.
long Clamp(double value, long low, long high)
{
  if (!std::isfinite(value))
    return low;
  return std::clamp(std::lround(value), low, high);
}

// A side that is off is written as "nil" rather than left out, because an absent border would let
// the table's own border show through. w:sz counts eighths of a point, so 4 is a half-point line;
// w:space is in points.
void AddBorder(CXmlNode& parent, const wchar_t* side, bool on, unsigned space = 0)
{
  auto border = Add(parent, side);
  Set(*border, L"w:val", on ? L"single" : L"nil");
  if (on) {
    Set(*border, L"w:sz", L"4");
    Set(*border, L"w:space", std::to_wstring(space));
    Set(*border, L"w:color", L"auto");
  }
}

// Empty text adds no element, so WriteRun can flush its piece at every break without checking it
// first.
void AddText(CXmlNode& run, const std::wstring& text)
{
  if (text.empty())
    return;
  auto node = Add(run, L"w:t");
  node->SetText(text);
  // Word drops spaces at the edges of a text element unless told to keep them.
  if (std::iswspace(static_cast<wint_t>(text.front())) || std::iswspace(static_cast<wint_t>(text.back())))
    Set(*node, L"xml:space", L"preserve");
}

// A linked run takes the "Hyperlink" style, whose colour shows unless the font sets one.
void WriteRunProperties(CXmlNode& run, const wordexport::CWordFont& font, bool linked)
{
  // The children below follow the order the schema fixes for w:rPr, from w:rStyle to w:shd. Put a
  // new property at its place in that sequence, not at the end.
  auto properties = Add(run, L"w:rPr");
  if (linked)
    AddVal(*properties, L"w:rStyle", L"Hyperlink");
  if (!font.name.empty()) {
    auto fonts = Add(*properties, L"w:rFonts");
    // Word picks the font slot by the script of each character, so the name goes into all four;
    // otherwise East Asian or complex text would fall back to another font.
    for (const wchar_t* script : {L"w:ascii", L"w:hAnsi", L"w:eastAsia", L"w:cs"})
      Set(*fonts, script, font.name);
  }
  if (font.bold)
    Add(*properties, L"w:b");
  if (font.italic)
    Add(*properties, L"w:i");
  if (font.strikeThrough)
    Add(*properties, L"w:strike");
  // A nonzero top byte means the colour is not a plain RGB value. A linked run then writes no
  // w:color, as a direct one would override the style's; an unlinked run still writes what
  // ColorText makes of it.
  if (!linked || !(font.color & 0xFF000000u))
    AddVal(*properties, L"w:color", ColorText(font.color));
  // Twentieths of a point, negative to condense: 1.5 points gives 30, -0.5 gives -10.
  if (font.spacing != 0 && std::isfinite(font.spacing))
    AddVal(*properties, L"w:spacing", std::to_wstring(Clamp(font.spacing * 20, -31680, 31680)));
  if (font.kerning > 0 && std::isfinite(font.kerning))
    AddVal(*properties, L"w:kern", std::to_wstring(Clamp(font.kerning * 2, 1, 3276)));
  // Half-points: 10.5 points gives 21, and anything that rounds below 2 is raised to 2, which is
  // one point. w:szCs repeats the size for complex scripts, which ignore w:sz.
  if (font.size > 0 && std::isfinite(font.size)) {
    const std::wstring halfPoints = std::to_wstring(Clamp(font.size * 2, 2, 3276));
    AddVal(*properties, L"w:sz", halfPoints);
    AddVal(*properties, L"w:szCs", halfPoints);
  }
  if (font.underline)
    AddVal(*properties, L"w:u", L"single");
  if (font.border)
    AddBorder(*properties, L"w:bdr", true);
  // "clear" means no pattern, so just the fill colour shows. The mask drops the top byte, so
  // ColorText gets a plain RGB value here.
  if (font.shaded) {
    auto shading = Add(*properties, L"w:shd");
    Set(*shading, L"w:val", L"clear");
    Set(*shading, L"w:color", L"auto");
    Set(*shading, L"w:fill", ColorText(font.shading & 0xFFFFFFu));
  }
}

// `width` is in twips and `span` is the count of grid columns from LayoutTableGrid. A span of 1 is
// the format's default and is left out.
void WriteCellProperties(CXmlNode& cell, const CCellFormat& format, long width, int span)
{
  auto properties = Add(cell, L"w:tcPr");
  auto widthNode = Add(*properties, L"w:tcW");
  Set(*widthNode, L"w:w", std::to_wstring(width));
  Set(*widthNode, L"w:type", L"dxa");
  if (span > 1)
    AddVal(*properties, L"w:gridSpan", std::to_wstring(span));
  // Three cases: unset leaves the cell to the table's borders, true draws all four sides, false
  // writes "nil" on all four to suppress them.
  if (format.borders) {
    auto borders = Add(*properties, L"w:tcBorders");
    for (const wchar_t* side : {L"w:top", L"w:left", L"w:bottom", L"w:right"})
      AddBorder(*borders, side, *format.borders);
  }
  if (format.upward)
    AddVal(*properties, L"w:textDirection", L"btLr");
  if (format.verticalAlignment) {
    const int alignment = *format.verticalAlignment;
    AddVal(*properties, L"w:vAlign",
           alignment == wordexport::kCellAlignTop      ? L"top"
           : alignment == wordexport::kCellAlignCenter ? L"center"
                                                       : L"bottom");
  }
}

}  // namespace

void CTextRun::Write(CXmlNode& paragraph, CWriteContext&) const { WriteRun(paragraph, false); }

// The address is not in the paragraph itself: it becomes an external relationship of the part
// being written, and the link refers to it by id. Ids count per source part, so context.part has
// to be the part that holds this paragraph.
void CHyperlinkRun::Write(CXmlNode& paragraph, CWriteContext& context) const
{
  auto link = Add(paragraph, L"w:hyperlink");
  Set(*link, L"r:id", context.package.AddRelationship(context.part, kHyperlinkRelationship, address_, true));
  if (!target_.empty())
    Set(*link, L"w:tgtFrame", target_);
  Set(*link, L"w:history", L"1");
  WriteRun(*link, true);
}

// Splits the text at tabs and line ends, which need elements of their own inside the run.
// "a\tb\r\nc" becomes the text a, a tab, the text b, one break and the text c, all under one set
// of properties.
void CTextRun::WriteRun(CXmlNode& parent, bool linked) const
{
  auto run = Add(parent, L"w:r");
  WriteRunProperties(*run, font_, linked);
  std::wstring piece;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const wchar_t c = text_[i];
    if (c != L'\n' && c != L'\r' && c != L'\t') {
      piece += c;
      continue;
    }
    // The text gathered so far goes out before the tab or break, so the elements keep the order of
    // the characters.
    AddText(*run, piece);
    piece.clear();
    if (c == L'\t') {
      Add(*run, L"w:tab");
    } else {
      // CR LF is one line end.
      if (c == L'\r' && i + 1 < text_.size() && text_[i + 1] == L'\n')
        ++i;
      Add(*run, L"w:br");
    }
  }
  AddText(*run, piece);
}

void CParagraph::Write(CXmlNode& parent, CWriteContext& context) const
{
  auto paragraph = Add(parent, L"w:p");
  // Must name each property written below: one missing here would be lost whenever it is the only
  // one set. Without any, the paragraph gets no w:pPr at all.
  const bool hasProperties = format_.alignment || format_.leftIndent || format_.singleSpacing ||
                             format_.spaceAfter || format_.topBorder || format_.keepNext || list_;
  if (hasProperties) {
    auto properties = Add(*paragraph, L"w:pPr");
    if (format_.keepNext)
      Add(*properties, L"w:keepNext");
    if (list_) {
      auto numbering = Add(*properties, L"w:numPr");
      AddVal(*numbering, L"w:ilvl", L"0");
      AddVal(*numbering, L"w:numId", std::to_wstring(context.resources.ListInstance(list_, listContinues_)));
    }
    if (format_.topBorder) {
      auto borders = Add(*properties, L"w:pBdr");
      AddBorder(*borders, L"w:top", true, 1);
    }
    // Both settings are attributes of one w:spacing element, so they share it. With the rule
    // "auto", w:line counts 240ths of a line, making 240 single spacing; w:after is in twentieths
    // of a point, so 6 points gives 120.
    if (format_.singleSpacing || format_.spaceAfter) {
      auto spacing = Add(*properties, L"w:spacing");
      if (format_.spaceAfter)
        Set(*spacing, L"w:after", std::to_wstring(Clamp(*format_.spaceAfter * 20, 0, 31680)));
      if (format_.singleSpacing) {
        Set(*spacing, L"w:line", L"240");
        Set(*spacing, L"w:lineRule", L"auto");
      }
    }
    if (format_.leftIndent)
      Set(*Add(*properties, L"w:ind"), L"w:left", std::to_wstring(Clamp(*format_.leftIndent * 20, -31680, 31680)));
    if (format_.alignment) {
      // Indexed by the alignment value, 0 to 3. "both" is the format's word for justified text.
      static const wchar_t* const kAlignments[] = {L"left", L"center", L"right", L"both"};
      AddVal(*properties, L"w:jc", kAlignments[*format_.alignment]);
    }
  }
  for (const auto& content : content_)
    content->Write(*paragraph, context);
}

// Works in three steps: cell widths in points become whole twips, LayoutTableGrid fits all rows to
// one column grid, and the XML is written from that grid. cellsByRow and the grid's vectors keep
// the order of rows_ and of each row's cells, so the same indexes r and c serve them all.
void CTable::Write(CXmlNode& parent, CWriteContext& context) const
{
  // A table without rows is no table: Word removes it with its last row.
  if (rows_.empty())
    return;
  // Edges are placed by their running sum, so rounding never drifts along a row.
  std::vector<std::vector<CGridCell>> cellsByRow;
  for (const auto& row : rows_) {
    std::vector<CGridCell> cells;
    long edge = 0;
    double running = 0;
    // For edges at 666.6, 1333.2 and 1999.8 twips, rounding to the nearest gives widths of 667,
    // 666 and 667, 2000 together; rounding each width alone would give 2001.
    for (const auto& cell : row->cells) {
      CGridCell gridCell;
      double inner = running;
      long innerEdge = edge;
      // The inner edges of a merged cell are rounded from the same running sum as cell edges. They
      // therefore fall on the same twip as the edges of an unmerged row with equal widths, and add
      // no sliver columns to the grid.
      for (float part : cell->GetFormat().parts) {
        inner += part;
        gridCell.parts.push_back(Twips(inner) - innerEdge);
        innerEdge = Twips(inner);
      }
      running += cell->GetWidth();
      const long next = Twips(running);
      gridCell.width = next - edge;
      edge = next;
      cells.push_back(std::move(gridCell));
    }
    cellsByRow.push_back(std::move(cells));
  }
  const CTableGrid grid = LayoutTableGrid(cellsByRow);

  auto table = Add(parent, L"w:tbl");
  auto properties = Add(*table, L"w:tblPr");
  auto width = Add(*properties, L"w:tblW");
  Set(*width, L"w:w", std::to_wstring(grid.width));
  Set(*width, L"w:type", L"dxa");
  if (borders_) {
    auto borders = Add(*properties, L"w:tblBorders");
    for (const wchar_t* side : {L"w:top", L"w:left", L"w:bottom", L"w:right", L"w:insideH", L"w:insideV"})
      AddBorder(*borders, side, true);
  }
  // Fixed: the columns keep the widths they were given, as in Word's own new tables.
  Set(*Add(*properties, L"w:tblLayout"), L"w:type", L"fixed");
  auto columns = Add(*table, L"w:tblGrid");
  for (long column : grid.columns)
    Set(*Add(*columns, L"w:gridCol"), L"w:w", std::to_wstring(column));

  for (std::size_t r = 0; r < rows_.size(); ++r) {
    auto row = Add(*table, L"w:tr");
    // A heading row repeats only while it is one of the rows from the top, as in Word.
    const bool heading = rows_[r]->heading && (r == 0 || rows_[r - 1]->heading);
    if (grid.after[r] > 0 || heading || rows_[r]->cantSplit) {
      auto rowProperties = Add(*row, L"w:trPr");
      // A row that ends before the widest one declares the grid columns it leaves free and their
      // width, so its last cell is not taken to reach the table's right edge.
      if (grid.after[r] > 0) {
        AddVal(*rowProperties, L"w:gridAfter", std::to_wstring(grid.after[r]));
        auto after = Add(*rowProperties, L"w:wAfter");
        Set(*after, L"w:w", std::to_wstring(grid.afterWidth[r]));
        Set(*after, L"w:type", L"dxa");
      }
      if (rows_[r]->cantSplit || heading)
        Add(*rowProperties, L"w:cantSplit");
      if (heading)
        Add(*rowProperties, L"w:tblHeader");
    }
    const auto& cells = rows_[r]->cells;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      auto cell = Add(*row, L"w:tc");
      // The properties come first because w:tcPr has to precede the cell's blocks.
      WriteCellProperties(*cell, cells[c]->GetFormat(), cellsByRow[r][c].width, grid.spans[r][c]);
      cells[c]->WriteBlocks(*cell, context);
    }
  }
}

}  // namespace wordml
