/*
 * Builds Word documents in memory and writes them out as zipped .docx packages. The application
 * object gives its documents one shared running flag; quitting clears it, and a save tests it
 * before doing any work. Callers fill the body story and the footer paragraph, and the package is
 * built from them afresh at each save, so text and margins may change between saves. A save
 * settles the file name first, then builds the complete package in memory, and only then touches
 * the disk.
 */
#include "word_document.h"

#include <cmath>
#include <stdexcept>

#include "document_resources.h"
#include "docx_names.h"
#include "docx_package.h"
#include "drawing_shape.h"
#include "list_template.h"
#include "kmtutils/file_data.h"
#include "kmtutils/unicode.h"
#include "wordml/wordml.h"
#include "wordml_xml.h"
#include "xmldoc/xml_document.h"

namespace wordml {

namespace {

using xmldoc::CXmlDocument;
using xmldoc::CXmlNode;

// A4 in twips, as Word stores it: 595.3 by 841.9 points.
constexpr long kPageWidthTwips = 11906;
constexpr long kPageHeightTwips = 16838;
// Header and footer stand 1.25 cm from the page's edge in a blank document.
constexpr long kHeaderDistanceTwips = 708;

// The style a document uses for its kind of content unless told otherwise.
boost::shared_ptr<CXmlNode> DefaultStyle(CXmlNode& styles, const wchar_t* type, const wchar_t* id, const wchar_t* name)
{
  auto style = Add(styles, L"w:style");
  Set(*style, L"w:type", type);
  Set(*style, L"w:default", L"1");
  Set(*style, L"w:styleId", id);
  // The schema fixes the order of a style's children and puts w:name first, so it is added here
  // and callers append theirs behind it.
  AddVal(*style, L"w:name", name);
  return style;
}

// The defaults of Word's blank document: Calibri 11 pt, 10 pt after each paragraph, lines
// 1.15 apart, tables with 0.08 inch cell margins and no borders; and the character style
// Word gives links.
boost::shared_ptr<CXmlDocument> StylesPart()
{
  boost::shared_ptr<CXmlDocument> document;
  auto root = CreateWordPart(document, L"w:styles");
  auto defaults = Add(*root, L"w:docDefaults");
  auto runDefaults = Add(*Add(*defaults, L"w:rPrDefault"), L"w:rPr");
  auto fonts = Add(*runDefaults, L"w:rFonts");
  // Word picks a font by script, so a script left out here would not get Calibri.
  for (const wchar_t* script : {L"w:ascii", L"w:hAnsi", L"w:eastAsia", L"w:cs"})
    Set(*fonts, script, L"Calibri");
  // Sizes are in half points: 22 is 11 pt. w:szCs is the same size for complex scripts.
  AddVal(*runDefaults, L"w:sz", L"22");
  AddVal(*runDefaults, L"w:szCs", L"22");
  auto spacing = Add(*Add(*Add(*defaults, L"w:pPrDefault"), L"w:pPr"), L"w:spacing");
  // Twentieths of a point: 200 is 10 pt. With the rule "auto" the line value counts in 240ths of a
  // line, so 276 / 240 gives 1.15.
  Set(*spacing, L"w:after", L"200");
  Set(*spacing, L"w:line", L"276");
  Set(*spacing, L"w:lineRule", L"auto");

  Add(*DefaultStyle(*root, L"paragraph", L"Normal", L"Normal"), L"w:qFormat");
  auto table = DefaultStyle(*root, L"table", L"TableNormal", L"Normal Table");
  Add(*table, L"w:semiHidden");
  auto margins = Add(*Add(*table, L"w:tblPr"), L"w:tblCellMar");
  // Widths are twips: 108 is 5.4 pt on the left and the right, 10.8 pt taken from a cell's text
  // width in all.
  for (const auto& [side, width] : {std::pair{L"w:top", L"0"}, {L"w:left", L"108"}, {L"w:bottom", L"0"}, {L"w:right", L"108"}}) {
    auto margin = Add(*margins, side);
    Set(*margin, L"w:w", width);
    Set(*margin, L"w:type", L"dxa");
  }
  // The link style below is based on this id, so the two must stay the same.
  auto characters = DefaultStyle(*root, L"character", L"DefaultParagraphFont", L"Default Paragraph Font");
  AddVal(*characters, L"w:uiPriority", L"1");
  Add(*characters, L"w:semiHidden");
  Add(*characters, L"w:unhideWhenUsed");
  // Without w:default this style applies only to runs that name it by its id, "Hyperlink".
  auto link = Add(*root, L"w:style");
  Set(*link, L"w:type", L"character");
  Set(*link, L"w:styleId", L"Hyperlink");
  AddVal(*link, L"w:name", L"Hyperlink");
  AddVal(*link, L"w:basedOn", L"DefaultParagraphFont");
  AddVal(*link, L"w:uiPriority", L"99");
  Add(*link, L"w:unhideWhenUsed");
  auto linkRun = Add(*link, L"w:rPr");
  AddVal(*linkRun, L"w:color", L"0563C1");
  AddVal(*linkRun, L"w:u", L"single");
  return document;
}

// The default tab stop of 720 twips is half an inch. Mode 15 makes Word lay the document out by
// its current rules; without the setting it opens the file in compatibility mode.
boost::shared_ptr<CXmlDocument> SettingsPart()
{
  boost::shared_ptr<CXmlDocument> document;
  auto root = CreateWordPart(document, L"w:settings");
  AddVal(*root, L"w:defaultTabStop", L"720");
  auto compatibility = Add(*Add(*root, L"w:compat"), L"w:compatSetting");
  Set(*compatibility, L"w:name", L"compatibilityMode");
  Set(*compatibility, L"w:uri", L"http://schemas.microsoft.com/office/word");
  Set(*compatibility, L"w:val", L"15");
  return document;
}

bool EndsWithDocx(const std::wstring& path)
{
  static const std::wstring kExtension = L".docx";
  // Must come before the subtraction below, which would wrap around for a shorter path and make
  // substr throw.
  if (path.size() < kExtension.size())
    return false;
  // Folding the case lets "upper.DOCX" count as having the extension.
  return kmtutils::FoldCase(std::wstring_view(path).substr(path.size() - kExtension.size())) == kExtension;
}

}  // namespace

// The body's width is worked out from the document's margins at each call, so a table added after
// a margin change gets the new width.
class CBody : public CStory {
public:
  explicit CBody(const CWordDocument& document) : document_(document) {}
  float AvailableWidth() const override { return document_.TextWidth(); }

private:
  // The document owns the body, so the body refers back without owning; a shared pointer here
  // would form a cycle that never frees either.
  const CWordDocument& document_;
};

// Only the very end of the path counts: "old.doc" becomes "old.doc.docx", while "done.docx" stays
// as it is.
std::wstring DocumentFileName(const std::wstring& path) { return EndsWithDocx(path) ? path : path + L".docx"; }

CWordDocument::CWordDocument(std::shared_ptr<const bool> running)
    : running_(std::move(running)), body_(std::make_shared<CBody>(*this)), footer_(std::make_shared<CParagraph>())
{
}

// Keeps the earlier margin when the value is negative, not finite or above 1584 points (22
// inches), without telling the caller. Zero and 1584 themselves are accepted.
void CWordDocument::Margin(float& margin, float points)
{
  if (std::isfinite(points) && points >= 0 && points <= 1584)
    margin = points;
}

float CWordDocument::GetPageWidth() const { return static_cast<float>(kPageWidthTwips / 20.0); }

// Each margin is limited only by itself, so together they can exceed the page: 300 and 300 leave
// 595.3 - 600 = -4.7. The floor of one point keeps the width positive.
float CWordDocument::TextWidth() const { return std::max(GetPageWidth() - left_ - right_, 1.0f); }

std::shared_ptr<wordexport::IWordStory> CWordDocument::GetBody() { return body_; }

// Both checks run before the anchor is looked up, so a shape they refuse leaves the document as it
// was. The caller gets back the very object handed to the paragraph.
std::shared_ptr<wordexport::IWordShape> CWordDocument::AddShape(int type, float left, float top, float width,
                                                                float height,
                                                                const std::shared_ptr<wordexport::IWordParagraph>& anchor)
{
  if (type != wordexport::kShapeRectangle && type != wordexport::kShapeOval)
    throw std::invalid_argument("Unknown shape type " + std::to_string(type));
  if (!IsWordOffset(left) || !IsWordOffset(top) || !IsWordLength(width) || !IsWordLength(height))
    throw std::invalid_argument("A shape's place or size is out of range");
  CParagraph& paragraph = AnchorParagraph(anchor);
  auto shape = std::make_shared<CDrawingShape>(type, left, top, width, height);
  paragraph.AppendInline(shape);
  return shape;
}

// The builder receives just the start point, not the document, so this call adds nothing to the
// page.
std::shared_ptr<wordexport::IWordFreeformBuilder> CWordDocument::BuildFreeform(float x, float y)
{
  if (!std::isfinite(x) || !std::isfinite(y))
    throw std::invalid_argument("A freeform's start point is not a number");
  return std::make_shared<CFreeformBuilder>(x, y);
}

std::string CWordDocument::Package() const
{
  CDocxPackage package;
  // One set of resources serves the footer and the body, so what both of them use is gathered in
  // one place for the package.
  CDocumentResources resources(package);
  package.AddRelationship(L"", kOfficeDocumentRelationship, L"word/document.xml");
  // Relationship targets are relative to the folder of the part that owns them: "styles.xml" from
  // here means word/styles.xml, the name the part is added under below.
  const std::wstring main = L"word/document.xml";
  package.AddRelationship(main, kStylesRelationship, L"styles.xml");
  package.AddRelationship(main, kSettingsRelationship, L"settings.xml");
  // The id is kept because the section properties must name the footer by it.
  const std::wstring footerId = package.AddRelationship(main, kFooterRelationship, L"footer1.xml");

  boost::shared_ptr<CXmlDocument> footer;
  auto footerRoot = CreateWordPart(footer, L"w:ftr");
  // The context carries the name of the part being written, and relationships belong to a part, so
  // the footer cannot share the body's context.
  CWriteContext footerContext{package, L"word/footer1.xml", resources};
  footer_->Write(*footerRoot, footerContext);

  boost::shared_ptr<CXmlDocument> document;
  auto body = Add(*CreateWordPart(document, L"w:document"), L"w:body");
  CWriteContext context{package, main, resources};
  body_->WriteBlocks(*body, context);
  // The section properties must be the last child of w:body, hence after the blocks. Inside them
  // the schema wants the footer reference, then the page size, then the margins.
  auto section = Add(*body, L"w:sectPr");
  auto footerReference = Add(*section, L"w:footerReference");
  Set(*footerReference, L"w:type", L"default");
  Set(*footerReference, L"r:id", footerId);
  auto size = Add(*section, L"w:pgSz");
  Set(*size, L"w:w", std::to_wstring(kPageWidthTwips));
  Set(*size, L"w:h", std::to_wstring(kPageHeightTwips));
  auto margins = Add(*section, L"w:pgMar");
  Set(*margins, L"w:top", TwipsText(top_));
  Set(*margins, L"w:right", TwipsText(right_));
  Set(*margins, L"w:bottom", TwipsText(bottom_));
  Set(*margins, L"w:left", TwipsText(left_));
  Set(*margins, L"w:header", std::to_wstring(kHeaderDistanceTwips));
  Set(*margins, L"w:footer", std::to_wstring(kHeaderDistanceTwips));
  Set(*margins, L"w:gutter", L"0");

  package.AddXmlPart(main, kDocumentContentType, document);
  package.AddXmlPart(L"word/styles.xml", kStylesContentType, StylesPart());
  package.AddXmlPart(L"word/settings.xml", kSettingsContentType, SettingsPart());
  package.AddXmlPart(L"word/footer1.xml", kFooterContentType, footer);
  // Asked for only after footer and body have been written with these resources. When there is no
  // numbering, relationship and part are both left out, so nothing points to an absent part.
  if (auto numbering = resources.NumberingPart()) {
    package.AddRelationship(main, kNumberingRelationship, L"numbering.xml");
    package.AddXmlPart(L"word/numbering.xml", kNumberingContentType, numbering);
  }
  return package.Zip();
}

void CWordDocument::Save(const std::wstring& path)
{
  // Settled before anything can fail, so that messages name the file with its extension, as it
  // would be written.
  const std::wstring file = DocumentFileName(path);
  const auto fail = [&](const std::string& why) {
    throw std::runtime_error("Could not save the document " + kmtutils::EncodeUtf8(file) + ": " + why);
  };
  if (!*running_)
    fail("Word has quit");
  std::string bytes;
  // The package is complete before the file is touched, so an error here leaves an earlier file
  // alone. Runtime errors are thrown again with the file's name; other exception types pass
  // through unchanged.
  try {
    bytes = Package();
  } catch (const std::runtime_error& e) {
    fail(e.what());
  }
  // Through a temporary file and a rename: a failed save keeps the file saved before.
  if (!kmtutils::WriteFile(file, bytes))
    fail("the file cannot be written");
}

// --- the application

namespace {

// The flag is held by shared pointer, so a document may outlive its application and still read it.
// Documents get it as const: only the application can clear it, and nothing sets it again.
class CWordApplication : public wordexport::IWordApplication {
public:
  std::shared_ptr<wordexport::IWordDocument> AddDocument() override
  {
    if (!*running_)
      return nullptr;
    return std::make_shared<CWordDocument>(running_);
  }
  float CentimetersToPoints(float centimeters) const override { return centimeters * 72.0f / 2.54f; }
  std::shared_ptr<wordexport::IWordListTemplate> GetBulletListTemplate() override { return bullets_; }
  void Quit() override { *running_ = false; }

private:
  std::shared_ptr<bool> running_ = std::make_shared<bool>(true);
  std::shared_ptr<CListTemplate> bullets_ = std::make_shared<CListTemplate>();
};

}  // namespace

// Each call makes an application with its own flag, so quitting one does not stop another's
// documents from being saved.
std::shared_ptr<wordexport::IWordApplication> CreateApplication() { return std::make_shared<CWordApplication>(); }

}  // namespace wordml
