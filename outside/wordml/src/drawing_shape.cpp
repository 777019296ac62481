/*
 * Turns rectangles, ovals and outlines of points into DrawingML shapes that float at a paragraph.
 * CFreeformBuilder collects points and hands them to a CDrawingShape, which takes its box from
 * them. The shape is both appended to the anchor paragraph and returned, so setters called
 * afterwards still change what is written. The setters ignore a value outside their range and keep
 * the earlier one. XML arises only when the paragraph writes its content and calls Write, which
 * draws an id from the document's shared resources.
 */
#include "drawing_shape.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "document_resources.h"
#include "docx_names.h"
#include "wordml_xml.h"

namespace wordml {

namespace {

using wordexport::kWordMaxLength;
using xmldoc::CXmlNode;

// A freeform's outline is written in path units spanning this many along its longer side, so
// that any finite coordinates fit DrawingML's integers.
constexpr double kPathUnits = 100000;

// Accepts plain RGB values only; a colour with anything in its top byte is ignored by the setters,
// as a:srgbClr could not express it.
bool IsColor(wordexport::WordColor color) { return (color & 0xFF000000u) == 0; }

// Offsets may be negative, to the left of or above the anchor; lengths may not.
float ClampOffset(double points) { return static_cast<float>(std::clamp<double>(points, -kWordMaxLength, kWordMaxLength)); }
float ClampLength(double points) { return static_cast<float>(std::clamp<double>(points, 0, kWordMaxLength)); }

void AddSolidFill(CXmlNode& parent, wordexport::WordColor color, float transparency)
{
  auto rgb = Add(*Add(parent, L"a:solidFill"), L"a:srgbClr");
  Set(*rgb, L"val", ColorText(color));
  if (transparency > 0)
    Set(*Add(*rgb, L"a:alpha"), L"val", std::to_wstring(std::lround((1.0 - transparency) * 100000)));
}

void AddPoint(CXmlNode& parent, const wchar_t* segment, long x, long y)
{
  auto point = Add(*Add(parent, segment), L"a:pt");
  Set(*point, L"x", std::to_wstring(x));
  Set(*point, L"y", std::to_wstring(y));
}

void AddPosition(CXmlNode& anchor, const wchar_t* axis, const wchar_t* relativeFrom, float points)
{
  auto position = Add(anchor, axis);
  Set(*position, L"relativeFrom", relativeFrom);
  Add(*position, L"wp:posOffset")->SetText(EmuText(points));
}

}  // namespace

CParagraph& AnchorParagraph(const std::shared_ptr<wordexport::IWordParagraph>& anchor)
{
  // The cast of an empty pointer is null too, so a missing anchor is refused like a foreign one.
  auto* paragraph = dynamic_cast<CParagraph*>(anchor.get());
  if (!paragraph)
    throw std::invalid_argument("A shape must be anchored at a paragraph of the document");
  return *paragraph;
}

// outline_ stays empty here, which is how WriteGeometry tells a preset shape from a freeform.
CDrawingShape::CDrawingShape(int type, float left, float top, float width, float height)
    : type_(type), left_(left), top_(top), width_(width), height_(height)
{
}

// Needs at least one point; CFreeformBuilder always has its starting point. The points (10,20),
// (110,20) and (110,70) give left 10, top 20, width 100 and height 50, and are kept as (0,0),
// (100,0) and (100,50).
CDrawingShape::CDrawingShape(std::vector<std::pair<double, double>> outline) : type_(0), outline_(std::move(outline))
{
  double minX = outline_.front().first, maxX = minX, minY = outline_.front().second, maxY = minY;
  for (const auto& [x, y] : outline_) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  left_ = ClampOffset(minX);
  top_ = ClampOffset(minY);
  // Clamping limits the box but not the outline. The path is scaled to the box when drawn, so an
  // oversized outline shrinks instead of being cut.
  width_ = ClampLength(maxX - minX);
  height_ = ClampLength(maxY - minY);
  // Kept relative to the box's corner, as the path writes them.
  for (auto& [x, y] : outline_) {
    x -= minX;
    y -= minY;
  }
}

void CDrawingShape::SetLeft(float points)
{
  if (IsWordOffset(points))
    left_ = points;
}

void CDrawingShape::SetTop(float points)
{
  if (IsWordOffset(points))
    top_ = points;
}

void CDrawingShape::SetWidth(float points)
{
  if (IsWordLength(points))
    width_ = points;
}

void CDrawingShape::SetHeight(float points)
{
  if (IsWordLength(points))
    height_ = points;
}

void CDrawingShape::SetFillColor(wordexport::WordColor color)
{
  if (IsColor(color))
    fill_ = color;
}

void CDrawingShape::SetFillTransparency(float transparency)
{
  if (std::isfinite(transparency) && transparency >= 0 && transparency <= 1)
    transparency_ = transparency;
}

void CDrawingShape::SetLineColor(wordexport::WordColor color)
{
  if (IsColor(color))
    line_ = color;
}

void CDrawingShape::SetLineWeight(float points)
{
  if (IsWordLength(points))
    lineWeight_ = points;
}

void CDrawingShape::WriteGeometry(CXmlNode& shapeProperties) const
{
  // Every type other than the oval is drawn as a rectangle.
  if (outline_.empty()) {
    auto geometry = Add(shapeProperties, L"a:prstGeom");
    Set(*geometry, L"prst", type_ == wordexport::kShapeOval ? L"ellipse" : L"rect");
    Add(*geometry, L"a:avLst");
    return;
  }
  // The outline starts at 0 on both axes since the constructor, so the largest coordinates are its
  // size. width_ and height_ are not used, as a setter may have changed them.
  double width = 0, height = 0;
  for (const auto& [x, y] : outline_) {
    width = std::max(width, x);
    height = std::max(height, y);
  }
  const double longer = std::max(width, height);
  // Both axes share one scale, which keeps the proportions: an outline 100 by 50 gets a scale of
  // 1000 and a path of 100000 by 50000. If all points coincide, the scale is 0 instead of a
  // division by zero.
  const double scale = longer > 0 ? kPathUnits / longer : 0;
  const auto units = [&](double value) { return std::lround(value * scale); };

  auto geometry = Add(shapeProperties, L"a:custGeom");
  for (const wchar_t* list : {L"a:avLst", L"a:gdLst", L"a:ahLst", L"a:cxnLst"})
    Add(*geometry, list);
  // The text rectangle, given by the built-in guide names for the shape's own edges.
  auto rect = Add(*geometry, L"a:rect");
  for (const auto& [side, value] : {std::pair{L"l", L"l"}, {L"t", L"t"}, {L"r", L"r"}, {L"b", L"b"}})
    Set(*rect, side, value);
  auto path = Add(*Add(*geometry, L"a:pathLst"), L"a:path");
  // A flat outline, such as a horizontal line, has no extent along one axis; its path size is
  // raised to 1 so that it is never zero.
  Set(*path, L"w", std::to_wstring(std::max(units(width), 1L)));
  Set(*path, L"h", std::to_wstring(std::max(units(height), 1L)));
  AddPoint(*path, L"a:moveTo", units(outline_.front().first), units(outline_.front().second));
  for (std::size_t i = 1; i < outline_.size(); ++i)
    AddPoint(*path, L"a:lnTo", units(outline_[i].first), units(outline_[i].second));
  // A hot area is a region: its outline returns to the start.
  if (outline_.size() > 2)
    Add(*path, L"a:close");
}

void CDrawingShape::Write(CXmlNode& paragraph, CWriteContext& context) const
{
  // Taken once, as the same number serves as the drawing's id, its name and its stacking order.
  const unsigned id = context.resources.NextDrawingId();
  auto anchor = Add(*Add(*Add(paragraph, L"w:r"), L"w:drawing"), L"wp:anchor");
  for (const wchar_t* distance : {L"distT", L"distB", L"distL", L"distR"})
    Set(*anchor, distance, L"0");
  Set(*anchor, L"simplePos", L"0");
  // Later shapes lie over earlier ones.
  Set(*anchor, L"relativeHeight", std::to_wstring(id));
  Set(*anchor, L"behindDoc", L"0");
  Set(*anchor, L"locked", L"0");
  Set(*anchor, L"layoutInCell", L"1");
  Set(*anchor, L"allowOverlap", L"1");
  // The schema requires this element even though the simplePos attribute above turns it off.
  auto simple = Add(*anchor, L"wp:simplePos");
  Set(*simple, L"x", L"0");
  Set(*simple, L"y", L"0");
  AddPosition(*anchor, L"wp:positionH", L"column", left_);
  AddPosition(*anchor, L"wp:positionV", L"paragraph", top_);
  // The anchor's extent and the shape's own a:ext have to agree, so both use these texts.
  const std::wstring cx = EmuText(width_), cy = EmuText(height_);
  auto extent = Add(*anchor, L"wp:extent");
  Set(*extent, L"cx", cx);
  Set(*extent, L"cy", cy);
  auto effect = Add(*anchor, L"wp:effectExtent");
  for (const wchar_t* side : {L"l", L"t", L"r", L"b"})
    Set(*effect, side, L"0");
  Add(*anchor, L"wp:wrapNone");
  auto properties = Add(*anchor, L"wp:docPr");
  Set(*properties, L"id", std::to_wstring(id));
  Set(*properties, L"name", L"Shape " + std::to_wstring(id));
  Add(*anchor, L"wp:cNvGraphicFramePr");

  auto data = Add(*Add(*anchor, L"a:graphic"), L"a:graphicData");
  Set(*data, L"uri", kWordShapeNamespace);
  auto shape = Add(*data, L"wps:wsp");
  Add(*shape, L"wps:cNvSpPr");
  auto shapeProperties = Add(*shape, L"wps:spPr");
  // The offset is zero because the anchor already places the shape. Transform, geometry, fill and
  // line follow the order the schema sets for the shape's properties.
  auto transform = Add(*shapeProperties, L"a:xfrm");
  auto offset = Add(*transform, L"a:off");
  Set(*offset, L"x", L"0");
  Set(*offset, L"y", L"0");
  auto size = Add(*transform, L"a:ext");
  Set(*size, L"cx", cx);
  Set(*size, L"cy", cy);
  WriteGeometry(*shapeProperties);
  AddSolidFill(*shapeProperties, fill_, transparency_);
  auto line = Add(*shapeProperties, L"a:ln");
  Set(*line, L"w", EmuText(lineWeight_));
  // The transparency applies to the fill alone; the line is always opaque.
  AddSolidFill(*line, line_, 0);
  Add(*shape, L"wps:bodyPr");
}

// A point with a NaN or infinite coordinate is dropped, since it would spoil the bounding box and
// the scale of the whole outline.
void CFreeformBuilder::AddLineTo(float x, float y)
{
  if (std::isfinite(x) && std::isfinite(y))
    points_.emplace_back(x, y);
}

// The anchor is checked first, so a wrong one throws before anything changes. The shape gets a
// copy of the points, so the builder can go on adding lines and convert again without touching it.
std::shared_ptr<wordexport::IWordShape> CFreeformBuilder::ConvertToShape(
    const std::shared_ptr<wordexport::IWordParagraph>& anchor)
{
  CParagraph& paragraph = AnchorParagraph(anchor);
  auto shape = std::make_shared<CDrawingShape>(points_);
  paragraph.AppendInline(shape);
  return shape;
}

}  // namespace wordml
