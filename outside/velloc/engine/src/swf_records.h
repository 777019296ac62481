#pragma once
// The packed records of SWF, each with the fewest bits its values need.

#include <cstdint>

#include "bit_writer.h"

namespace velloc {

struct Rect {
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // twips
};

// x' = x * scaleX + y * rotateSkew1 + translateX, y' = x * rotateSkew0 + y * scaleY + translateY;
// scales and skews in 16.16 fixed point, translations in twips. The description's skewX is
// rotateSkew0 and its skewY rotateSkew1, as the movie model names them.
struct Matrix {
  std::int32_t scaleX = 0x10000, scaleY = 0x10000;
  std::int32_t rotateSkew0 = 0, rotateSkew1 = 0;
  std::int32_t translateX = 0, translateY = 0;
};

// Multipliers in 8.8 fixed point (256 is 1), additions as they are.
struct ColorTransform {
  std::int32_t multRed = 256, multGreen = 256, multBlue = 256, multAlpha = 256;
  std::int32_t addRed = 0, addGreen = 0, addBlue = 0, addAlpha = 0;

  bool IsIdentity() const;
};

struct Rgba {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

// Largest magnitudes the records can carry; callers clamp to them.
constexpr std::int32_t kMaxRectBits = 31;
constexpr std::int32_t kMaxColorTransformValue = (1 << 14) - 1;  // 15 signed bits

void WriteRect(CBitWriter& out, const Rect& rect);
void WriteMatrix(CBitWriter& out, const Matrix& matrix);
void WriteColorTransform(CBitWriter& out, const ColorTransform& transform);
void WriteRgba(CBitWriter& out, const Rgba& color);

// 16.16 and 8.8 fixed point from a real, rounded and clamped to what the records hold.
std::int32_t ToFixed16(double value);
std::int32_t ToFixed8(double value);

}  // namespace velloc
