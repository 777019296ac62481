#pragma once
// What the Word export asks of Word. Word itself is an outside program: the export reaches it
// only through these interfaces, created by a factory the exporter is handed, so the export
// can be tested with a Word that fails or records.
//
// The document is a model, not a stream of character positions: the body, every table cell
// and the footer hold paragraphs and tables, and new content goes at their end.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace wordexport {

// Colours as Word takes them: red in the lowest byte, then green, then blue.
using WordColor = std::uint32_t;
constexpr WordColor WordRgb(unsigned red, unsigned green, unsigned blue)
{
  return (red & 0xFFu) | (green & 0xFFu) << 8 | (blue & 0xFFu) << 16;
}
// Word's automatic font colour.
constexpr WordColor kWordColorAutomatic = 0xFF000000u;
// The colours several parts of the export draw in.
constexpr WordColor kWhite = WordRgb(255, 255, 255);
constexpr WordColor kBlack = WordRgb(0, 0, 0);
constexpr WordColor kLightGrey = WordRgb(217, 217, 217);

// Paragraph alignments, Word's values.
enum : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2, kAlignJustify = 3 };
// Vertical alignments of a cell, Word's values.
enum : int { kCellAlignTop = 0, kCellAlignCenter = 1, kCellAlignBottom = 3 };

// How a run of text looks. Unset fields leave the paragraph's defaults in place.
struct CWordFont {
  std::wstring name;      // empty: the document's font
  float size = 0;         // points; 0: the document's size
  bool bold = false;
  bool italic = false;
  bool underline = false;  // single
  bool strikeThrough = false;
  WordColor color = kWordColorAutomatic;
  float spacing = 0;       // extra letter spacing, points
  float kerning = 0;       // kerning from this font size on, points; 0: none
  bool shaded = false;     // background below the text
  WordColor shading = WordRgb(255, 255, 255);
  bool border = false;     // a box around the characters
};

class IWordParagraph;
class IWordTable;

// Word's auto shape types that AddShape draws.
enum : int { kShapeRectangle = 1, kShapeOval = 9 };

// Lengths Word takes for pictures and shapes, points: up to 22 inches.
constexpr float kWordMaxLength = 1584;

// A picture in the text, embedded in the document (never linked to its file).
class IWordInlinePicture {
public:
  virtual ~IWordInlinePicture() = default;
  // Points. A new picture has its natural size: its pixels at 96 dpi, 0.75 pt a pixel.
  virtual float GetWidth() const = 0;
  virtual float GetHeight() const = 0;
  // Width and height are independent: setting one leaves the other as it is. Values that are
  // not finite or lie outside 0 to kWordMaxLength are ignored.
  virtual void SetWidth(float points) = 0;
  virtual void SetHeight(float points) = 0;
};

// A drawing shape anchored at a paragraph: in front of the text, the text not wrapped around
// it, kept inside the table cell that holds the paragraph. A new shape is filled white with a
// black 0.75 pt line.
class IWordShape {
public:
  virtual ~IWordShape() = default;
  // Points from the left of the anchor paragraph's column and from the paragraph's top,
  // -kWordMaxLength to kWordMaxLength; other values are ignored.
  virtual void SetLeft(float points) = 0;
  virtual void SetTop(float points) = 0;
  // Points, 0 to kWordMaxLength; other values are ignored.
  virtual void SetWidth(float points) = 0;
  virtual void SetHeight(float points) = 0;
  // Colours with bits above blue set (kWordColorAutomatic) are ignored.
  virtual void SetFillColor(WordColor color) = 0;
  // 0 (opaque) to 1 (clear); other values are ignored.
  virtual void SetFillTransparency(float transparency) = 0;
  virtual void SetLineColor(WordColor color) = 0;
  // Points, 0 to kWordMaxLength; other values are ignored.
  virtual void SetLineWeight(float points) = 0;
};

