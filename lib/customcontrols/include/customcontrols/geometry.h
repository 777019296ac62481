#pragma once
// Points, sizes, rectangles and colours as the controls compute them.

#include <cstdint>

namespace customcontrols {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// left and top inside, right and bottom outside, as window rectangles are.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(Point p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
  bool operator==(const Rect&) const = default;
};

// 0x00BBGGRR, as the system passes colours in.
using COLORREF = std::uint32_t;
// 0xAARRGGBB, as the controls draw them.
using ARGB = std::uint32_t;

// The opaque drawing colour of a passed-in colour.
constexpr ARGB ToArgb(COLORREF color)
{
  return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

}  // namespace customcontrols
