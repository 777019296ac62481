#pragma once
// DefineShape3 bodies: outlines made of straight and quadratic edges in twips, with one
// optional fill and one optional line.

#include <cstdint>
#include <optional>
#include <vector>

#include "bit_writer.h"
#include "swf_records.h"

namespace velloc {

struct FillStyle {
  enum class Kind { Solid, ClippedBitmap };
  Kind kind = Kind::Solid;
  Rgba color;
  std::uint16_t bitmapId = 0;
  Matrix bitmapMatrix;
  bool smoothed = true;
};

struct LineStyle {
  std::uint16_t width = 20;  // twips
  Rgba color;
};

// One closed outline, drawn from its first point.
class COutline {
public:
  explicit COutline(std::int32_t x, std::int32_t y);
  void LineTo(std::int32_t x, std::int32_t y);
  void CurveTo(std::int32_t controlX, std::int32_t controlY, std::int32_t x, std::int32_t y);

  struct Edge {
    bool curved = false;
    std::int32_t controlX = 0, controlY = 0, x = 0, y = 0;  // absolute
  };
  std::int32_t StartX() const { return startX_; }
  std::int32_t StartY() const { return startY_; }
  const std::vector<Edge>& Edges() const { return edges_; }
  Rect Bounds() const;

private:
  std::int32_t startX_, startY_;
  std::vector<Edge> edges_;
};

COutline RectangleOutline(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// An ellipse in the box, eight quadratic segments.
COutline OvalOutline(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// Part of the ellipse around (cx, cy) with radii rx, ry from `start` to `end` degrees, clockwise
// on the stage; `closed` runs from the centre and back to it.
COutline ArcOutline(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry, double start, double end, bool closed);

struct PathPoint {
  std::int32_t x = 0, y = 0;
  bool control = false;
};
// Straight edges between the points; a control point bends the edge to the next point into a
// quadratic curve (two control points in a row meet at their middle). `closed` adds the edge
// back to the first point.
COutline PolygonOutline(const std::vector<PathPoint>& points, bool closed);

// A glyph's SHAPE: its contours filled with fill style 0 = 1, no line, no style arrays.
void WriteGlyphShape(CBitWriter& out, const std::vector<COutline>& contours);

// The body of a DefineShape3 tag: id, bounds (widened by half the line), styles, records.
Bytes DefineShape3Body(std::uint16_t id, const COutline& outline, const std::optional<FillStyle>& fill,
                       const std::optional<LineStyle>& line);

// One outline of a shape with its own styles.
struct ShapePart {
  COutline outline;
  std::optional<FillStyle> fill;
  std::optional<LineStyle> line;
};
// Several outlines drawn in order as one character.
Bytes DefineShape3Body(std::uint16_t id, const std::vector<ShapePart>& parts);

}  // namespace velloc