// A freeform being drawn: a start point and straight segments in the freeform's own units.
// The shape it becomes takes the points' bounding box, read as points and held within the
// shape's limits, as its place (from the anchor) and size; setting the shape's size then
// scales the outline.
class IWordFreeformBuilder {
public:
  virtual ~IWordFreeformBuilder() = default;
  // A straight segment from the last point to (x, y). Points that are not finite are ignored.
  virtual void AddLineTo(float x, float y) = 0;
  // The freeform as a shape anchored at the paragraph; its outline is closed, as a hot area's
  // is. Throws std::invalid_argument when the anchor is null or not a paragraph of this Word's.
  virtual std::shared_ptr<IWordShape> ConvertToShape(const std::shared_ptr<IWordParagraph>& anchor) = 0;
};

// A list format a span of paragraphs takes; it comes from the application.
class IWordListTemplate {
public:
  virtual ~IWordListTemplate() = default;
};

class IWordParagraph {
public:
  virtual ~IWordParagraph() = default;
  // kAlignLeft .. kAlignJustify; other values are ignored.
  virtual void SetAlignment(int alignment) = 0;
  virtual void SetLeftIndent(float points) = 0;
  virtual void SetSingleLineSpacing() = 0;
  virtual void SetSpaceAfter(float points) = 0;
  virtual void SetTopBorder(bool on) = 0;
  // Keeps the paragraph on the page of the next one (in a table: its row with the next row).
  virtual void SetKeepWithNext(bool on) = 0;
  // Appends a run. A line feed in the text is a line break, a tab a tab; spaces are kept.
  virtual void AppendText(const std::wstring& text, const CWordFont& font) = 0;
  // Appends a run linked to an address (a web or mail address, kept exactly as given, written
  // as an external link) that opens in the frame `target` ("" for none, else such as
  // "_blank"). The run takes Word's "Hyperlink" character style, and the font's set fields
  // over it: a link keeps the style's colour and underline unless the font sets them. With an
  // empty address the text is appended as by AppendText.
  virtual void AppendHyperlink(const std::wstring& text, const std::wstring& address, const std::wstring& target,
                               const CWordFont& font) = 0;
  // Embeds the picture file, PNG or JPEG, as an inline picture at the paragraph's end, at its
  // natural size. Throws std::runtime_error naming the file and adds nothing when the file
  // cannot be read, is not a whole PNG or JPEG, or its pixel size lies beyond the image
  // layer's limits.
  virtual std::shared_ptr<IWordInlinePicture> AddPicture(const std::wstring& path) = 0;
  // The text of the runs, line breaks as line feeds; pictures and shapes add nothing.
  virtual std::wstring GetText() const = 0;
};

// A body, a cell: paragraphs and tables, always ending with a paragraph.
class IWordStory {
public:
  virtual ~IWordStory() = default;
  // The paragraph at the end, where appended text goes.
  virtual std::shared_ptr<IWordParagraph> GetLastParagraph() = 0;
  // A new paragraph after the last one, with the last one's paragraph format.
  virtual std::shared_ptr<IWordParagraph> AppendParagraph() = 0;
  // A table at the end, its columns sharing the available width. When the last paragraph is
  // empty the table takes its place; a new empty paragraph follows the table. Null for fewer
  // than one row or column.
  virtual std::shared_ptr<IWordTable> AppendTable(int rows, int columns) = 0;
  // Makes the story's paragraphs from `first` to `last` (both included, tables between them
  // skipped) items of one list of the template. With `continuePrevious` they continue the
  // document's previous list of that template (the same list), when there is one before them;
  // otherwise they start a new list. Applying a template again replaces the earlier one.
  // False, and nothing changed, unless both are paragraphs of this story with `first` not
  // after `last`, and the template is one of this Word's.
  virtual bool ApplyListTemplate(const std::shared_ptr<IWordListTemplate>& listTemplate,
                                 const std::shared_ptr<IWordParagraph>& first,
                                 const std::shared_ptr<IWordParagraph>& last, bool continuePrevious) = 0;
};

