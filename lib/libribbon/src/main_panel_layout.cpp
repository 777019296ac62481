/*
 * Computes the rectangles of a main panel: a column of menu entries with rows of right-aligned
 * buttons below it. Entries are stacked first to find the widest one, then widened to the final
 * column width, which the bottom buttons can enlarge. The button rows come last because they need
 * that width and the bottom of the menu.
 */
#include "libribbon/main_panel_layout.h"

#include <algorithm>

namespace libribbon {

MainPanelLayout LayoutMainPanel(const RibbonRect& area, int marginX, int marginY, int topMargin, int imageWidth,
                                const std::vector<MainPanelEntry>& entries, const std::vector<RibbonSize>& bottom)
{
  MainPanelLayout layout;
  int y = topMargin;
  RibbonRect& menu = layout.menuArea;
  menu = RibbonRect{area.left + marginX, area.top + marginY + topMargin, area.right - marginX, area.bottom - marginY};

  int widest = 0;
  for (const MainPanelEntry& entry : entries) {
    RibbonRect rect;
    // An entry of size zero takes no height but still gets an empty rectangle, so result and input
    // share their indices.
    if (entry.size.cx != 0 || entry.size.cy != 0) {
      rect.left = area.left + marginX;
      rect.top = area.top + marginY + y;
      rect.right = rect.left + entry.size.cx;
      rect.bottom = rect.top + entry.size.cy;
      widest = std::max(widest, entry.size.cx);
      y += entry.size.cy;
    }
    layout.entries.push_back(rect);
  }

  // With marginX 2, a widest entry of 100 and buttons of 60 and 50, the menu needs 104 and the
  // buttons 4 + 8 + 63 + 53 = 128, so the column is 128 wide.
  int column = widest + 2 * marginX;
  int bottomWidth = 2 * marginX + 8;
  for (const RibbonSize& size : bottom)
    bottomWidth += size.cx + 3;
  if (bottomWidth >= column)
    column = bottomWidth;

  menu.right = menu.left + column;
  menu.bottom = marginY + y;
  menu = RibbonRect{menu.left - 1, menu.top - 1, menu.right + 1, menu.bottom + 1};
  layout.width = column + 2 * marginX;

  for (std::size_t i = 0; i < entries.size(); ++i) {
    RibbonRect& rect = layout.entries[i];
    if (rect.Width() == 0 && rect.Height() == 0)
      continue;
    rect.right = rect.left + column;
    if (imageWidth > 0 && entries[i].separator)
      rect.left += imageWidth + 4;
  }

  // From the last bottom button backwards, right-aligned.
  layout.bottom.resize(bottom.size());
  const int rowStart = area.left + layout.width - marginX;
  int x = rowStart;
  int rowTop = marginY + menu.bottom;
  int rowHeight = 0;
  for (std::size_t n = bottom.size(); n-- > 0;) {
    const RibbonSize& size = bottom[n];
    if (size.cx == 0 && size.cy == 0)
      continue;
    const int w = size.cx + 3;
    // A button that would cross the left margin starts a new row at the right edge, below the
    // tallest button of the row just filled.
    if (x - w < area.left + marginX) {
      x = rowStart;
      rowTop += rowHeight;
      rowHeight = 0;
    }
    x -= w;
    layout.bottom[n] = RibbonRect{x, rowTop, x + w, rowTop + size.cy};
    rowHeight = std::max(rowHeight, size.cy);
    x -= 4;
  }

  const int contentBottom = bottom.empty() ? y : rowTop + rowHeight;
  layout.panel = RibbonRect{area.left, area.top, area.left + marginX + layout.width, area.top + marginY + contentBottom};
  return layout;
}

}  // namespace libribbon
