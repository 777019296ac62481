/*
 * Packs rectangles, matrices and colour transforms into SWF bit fields. Each writer finds the
 * width its widest value needs, writes that width as a count, then the values, and pads to a whole
 * byte. ToFixed16 and ToFixed8 clamp reals to the range the counts can express.
 */
#include "swf_records.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace velloc {

namespace {

int MaxSignedBits(std::initializer_list<std::int32_t> values)
{
  int bits = 0;
  for (std::int32_t v : values) bits = std::max(bits, SignedBitCount(v));
  return bits;
}

// NaN is caught first because clamping does not remove it and rounding it gives no defined
// integer. Clamping comes before rounding so that the cast stays in range.
std::int32_t RoundClamped(double value, double limit)
{
  if (std::isnan(value)) return 0;
  return static_cast<std::int32_t>(std::lround(std::clamp(value, -limit, limit)));
}

}  // namespace

bool ColorTransform::IsIdentity() const
{
  return multRed == 256 && multGreen == 256 && multBlue == 256 && multAlpha == 256 && addRed == 0 &&
         addGreen == 0 && addBlue == 0 && addAlpha == 0;
}

void WriteRect(CBitWriter& out, const Rect& rect)
{
  // One width serves all four edges, so the largest magnitude sets it. The count has five bits,
  // which limits a coordinate to 31 signed bits.
  const int bits = MaxSignedBits({rect.xMin, rect.xMax, rect.yMin, rect.yMax});
  out.UBits(static_cast<std::uint32_t>(bits), 5);
  for (std::int32_t v : {rect.xMin, rect.xMax, rect.yMin, rect.yMax}) out.SBits(v, bits);
  out.Align();
}

namespace {

// Two values behind a five-bit count of the bits each takes.
void WritePair(CBitWriter& out, std::int32_t first, std::int32_t second)
{
  const int bits = MaxSignedBits({first, second});
  out.UBits(static_cast<std::uint32_t>(bits), 5);
  out.SBits(first, bits);
  out.SBits(second, bits);
}

}  // namespace

void WriteMatrix(CBitWriter& out, const Matrix& m)
{
  // Scale and skew are optional behind their flags, and a reader takes 1 and 0 when they are
  // missing. The translation has no flag and is written even when zero.
  const bool hasScale = m.scaleX != 0x10000 || m.scaleY != 0x10000;
  out.UBits(hasScale ? 1 : 0, 1);
  if (hasScale) WritePair(out, m.scaleX, m.scaleY);
  const bool hasRotate = m.rotateSkew0 != 0 || m.rotateSkew1 != 0;
  out.UBits(hasRotate ? 1 : 0, 1);
  if (hasRotate) WritePair(out, m.rotateSkew0, m.rotateSkew1);
  WritePair(out, m.translateX, m.translateY);
  out.Align();
}

void WriteColorTransform(CBitWriter& out, const ColorTransform& c)
{
  const bool hasAdd = c.addRed != 0 || c.addGreen != 0 || c.addBlue != 0 || c.addAlpha != 0;
  const bool hasMult = c.multRed != 256 || c.multGreen != 256 || c.multBlue != 256 || c.multAlpha != 256;
  // Both groups share one width, taken only from the groups that are written. Its count has four
  // bits, hence the limit of 15 signed bits.
  int bits = 0;
  if (hasMult) bits = std::max(bits, MaxSignedBits({c.multRed, c.multGreen, c.multBlue, c.multAlpha}));
  if (hasAdd) bits = std::max(bits, MaxSignedBits({c.addRed, c.addGreen, c.addBlue, c.addAlpha}));
  out.UBits(hasAdd ? 1 : 0, 1);
  out.UBits(hasMult ? 1 : 0, 1);
  out.UBits(static_cast<std::uint32_t>(bits), 4);
  // Multipliers come before additions, although the flag for additions comes first.
  if (hasMult)
    for (std::int32_t v : {c.multRed, c.multGreen, c.multBlue, c.multAlpha}) out.SBits(v, bits);
  if (hasAdd)
    for (std::int32_t v : {c.addRed, c.addGreen, c.addBlue, c.addAlpha}) out.SBits(v, bits);
  out.Align();
}

void WriteRgba(CBitWriter& out, const Rgba& color)
{
  out.U8(color.red);
  out.U8(color.green);
  out.U8(color.blue);
  out.U8(color.alpha);
}

// 31 signed bits is the widest field a MATRIX count of five bits allows.
std::int32_t ToFixed16(double value) { return RoundClamped(value * 65536.0, 1073741823.0); }

// 1.5 becomes 384, while 100.0 would be 25600 and is clamped to 16383.
std::int32_t ToFixed8(double value) { return RoundClamped(value * 256.0, kMaxColorTransformValue); }

}  // namespace velloc