class IWordCell : public virtual IWordStory {
public:
  virtual void SetWidth(float points) = 0;
  virtual float GetWidth() const = 0;
  // kCellAlignTop, kCellAlignCenter or kCellAlignBottom; other values are ignored.
  virtual void SetVerticalAlignment(int alignment) = 0;
  // All four borders of the cell on or off.
  virtual void SetBorders(bool on) = 0;
  // Joins the next cell of the row into this one: widths add up, its paragraphs follow.
  // False when this is the row's last cell.
  virtual bool MergeWithNext() = 0;
  // Splits the cell into `columns` cells of equal width; the content stays in the first.
  // False for fewer than one column.
  virtual bool Split(int columns) = 0;
  // Text that reads from bottom to top.
  virtual void SetUpwardText() = 0;
};

class IWordTable {
public:
  virtual ~IWordTable() = default;
  virtual int GetRowCount() const = 0;
  virtual int GetCellCount(int row) const = 0;
  // Counted from 1; null outside the table. A cell stays valid while its row exists.
  virtual std::shared_ptr<IWordCell> GetCell(int row, int column) = 0;
  // A new last row whose cells copy the last row's widths, merges, borders and alignments,
  // each holding one empty paragraph.
  virtual void AppendRow() = 0;
  // False outside the table.
  virtual bool DeleteRow(int row) = 0;
  // The borders of the whole table and of every cell in it, on or off.
  virtual void SetBorders(bool on) = 0;
  // Every row's width shared equally among its cells.
  virtual void DistributeWidths() = 0;
  // The first `count` rows are the table's heading: repeated at the top of every page the
  // table runs onto. Rows appended later are not. False, nothing changed, for a count outside
  // 1 to the row count.
  virtual bool SetHeadingRows(int count) = 0;
  // Whether the row may break across a page; a row that may not moves whole to the next
  // page. False outside the table.
  virtual bool SetAllowBreakAcrossPages(int row, bool allow) = 0;
};

class IWordDocument {
public:
  virtual ~IWordDocument() = default;
  virtual void SetLeftMargin(float points) = 0;
  virtual void SetRightMargin(float points) = 0;
  virtual void SetTopMargin(float points) = 0;
  virtual void SetBottomMargin(float points) = 0;
  virtual float GetPageWidth() const = 0;
  virtual std::shared_ptr<IWordStory> GetBody() = 0;
  // The paragraph of the footer on every page.
  virtual std::shared_ptr<IWordParagraph> GetFooter() = 0;
  // A drawing shape of kind kShapeRectangle or kShapeOval, placed and sized as the setters of
  // IWordShape take them, anchored at a paragraph of this Word's documents, one in a table
  // cell too. Throws std::invalid_argument for another kind, a null or foreign anchor, or a
  // place or size the setters would ignore.
  virtual std::shared_ptr<IWordShape> AddShape(int type, float left, float top, float width, float height,
                                               const std::shared_ptr<IWordParagraph>& anchor) = 0;
  // A freeform starting at (x, y), in its own units; throws std::invalid_argument when the
  // point is not finite.
  virtual std::shared_ptr<IWordFreeformBuilder> BuildFreeform(float x, float y) = 0;
  // Saves as a Word document under the path, with ".docx" added unless the path ends so.
  // Throws std::runtime_error naming the path when it cannot be saved; a file saved there
  // before stays as it was.
  virtual void Save(const std::wstring& path) = 0;
};

class IWordApplication {
public:
  virtual ~IWordApplication() = default;
  // A new blank document; null when none can be made.
  virtual std::shared_ptr<IWordDocument> AddDocument() = 0;
  virtual float CentimetersToPoints(float centimeters) const = 0;
  // The first template of Word's bullet gallery: one level, "•" before each item.
  virtual std::shared_ptr<IWordListTemplate> GetBulletListTemplate() = 0;
  // Ends Word; documents not saved are dropped.
  virtual void Quit() = 0;
};

// How the exporter gets Word: null when Word cannot be started.
using WordApplicationFactory = std::function<std::shared_ptr<IWordApplication>()>;

}  // namespace wordexport
