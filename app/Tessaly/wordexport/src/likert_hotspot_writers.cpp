// Bodies of the Likert scale (a rating grid, alike in both modes) and of the hotspot question
// (its picture, with the hot areas drawn over it in a key).

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "kmtutils/encoding.h"
#include "kmtutils/text.h"
#include "libi18n/global_translator.h"
#include "wordexport/word_exporter.h"
#include "word_requests.h"

using namespace wordexport;
using namespace libquizdom;

namespace {

// From six labels on, their texts read upward so the columns stay narrow.
constexpr std::uint32_t kMostHorizontalLabels = 5;

// The hotspot picture's box, centimetres.
constexpr float kHotspotPictureWidth = 16, kHotspotPictureHeight = 9;

float Scaled(double value, double scale) { return static_cast<float>(value * scale); }

}  // namespace

void CWordExporter::WriteLikertScale(bool, const ILikertScaleQuestion& slide, IWordTable& questionTable)
{
  const auto& labels = slide.GetScaleLabels();
  const std::uint32_t n = labels.GetCount();
  const bool many = n > kMostHorizontalLabels;
  const bool showNumbers = labels.HasShowNumbersOnScale() && labels.GetShowNumbersOnScale();

  auto grid = AddInnerGrid(*GetBodyCell(questionTable));
  if (!GetCell(*grid, 1, 1)->Split(static_cast<int>(n) + 1))
    throw std::runtime_error("Word cannot split the scale grid");
  AppendHeader(*GetCell(*grid, 1, 1), libi18n::TranslateString(L"IDS_WORDEXPT_LIKERT_SCALE_STATEMENT"));
  for (std::uint32_t u = 0; u < n; ++u) {
    auto cell = GetCell(*grid, 1, static_cast<int>(u) + 2);
    if (showNumbers) {
      AppendHeader(*cell, kmtutils::IntToWString(static_cast<std::int32_t>(u) + 1));
      continue;
    }
    if (many)
      cell->SetUpwardText();
    AppendHeader(*cell, labels.GetItem(u).GetText());
  }
  SetHeadingRow(*grid);

  const auto& statements = slide.GetAnswers();
  for (std::uint32_t i = 0; i < statements.GetCount(); ++i) {
    grid->AppendRow();
    const int row = grid->GetRowCount();
    auto statementCell = GetCell(*grid, row, 1);
    AppendPiece(*statementCell, statements.GetItem(i).GetText());
    SetCellBorders(*statementCell, 1);
    for (std::uint32_t u = 0; u < n; ++u)
      AppendCellText(*GetCell(*grid, row, static_cast<int>(u) + 2), exporterFont_, 11, false, true, L" ", kWhite,
                     false, kBlack, 0, false);
  }
  grid->DistributeWidths();
}

void CWordExporter::WriteHotspots(bool showAnswers, const IHotspotQuestion& slide, IWordTable& questionTable)
{
  const auto& areas = slide.GetAnswers();
  auto body = GetBodyCell(questionTable);
  AppendCellText(*body, exporterFont_, 11, false, true,
                 libi18n::TranslateString(L"IDS_WORDEXPT_HOTSPOTS_COUNT_TEXT") +
                     kmtutils::IntToWString(static_cast<std::int32_t>(areas.GetCount())),
                 kWhite, false, kBlack, 0, false);

  questionTable.AppendRow();
  auto anchor = GetCell(questionTable, questionTable.GetRowCount(), 1)->GetLastParagraph();

  double pictureWidth = 1;
  bool hasPicture = areas.HasImage();
  if (hasPicture) {
    const std::wstring path = mediaFolder_ + areas.GetImage().GetSource();
    CheckPicturePath(path);
    if (!word_)
      throw std::logic_error("no Word to convert the picture box with");
    auto picture = InsertPicture(*anchor, path);
    // A picture left out has no size to lay the areas on.
    hasPicture = picture != nullptr;
    if (picture) {
      FitPicture(*picture, word_->CentimetersToPoints(kHotspotPictureWidth),
                 word_->CentimetersToPoints(kHotspotPictureHeight));
      pictureWidth = picture->GetWidth();
    }
  }
  if (!showAnswers)
    return;

  // The areas lie on the picture: without one, or without a width to scale them by, there is
  // nothing to draw them over.
  if (!hasPicture)
    return;
  const double areaSpaceWidth = areas.GetImageWidth();
  if (!(areaSpaceWidth > 0))
    return;
  const double s = pictureWidth / areaSpaceWidth;

  if (!document_)
    throw std::logic_error("no document to draw the hot areas in");
  auto& document = *document_;
  for (std::uint32_t i = 0; i < areas.GetCount(); ++i) {
    const IHotspotAnswer& area = areas.GetItem(i);
    std::shared_ptr<IWordShape> shape;
    if (dynamic_cast<const IHotspotAnswerRectangle*>(&area) || dynamic_cast<const IHotspotAnswerOval*>(&area)) {
      const int type = dynamic_cast<const IHotspotAnswerOval*>(&area) ? kShapeOval : kShapeRectangle;
      shape = document.AddShape(type, 0, 0, Scaled(area.GetWidth(), s), Scaled(area.GetHeight(), s), anchor);
      StyleHotspotShape(*shape);
    } else if (auto freeform = dynamic_cast<const IHotspotAnswerFreeform*>(&area)) {
      // The points give the outline's form, in the picture's own units; the box gives its
      // size and place.
      const auto outline = ReadFreeformOutline(freeform->GetPoints());
      if (!outline) {
        leftOut_.push_back(libi18n::TranslateString(L"IDS_WORDEXPT_LEFT_OUT_HOT_AREA") + L"\"" +
                           freeform->GetPoints() + L"\"");
        continue;
      }
      auto builder = document.BuildFreeform(static_cast<float>(outline->front().x),
                                             static_cast<float>(outline->front().y));
      for (std::size_t p = 1; p < outline->size(); ++p)
        builder->AddLineTo(static_cast<float>((*outline)[p].x), static_cast<float>((*outline)[p].y));
      shape = builder->ConvertToShape(anchor);
      StyleHotspotShape(*shape);
      shape->SetWidth(Scaled(area.GetWidth(), s));
      shape->SetHeight(Scaled(area.GetHeight(), s));
    } else {
      continue;
    }
    shape->SetLeft(Scaled(area.GetX(), s));
    shape->SetTop(Scaled(area.GetY(), s));
  }
}
