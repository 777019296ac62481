#pragma once
// The document as Word's requests build it: stories (the body, cells) of paragraphs and
// tables, paragraphs of inline content. Each piece writes its own WordprocessingML, so new
// kinds of inline content or blocks fit in without touching the others.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wordexport/word_application.h"

namespace xmldoc {
class CXmlNode;
}

namespace wordml {

class CDocxPackage;
class CDocumentResources;
class CListTemplate;

// Whether Word takes the value as a picture's or shape's length (0 to 22 inches), or as a
// shape's offset from its anchor (up to 22 inches either way).
bool IsWordLength(float points);
bool IsWordOffset(float points);

// What a piece needs while it is written: the package, for parts and relationships that
// content beyond text brings along, and what the parts of one document share.
struct CWriteContext {
  CDocxPackage& package;
  std::wstring part;  // the part being written, source of its relationships
  CDocumentResources& resources;
};

// Content inside a paragraph.
class CInline {
public:
  virtual ~CInline() = default;
  virtual void Write(xmldoc::CXmlNode& paragraph, CWriteContext& context) const = 0;
  virtual std::wstring GetText() const = 0;
};

// A run of text in one font.
class CTextRun : public CInline {
public:
  CTextRun(std::wstring text, const wordexport::CWordFont& font) : text_(std::move(text)), font_(font) {}
  void Write(xmldoc::CXmlNode& paragraph, CWriteContext& context) const override;
  std::wstring GetText() const override { return text_; }

protected:
  // The run with its properties; a run in a link takes the link's character style.
  void WriteRun(xmldoc::CXmlNode& parent, bool linked) const;

private:
  std::wstring text_;
  wordexport::CWordFont font_;
};

// A run linked to an external address.
class CHyperlinkRun : public CTextRun {
public:
  CHyperlinkRun(std::wstring text, std::wstring address, std::wstring target, const wordexport::CWordFont& font)
      : CTextRun(std::move(text), font), address_(std::move(address)), target_(std::move(target))
  {
  }
  void Write(xmldoc::CXmlNode& paragraph, CWriteContext& context) const override;

private:
  std::wstring address_;
  std::wstring target_;
};

// A piece of a story.
class CBlock {
public:
  virtual ~CBlock() = default;
  virtual void Write(xmldoc::CXmlNode& parent, CWriteContext& context) const = 0;
};

struct CParagraphFormat {
  std::optional<int> alignment;
  std::optional<float> leftIndent;  // points
  bool singleSpacing = false;
  std::optional<float> spaceAfter;  // points
  bool topBorder = false;
  bool keepNext = false;
};

class CParagraph : public CBlock, public wordexport::IWordParagraph {
public:
  void SetAlignment(int alignment) override;
  void SetLeftIndent(float points) override;
  void SetSingleLineSpacing() override;
  void SetSpaceAfter(float points) override;
  void SetTopBorder(bool on) override;
  void SetKeepWithNext(bool on) override { format_.keepNext = on; }
  void AppendText(const std::wstring& text, const wordexport::CWordFont& font) override;
  void AppendHyperlink(const std::wstring& text, const std::wstring& address, const std::wstring& target,
                       const wordexport::CWordFont& font) override;
  std::shared_ptr<wordexport::IWordInlinePicture> AddPicture(const std::wstring& path) override;
  std::wstring GetText() const override;

  void AppendInline(std::shared_ptr<CInline> content) { content_.push_back(std::move(content)); }
  // Makes the paragraph an item of a list of the template; `continues` joins the list of the
  // paragraphs before it, otherwise it starts a new one.
  void SetList(std::shared_ptr<const CListTemplate> listTemplate, bool continues);
  bool IsEmpty() const { return content_.empty(); }
  const CParagraphFormat& GetFormat() const { return format_; }
  void SetFormat(const CParagraphFormat& format) { format_ = format; }

  void Write(xmldoc::CXmlNode& parent, CWriteContext& context) const override;

private:
  CParagraphFormat format_;
  // Shared: pictures and shapes are handed to the caller as well.
  std::vector<std::shared_ptr<CInline>> content_;
  std::shared_ptr<const CListTemplate> list_;
  bool listContinues_ = false;
};

class CTable;

// Blocks held by shared_ptr: the caller may keep paragraphs and tables it was handed.
class CStory : public virtual wordexport::IWordStory {
public:
  CStory();
  std::shared_ptr<wordexport::IWordParagraph> GetLastParagraph() override;
  std::shared_ptr<wordexport::IWordParagraph> AppendParagraph() override;
  std::shared_ptr<wordexport::IWordTable> AppendTable(int rows, int columns) override;
  bool ApplyListTemplate(const std::shared_ptr<wordexport::IWordListTemplate>& listTemplate,
                         const std::shared_ptr<wordexport::IWordParagraph>& first,
                         const std::shared_ptr<wordexport::IWordParagraph>& last, bool continuePrevious) override;

  // Width a new table spreads over, points.
  virtual float AvailableWidth() const = 0;
  void WriteBlocks(xmldoc::CXmlNode& parent, CWriteContext& context) const;
  // Whether the story is one empty paragraph, as a new cell is.
  bool IsBlank() const;
  // Moves the other story's blocks to this one's end.
  void TakeBlocks(CStory& other);

private:
  std::vector<std::shared_ptr<CBlock>> blocks_;
  std::shared_ptr<CParagraph> last_;
};

class CRow;

struct CCellFormat {
  float width = 0;  // points
  std::vector<float> parts;  // widths of the cells merged into this one, points
  std::optional<bool> borders;
  std::optional<int> verticalAlignment;
  bool upward = false;
};

class CCell : public CStory, public wordexport::IWordCell {
public:
  CCell(const std::weak_ptr<CRow>& row, float width) : row_(row) { format_.width = width; }

  void SetWidth(float points) override;
  float GetWidth() const override { return format_.width; }
  void SetVerticalAlignment(int alignment) override;
  void SetBorders(bool on) override { format_.borders = on; }
  bool MergeWithNext() override;
  bool Split(int columns) override;
  void SetUpwardText() override { format_.upward = true; }

  float AvailableWidth() const override;
  const CCellFormat& GetFormat() const { return format_; }
  void SetFormat(const CCellFormat& format) { format_ = format; }
  void ClearBorders() { format_.borders.reset(); }
  void SetRow(const std::weak_ptr<CRow>& row) { row_ = row; }

private:
  std::weak_ptr<CRow> row_;
  CCellFormat format_;
};

class CRow {
public:
  std::vector<std::shared_ptr<CCell>> cells;
  bool heading = false;
  bool cantSplit = false;
};

class CTable : public CBlock, public wordexport::IWordTable {
public:
  CTable(int rows, int columns, float width);

  int GetRowCount() const override { return static_cast<int>(rows_.size()); }
  int GetCellCount(int row) const override;
  std::shared_ptr<wordexport::IWordCell> GetCell(int row, int column) override;
  void AppendRow() override;
  bool DeleteRow(int row) override;
  void SetBorders(bool on) override;
  void DistributeWidths() override;
  bool SetHeadingRows(int count) override;
  bool SetAllowBreakAcrossPages(int row, bool allow) override;

  void Write(xmldoc::CXmlNode& parent, CWriteContext& context) const override;

private:
  std::vector<std::shared_ptr<CRow>> rows_;
  bool borders_ = false;
};

}  // namespace wordml
