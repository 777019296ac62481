/*
 * Insets a window's area by one pixel; clamping the far edges to 1 keeps a 0 x 0 window from
 * giving a width of -2.
 */
#include "customcontrols/ax_window_ex.h"

#include <algorithm>

namespace customcontrols {

Rect CAxWindowEx::GetContentRect(int width, int height)
{
  const int right = std::max(1, width - 1);
  const int bottom = std::max(1, height - 1);
  return Rect{1, 1, right, bottom};
}

}  // namespace customcontrols
