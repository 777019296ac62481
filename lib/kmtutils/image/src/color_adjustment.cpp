/*
 * Recolours a bitmap in place. Apply folds brightness and then the two contrast steps into a
 * 256-entry table, and sends each pixel through the key test, the tone mapping and that table, in
 * this order. The setters only store values, and the table is rebuilt on every call, so repeated
 * calls do not build on an old table.
 */
#include "kmtutils/color_adjustment.h"

#include <algorithm>

namespace kmtutils {

namespace {

int ClampByte(int value) { return value >= 255 ? 255 : (value <= 0 ? 0 : value); }

// One channel of the tone mapping; the channel's byte of each colour is at the shift.
int Tone(float v, COLORREF dark, COLORREF light, int shift)
{
  const int from = static_cast<int>((dark >> shift) & 0xFF);
  const int to = static_cast<int>((light >> shift) & 0xFF);
  // The difference may be negative, so a channel can also fall from dark to light: from 255 to 0
  // at v = 0.67 gives 84.
  return ClampByte(static_cast<int>(static_cast<float>(from) + v * static_cast<float>(to - from)));
}

}  // namespace

// 0.5 is neutral for all three factors; Apply skips a step set to it.
CColorAdjustment::CColorAdjustment() : brightness_(0.5f), contrast_{0.5f, 0.5f}
{
  for (int i = 0; i < 256; ++i) table_[i] = i;
}

void CColorAdjustment::SetToneColors(COLORREF dark, COLORREF light)
{
  dark_ = dark;
  light_ = light;
  dark_set_ = true;
  light_set_ = true;
}

void CColorAdjustment::AdjustContrast(float factor, int (&table)[256])
{
  const int k = static_cast<int>((factor - 0.5f) * 255.0f);
  if (k == 0) return;
  const int mid = table[0] + (table[255] - table[0]) / 2;

  if (k < 0) {
    // Less contrast: every entry moves toward the middle by the same rule on both sides.
    for (int& e : table) {
      if (e < mid) {
        // k is negative here, so delta is too, and subtracting it raises the entry. For factor
        // 0.25, k is -63 and entry 0 becomes 62.
        const int delta = static_cast<int>(static_cast<float>(k) * static_cast<float>(mid - e) * 0.0078125f);
        e = std::min(e - delta, mid);
      } else {
        const int delta = static_cast<int>(static_cast<float>(k) * static_cast<float>(e - mid) * 0.0078125f);
        e = std::max(e + delta, mid);
      }
    }
    return;
  }

  // More contrast around a middle of 0 (a table made all black) would divide by zero; there
  // is nothing to spread, so the table stays as it is.
  if (mid == 0) return;

  const int lo = mid * k / 128;
  int first = 0;
  while (first < 256 && table[first] < lo) table[first++] = 0;

  // On a dark table hi can pass 255; the walk then whitens even the entries just set to 0.
  const int hi = k * 128 / mid;
  int last = 255;
  while (last >= 0 && table[last] + hi > 255) table[last--] = 255;

  // Factor 0.75 on the identity table gives lo 62, hi 63 and span 131, so entry 100 becomes 74.
  const int span = 256 - (lo + hi);
  if (span <= 0) return;
  for (int i = first; i <= last; ++i) {
    const float stretched = static_cast<float>(table[i] - lo) * 256.0f / static_cast<float>(span) + 0.5f;
    table[i] = ClampByte(static_cast<int>(stretched));
  }
}

void CColorAdjustment::Apply(image::Bitmap& bitmap)
{
  for (int i = 0; i < 256; ++i) table_[i] = i;
  if (brightness_ != 0.5f) {
    const int offset = static_cast<int>((brightness_ - 0.5f) * 255.0f * 2.0f);
    for (int i = 0; i < 256; ++i) table_[i] = ClampByte(i + offset);
  }
  if (contrast_[0] != 0.5f) AdjustContrast(contrast_[0], table_);
  if (contrast_[1] != 0.5f) AdjustContrast(contrast_[1], table_);

  const bool tone = dark_set_ && light_set_;
  for (int y = 0; y < bitmap.height(); ++y) {
    unsigned char* p = bitmap.row(y);
    for (int x = 0; x < bitmap.width(); ++x, p += 4) {
      int red = p[0], green = p[1], blue = p[2];
      if (use_key_) {
        const COLORREF colour = static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 |
                                static_cast<COLORREF>(blue) << 16;
        // Alpha is not compared, and only alpha is cleared; the colour still goes through the
        // steps below.
        if (colour == key_) p[3] = 0;
      }
      if (tone) {
        // The weights add up to 1, which keeps v between 0 and 1.
        const float v = static_cast<float>((0.27 * red + 0.67 * green + 0.06 * blue) / 255.0);
        red = Tone(v, dark_, light_, 0);
        green = Tone(v, dark_, light_, 8);
        blue = Tone(v, dark_, light_, 16);
      }
      p[0] = static_cast<unsigned char>(table_[red]);
      p[1] = static_cast<unsigned char>(table_[green]);
      p[2] = static_cast<unsigned char>(table_[blue]);
    }
  }
}

}  // namespace kmtutils
