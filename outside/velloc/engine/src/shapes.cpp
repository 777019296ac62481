/*
 * Builds outlines from rectangles, ovals, arcs and polygons, and writes them as the bit-packed
 * shape records of DefineShape3 or of font glyphs. Outlines keep absolute coordinates; the writers
 * walk them with a current pen position and turn each edge into deltas. Styles come before the
 * records in a shape body, and each part then selects its own by index. Lines too long for a
 * record are split in both writers, while oversized curves are split for glyphs only and rejected
 * with std::length_error in shapes.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace velloc {

namespace {

// Edge deltas are at most 17 signed bits (a four-bit count plus two).
constexpr int kMaxEdgeBits = 17;
// The record stores the width minus two, so a narrower one cannot be expressed.
constexpr int kMinEdgeBits = 2;

// All values of a record share one width, that of the widest: 100 and -3 need 8 bits, stored as 6.
int EdgeBits(std::initializer_list<std::int64_t> values)
{
  int bits = kMinEdgeBits;
  for (std::int64_t v : values) bits = std::max(bits, SignedBitCount(v));
  return bits;
}

void WriteStraight(CBitWriter& out, std::int64_t dx, std::int64_t dy)
{
  // Longer edges than a record holds are drawn in pieces.
  if (EdgeBits({dx, dy}) > kMaxEdgeBits) {
    // The second half is the remainder, so odd lengths lose nothing: 200001 becomes 100000 and
    // 100001. Both still exceed 65535, the largest 17-bit value, and are halved again.
    const std::int64_t hx = dx / 2, hy = dy / 2;
    WriteStraight(out, hx, hy);
    WriteStraight(out, dx - hx, dy - hy);
    return;
  }
  out.UBits(1, 1);  // edge
  out.UBits(1, 1);  // straight
  // An edge along an axis stores a single delta and a direction bit. An edge of no length takes
  // that branch too, as a vertical line of 0.
  if (dx != 0 && dy != 0) {
    const int bits = EdgeBits({dx, dy});
    out.UBits(static_cast<std::uint32_t>(bits - 2), 4);
    out.UBits(1, 1);  // general line
    out.SBits(static_cast<std::int32_t>(dx), bits);
    out.SBits(static_cast<std::int32_t>(dy), bits);
  } else {
    const bool vertical = dx == 0;
    const std::int64_t d = vertical ? dy : dx;
    const int bits = EdgeBits({d});
    out.UBits(static_cast<std::uint32_t>(bits - 2), 4);
    out.UBits(0, 1);
    out.UBits(vertical ? 1 : 0, 1);
    out.SBits(static_cast<std::int32_t>(d), bits);
  }
}

// The control point is relative to the pen and the end point relative to the control point.
// Nothing is split here: the exception reaches the movie compiler, which reports the shape as too
// large.
void WriteCurve(CBitWriter& out, std::int64_t cx, std::int64_t cy, std::int64_t ax, std::int64_t ay)
{
  const int bits = EdgeBits({cx, cy, ax, ay});
  if (bits > kMaxEdgeBits) throw std::length_error("a curve too large for a shape record");
  out.UBits(1, 1);
  out.UBits(0, 1);
  out.UBits(static_cast<std::uint32_t>(bits - 2), 4);
  for (std::int64_t v : {cx, cy, ax, ay}) out.SBits(static_cast<std::int32_t>(v), bits);
}

// A curve too large for one record is cut in two at its middle.
void WriteCurveInPieces(CBitWriter& out, std::int64_t cx, std::int64_t cy, std::int64_t ax, std::int64_t ay)
{
  if (EdgeBits({cx, cy, ax, ay}) <= kMaxEdgeBits) return WriteCurve(out, cx, cy, ax, ay);
  // In points relative to the start: control c, end e = c + a.
  const std::int64_t ex = cx + ax, ey = cy + ay;
  const std::int64_t c1x = cx / 2, c1y = cy / 2;                      // start..control
  const std::int64_t c2x = (cx + ex) / 2, c2y = (cy + ey) / 2;        // control..end
  const std::int64_t mx = (c1x + c2x) / 2, my = (c1y + c2y) / 2;      // the curve's middle
  // With control (100000, 0) and end (100000, 100000), the middle is (75000, 25000). The first
  // piece is (50000, 0) then (25000, 25000), the second (25000, 25000) then (0, 50000). The deltas
  // add up to the original end, so rounding in the halves cannot shift the edges that follow.
  WriteCurveInPieces(out, c1x, c1y, mx - c1x, my - c1y);
  WriteCurveInPieces(out, c2x - mx, c2y - my, ex - c2x, ey - c2y);
}

void WriteFillStyle(CBitWriter& out, const FillStyle& fill)
{
  if (fill.kind == FillStyle::Kind::Solid) {
    out.U8(0x00);
    WriteRgba(out, fill.color);
    return;
  }
  // Both codes are clipped bitmap fills; 0x43 is the one without smoothing.
  out.U8(fill.smoothed ? 0x41 : 0x43);
  out.U16(fill.bitmapId);
  WriteMatrix(out, fill.bitmapMatrix);
}

}  // namespace

COutline::COutline(std::int32_t x, std::int32_t y) : startX_(x), startY_(y) {}

void COutline::LineTo(std::int32_t x, std::int32_t y) { edges_.push_back(Edge{false, 0, 0, x, y}); }

void COutline::CurveTo(std::int32_t controlX, std::int32_t controlY, std::int32_t x, std::int32_t y)
{
  edges_.push_back(Edge{true, controlX, controlY, x, y});
}

Rect COutline::Bounds() const
{
  // Starting from the first point gives an outline without edges a box of no size at that point.
  Rect r{startX_, startX_, startY_, startY_};
  const auto take = [&](std::int32_t x, std::int32_t y) {
    r.xMin = std::min(r.xMin, x);
    r.xMax = std::max(r.xMax, x);
    r.yMin = std::min(r.yMin, y);
    r.yMax = std::max(r.yMax, y);
  };
  for (const Edge& e : edges_) {
    take(e.x, e.y);
    // Control points of the ovals lie outside the curve; the box of the anchors is the
    // ellipse's own.
  }
  return r;
}

COutline RectangleOutline(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
  COutline outline(x, y);
  outline.LineTo(x + width, y);
  outline.LineTo(x + width, y + height);
  outline.LineTo(x, y + height);
  outline.LineTo(x, y);
  return outline;
}

COutline OvalOutline(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
  const double rx = width / 2.0, ry = height / 2.0;
  const double cx = x + rx, cy = y + ry;
  const double step = std::numbers::pi / 4;
  const double reach = 1.0 / std::cos(step / 2);
  const auto round = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
  COutline outline(round(cx + rx), round(cy));
  for (int k = 1; k <= 8; ++k) {
    const double mid = (k - 0.5) * step;
    const double end = k * step;
    // The last curve ends on exactly the rounded starting point, so the outline closes without a
    // gap.
    const std::int32_t ax = k == 8 ? round(cx + rx) : round(cx + rx * std::cos(end));
    const std::int32_t ay = k == 8 ? round(cy) : round(cy + ry * std::sin(end));
    outline.CurveTo(round(cx + rx * reach * std::cos(mid)), round(cy + ry * reach * std::sin(mid)), ax, ay);
  }
  return outline;
}

// Glyphs carry no style arrays: one fill bit is enough to select fill 1, and there are no lines.
// An empty list of contours still gives a valid, blank glyph.
void WriteGlyphShape(CBitWriter& out, const std::vector<COutline>& contours)
{
  out.UBits(1, 4);  // fill bits
  out.UBits(0, 4);  // line bits
  bool first = true;
  for (const COutline& contour : contours) {
    out.UBits(0, 1);
    out.UBits(0, 1);             // new styles
    out.UBits(0, 1);             // line style
    out.UBits(0, 1);             // fill style 1
    // The chosen fill stays in force, so later contours only move the pen. The index bit written
    // after the move must match this flag.
    out.UBits(first ? 1 : 0, 1); // fill style 0
    out.UBits(1, 1);             // move to
    const int moveBits = std::max(1, std::max(SignedBitCount(contour.StartX()), SignedBitCount(contour.StartY())));
    // A move is measured from the shape's origin, not from the pen, so the start point is written
    // as it is.
    out.UBits(static_cast<std::uint32_t>(moveBits), 5);
    out.SBits(contour.StartX(), moveBits);
    out.SBits(contour.StartY(), moveBits);
    if (first) out.UBits(1, 1);
    first = false;
    std::int64_t px = contour.StartX(), py = contour.StartY();
    for (const COutline::Edge& e : contour.Edges()) {
      if (e.curved)
        WriteCurveInPieces(out, e.controlX - px, e.controlY - py, e.x - e.controlX, e.y - e.controlY);
      else
        WriteStraight(out, e.x - px, e.y - py);
      px = e.x;
      py = e.y;
    }
  }
  out.UBits(0, 6);
  out.Align();
}

COutline ArcOutline(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry, double start, double end, bool closed)
{
  double sweep = end - start;
  // Brings a negative sweep up by whole turns: from 350 to 10 degrees is -340, which becomes 20.
  if (sweep < 0) sweep += 360.0 * std::ceil(-sweep / 360.0);
  if (sweep > 360) sweep = 360;
  // Equal angles, or angles whole turns apart, mean the full ellipse and not an empty arc.
  if (sweep == 0) sweep = 360;
  // No piece spans more than 45 degrees, which keeps the quadratic curves close to the ellipse: a
  // sweep of 100 gives three pieces of 33.3 degrees.
  const int segments = std::max(1, static_cast<int>(std::ceil(sweep / 45.0)));
  const double step = sweep / segments * std::numbers::pi / 180;
  const double first = start * std::numbers::pi / 180;
  const double reach = 1.0 / std::cos(step / 2);
  const auto round = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
  const auto px = [&](double a, double r) { return round(cx + rx * r * std::cos(a)); };
  const auto py = [&](double a, double r) { return round(cy + ry * r * std::sin(a)); };
  // A closed arc is a pie slice: from the centre out to the arc's start, along the arc, and back
  // to the centre. An open one is just the curve.
  COutline outline = closed ? COutline(cx, cy) : COutline(px(first, 1), py(first, 1));
  if (closed) outline.LineTo(px(first, 1), py(first, 1));
  for (int k = 1; k <= segments; ++k) {
    const double mid = first + (k - 0.5) * step, to = first + k * step;
    outline.CurveTo(px(mid, reach), py(mid, reach), px(to, 1), py(to, 1));
  }
  if (closed) outline.LineTo(cx, cy);
  return outline;
}

// The first point is taken as an anchor whatever its control flag says.
COutline PolygonOutline(const std::vector<PathPoint>& points, bool closed)
{
  if (points.empty()) return COutline(0, 0);
  COutline outline(points[0].x, points[0].y);
  if (points.size() < 2) {
    outline.LineTo(points[0].x, points[0].y);
    return outline;
  }
  // The points after the first, and the first again when the outline closes.
  std::vector<PathPoint> rest(points.begin() + 1, points.end());
  if (closed) rest.push_back(PathPoint{points[0].x, points[0].y, false});
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const PathPoint& p = rest[i];
    // A control point in last place has no end point to curve to, so it is drawn as a corner. In a
    // closed outline the repeated first point comes last, and a trailing control point curves into
    // it.
    if (!p.control || i + 1 == rest.size()) {
      outline.LineTo(p.x, p.y);
      continue;
    }
    const PathPoint& next = rest[i + 1];
    if (next.control) {
      // Two control points in a row imply an anchor halfway between them: (0, 0) and (10, 0) meet
      // at (5, 0). The sum is taken in 64 bits so that it cannot overflow.
      outline.CurveTo(p.x, p.y, static_cast<std::int32_t>((static_cast<std::int64_t>(p.x) + next.x) / 2),
                      static_cast<std::int32_t>((static_cast<std::int64_t>(p.y) + next.y) / 2));
    } else {
      outline.CurveTo(p.x, p.y, next.x, next.y);
      // The next point was used up as the end of this curve.
      ++i;
    }
  }
  return outline;
}

Bytes DefineShape3Body(std::uint16_t id, const COutline& outline, const std::optional<FillStyle>& fill,
                       const std::optional<LineStyle>& line)
{
  return DefineShape3Body(id, std::vector<ShapePart>{ShapePart{outline, fill, line}});
}

Bytes DefineShape3Body(std::uint16_t id, const std::vector<ShapePart>& parts)
{
  CBitWriter out;
  out.U16(id);
  std::optional<Rect> bounds;
  std::vector<const FillStyle*> fills;
  std::vector<const LineStyle*> lines;
  for (const ShapePart& part : parts) {
    Rect r = part.outline.Bounds();
    if (part.line) {
      // A line extends half its width to either side of the outline, rounded up: a width of 3
      // widens the box by 2.
      const std::int32_t half = (part.line->width + 1) / 2;
      r = Rect{r.xMin - half, r.xMax + half, r.yMin - half, r.yMax + half};
    }
    bounds = bounds ? Rect{std::min(bounds->xMin, r.xMin), std::max(bounds->xMax, r.xMax), std::min(bounds->yMin, r.yMin),
                           std::max(bounds->yMax, r.yMax)}
                    : r;
    if (part.fill) fills.push_back(&*part.fill);
    if (part.line) lines.push_back(&*part.line);
  }
  // A count byte of 255 would announce a longer count field, which is not written here.
  if (fills.size() > 254 || lines.size() > 254) throw std::length_error("too many styles in one shape");
  WriteRect(out, bounds.value_or(Rect{0, 0, 0, 0}));
  out.U8(static_cast<std::uint8_t>(fills.size()));
  for (const FillStyle* fill : fills) WriteFillStyle(out, *fill);
  out.U8(static_cast<std::uint8_t>(lines.size()));
  for (const LineStyle* line : lines) {
    out.U16(line->width);
    WriteRgba(out, line->color);
  }
  const auto bitsFor = [](std::size_t count) {
    // Index 0 means no style, so count + 1 values must fit: 3 styles need 2 bits, 4 need 3.
    int bits = 0;
    while ((std::size_t{1} << bits) <= count) ++bits;
    return count == 0 ? 0 : bits;
  };
  const int fillBits = bitsFor(fills.size());
  const int lineBits = bitsFor(lines.size());
  out.UBits(static_cast<std::uint32_t>(fillBits), 4);
  out.UBits(static_cast<std::uint32_t>(lineBits), 4);

  // Indices start at 1 and follow the order in which the style arrays were filled, so both loops
  // must visit the parts alike.
  std::uint32_t fillIndex = 0, lineIndex = 0;
  for (const ShapePart& part : parts) {
    const COutline& outline = part.outline;
    // Style change: move to the start and pick this outline's styles (0 for none).
    const std::uint32_t fill = part.fill ? ++fillIndex : 0;
    const std::uint32_t line = part.line ? ++lineIndex : 0;
    out.UBits(0, 1);
    out.UBits(0, 1);                      // new styles
    // Set whenever the shape has any line style, even for a part without one: that part then
    // writes 0 and does not inherit the line of the part before it. The fill works the same way.
    out.UBits(lineBits ? 1 : 0, 1);       // line style
    out.UBits(fillBits ? 1 : 0, 1);       // fill style 1
    out.UBits(0, 1);                      // fill style 0
    out.UBits(1, 1);                      // move to
    const int moveBits = std::max(1, std::max(SignedBitCount(outline.StartX()), SignedBitCount(outline.StartY())));
    out.UBits(static_cast<std::uint32_t>(moveBits), 5);
    out.SBits(outline.StartX(), moveBits);
    out.SBits(outline.StartY(), moveBits);
    if (fillBits) out.UBits(fill, fillBits);
    if (lineBits) out.UBits(line, lineBits);

    std::int64_t px = outline.StartX(), py = outline.StartY();
    for (const COutline::Edge& e : outline.Edges()) {
      if (e.curved) {
        WriteCurve(out, e.controlX - px, e.controlY - py, e.x - e.controlX, e.y - e.controlY);
      } else {
        WriteStraight(out, e.x - px, e.y - py);
      }
      px = e.x;
      py = e.y;
    }
  }
  out.UBits(0, 6);  // end of shape
  out.Align();
  return out.Take();
}

}  // namespace velloc
