// The writing operations: each makes the requests Word's own version of it makes, as appends
// at the end of the story it writes to.

#include <algorithm>
#include <stdexcept>
#include <string>

#include "kmtutils/encoding.h"
#include "kmtutils/paths.h"
#include "libi18n/global_translator.h"
#include "word_requests.h"
#include "wordexport/word_exporter.h"

using namespace wordexport;

namespace {

constexpr WordColor kTitleBlue = WordRgb(54, 95, 145);
constexpr WordColor kHotspotGreen = WordRgb(0, 153, 0);

constexpr float kLeftMargin = 90, kRightMargin = 45, kTopMargin = 60, kBottomMargin = 60;
constexpr float kMarkerWidth = 40;
// The box of a choice's picture, centimetres.
constexpr float kChoicePictureWidth = 5, kChoicePictureHeight = 2;

std::string Narrow(const std::wstring& text) { return kmtutils::WStringToUtf8(text); }

}  // namespace

bool CWordExporter::CreateDocument(const std::shared_ptr<IWordApplication>& word,
                                   std::shared_ptr<IWordDocument>& place)
{
  auto document = word ? word->AddDocument() : nullptr;
  if (!document)
    return false;
  word_ = word;
  // Kept too: the hotspot writer draws its shapes into it.
  document_ = document;
  place = document;
  document->SetLeftMargin(kLeftMargin);
  document->SetRightMargin(kRightMargin);
  document->SetTopMargin(kTopMargin);
  document->SetBottomMargin(kBottomMargin);
  textWidth_ = static_cast<float>(static_cast<double>(document->GetPageWidth()) - kLeftMargin - kRightMargin);
  return true;
}

void CWordExporter::WriteDocumentTitle(IWordDocument& document, const std::wstring& title)
{
  auto body = document.GetBody();
  auto paragraph = body->GetLastParagraph();
  paragraph->SetAlignment(kAlignLeft);
  CWordFont font;
  font.name = L"Cambria";
  font.size = 14;
  font.bold = true;
  font.color = kTitleBlue;
  paragraph->AppendText(title, font);
  body->AppendParagraph();
}

void CWordExporter::WriteFooter(IWordDocument& document)
{
  auto footer = document.GetFooter();
  footer->SetAlignment(kAlignRight);
  footer->AppendText(libi18n::TranslateString(L"IDS_WORDEXPT_FOOTER_TEXT"), CWordFont());
  footer->SetTopBorder(true);
}

std::shared_ptr<IWordParagraph> CWordExporter::MoveToDocumentEnd(IWordDocument& document)
{
  return document.GetBody()->GetLastParagraph();
}

void CWordExporter::ApplyFont(CWordFont& font, const std::wstring& name, float size, bool italic, bool bold,
                              int underline)
{
  font.size = size;
  font.name = name;
  font.italic = italic;
  font.bold = bold;
  font.underline = underline != 0;
}

void CWordExporter::AppendCellText(IWordStory& cell, const std::wstring& fontName, float size, bool italic, bool bold,
                                   const std::wstring& text, WordColor background, bool boxed, WordColor fontColor,
                                   int underline, bool strikeThrough)
{
  CWordFont font;
  ApplyFont(font, fontName, size, italic, bold, underline);
  // Only exactly 1 is Word's single underline; other values underline nothing.
  font.underline = underline == 1;
  font.color = fontColor;
  font.shaded = true;
  font.shading = background;
  font.strikeThrough = strikeThrough;

  auto paragraph = cell.GetLastParagraph();
  // Boxed text is framed from its second to its last but one character, so the blanks that pad
  // a word on either side stay outside the frame's edges.
  if (boxed && text.size() >= 3) {
    CWordFont framed = font;
    framed.border = true;
    paragraph->AppendText(text.substr(0, 1), font);
    paragraph->AppendText(text.substr(1, text.size() - 2), framed);
    paragraph->AppendText(text.substr(text.size() - 1), font);
  } else {
    paragraph->AppendText(text, font);
  }
  paragraph->SetSingleLineSpacing();
  paragraph->SetSpaceAfter(6);
}

void CWordExporter::AppendPiece(IWordStory& cell, const std::wstring& text, WordColor color, int underline,
                                bool strikeThrough, bool boxed)
{
  AppendCellText(cell, exporterFont_, 11, false, false, text, kWhite, boxed, color, underline, strikeThrough);
}

void CWordExporter::AppendHeader(IWordStory& cell, const std::wstring& text)
{
  AppendCellText(cell, exporterFont_, 11, false, true, text, kLightGrey, false, kBlack, 0, false);
  // A header at the foot of a page, apart from its first row, heads nothing.
  cell.GetLastParagraph()->SetKeepWithNext(true);
}

void CWordExporter::SetHeadingRow(IWordTable& table)
{
  if (!table.SetHeadingRows(1))
    throw std::runtime_error("Word cannot make the table's heading row");
}

void CWordExporter::CheckPicturePath(const std::wstring& path) const
{
  const bool underMedia = !mediaFolder_.empty() && path.size() >= mediaFolder_.size() &&
                          path.compare(0, mediaFolder_.size(), mediaFolder_) == 0;
  if (!underMedia || !kmtutils::IsSinglePathComponent(path.substr(mediaFolder_.size())) ||
      !kmtutils::IsPathInside(path, mediaFolder_))
    throw std::runtime_error("picture \"" + Narrow(path) + "\" is not a file of the media folder");
}

void CWordExporter::AddPicture(IWordParagraph& paragraph, const std::wstring& path, float boxWidthCm,
                               float boxHeightCm)
{
  CheckPicturePath(path);
  if (!word_)
    throw std::logic_error("no Word to convert the picture box with");
  const float width = word_->CentimetersToPoints(boxWidthCm);
  const float height = word_->CentimetersToPoints(boxHeightCm);
  if (auto picture = InsertPicture(paragraph, path))
    FitPicture(*picture, width, height);
}

std::shared_ptr<IWordInlinePicture> CWordExporter::InsertPicture(IWordParagraph& paragraph, const std::wstring& path)
{
  // Word decodes the whole file before it changes the paragraph, so a picture that fails
  // leaves nothing half written and the question goes on with the name in its place.
  try {
    if (auto picture = paragraph.AddPicture(path))
      return picture;
  } catch (const std::runtime_error&) {
  }
  const std::wstring name = kmtutils::GetFileName(path);
  CWordFont font;
  ApplyFont(font, exporterFont_, 11, false, false, 0);
  // Apart from the text that may follow, as the picture would be.
  paragraph.AppendText(L"[" + name + L"] ", font);
  leftOut_.push_back(name);
  return nullptr;
}

void CWordExporter::AppendCellItem(IWordStory& cell, const std::wstring& picturePath, const std::wstring& text,
                                   float boxWidthCm, float boxHeightCm)
{
  if (!picturePath.empty())
    AddPicture(*cell.GetLastParagraph(), picturePath, boxWidthCm, boxHeightCm);
  AppendPiece(cell, text);
}

void CWordExporter::WriteChoiceRow(bool showAnswers, IWordTable& questionTable, const std::wstring& text,
                                   const std::wstring& picturePath, bool correct, bool squareMarker, bool firstRow)
{
  // Before the row is touched, so that a refused picture leaves the table as it was.
  if (!picturePath.empty())
    CheckPicturePath(picturePath);
  int row = 2;
  if (!firstRow) {
    questionTable.AppendRow();
    row = questionTable.GetRowCount();
  }
  auto markerCell = GetCell(questionTable, row, 1);
  auto choiceCell = GetCell(questionTable, row, 2);

  std::wstring marker = squareMarker ? L"[" : L"(";
  marker += showAnswers && correct ? L"+" : L"  ";
  marker += squareMarker ? L"]" : L")";
  AppendPiece(*markerCell, marker);
  markerCell->SetWidth(kMarkerWidth);
  choiceCell->SetWidth(textWidth_ - kMarkerWidth);
  if (!picturePath.empty())
    AddPicture(*choiceCell->GetLastParagraph(), picturePath, kChoicePictureWidth, kChoicePictureHeight);
  AppendPiece(*choiceCell, text);
}

void CWordExporter::WriteAnswerBox(IWordTable& questionTable, const std::wstring& text)
{
  MergeCellWithNext(questionTable, 2, 1);
  auto box = GetCell(questionTable, 2, 1)->AppendTable(1, 1);
  if (!box)
    throw std::runtime_error("Word gives no answer box table");
  box->SetBorders(true);
  AppendPiece(*GetCell(*box, 1, 1), text);
}

void CWordExporter::MergeCellWithNext(IWordTable& table, int row, int column)
{
  if (!GetCell(table, row, column)->MergeWithNext())
    throw std::runtime_error("Word cannot merge cell (" + std::to_string(row) + ", " + std::to_string(column) +
                             ") with the next one");
}

void CWordExporter::SetCellBorders(IWordCell& cell, int on) { cell.SetBorders(on != 0); }

void CWordExporter::FitPicture(IWordInlinePicture& picture, float boxWidth, float boxHeight)
{
  const float width = picture.GetWidth();
  const float height = picture.GetHeight();
  const float widthRatio = width / boxWidth;
  const float heightRatio = height / boxHeight;
  if (widthRatio <= 1 && heightRatio <= 1)
    return;
  const float ratio = std::max(widthRatio, heightRatio);
  picture.SetWidth(width / ratio);
  picture.SetHeight(height / ratio);
}

void CWordExporter::StyleHotspotShape(IWordShape& shape)
{
  shape.SetFillColor(kHotspotGreen);
  shape.SetFillTransparency(0.7f);
  // Word's line back colour too is this green; a solid line shows only its fore colour.
  shape.SetLineColor(kHotspotGreen);
  shape.SetLineWeight(1.5f);
}
