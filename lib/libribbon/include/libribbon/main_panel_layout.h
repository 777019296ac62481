#pragma once

#include <vector>

#include "libribbon/ribbon_bitmap.h"
#include "libribbon/tooltip_control.h"

namespace libribbon {

// The application menu's panel: its entries in one column, the bottom buttons right-aligned in
// rows below it, wrapping when a row is full, the column widened to fit one row of them.
struct MainPanelEntry {
  RibbonSize size;
  bool separator = false;
};

struct MainPanelLayout {
  std::vector<RibbonRect> entries;  // in entry order; an entry of no size gets an empty one
  std::vector<RibbonRect> bottom;   // in the order given
  RibbonRect menuArea;              // the entries' area
  int width = 0;                    // the full width
  RibbonRect panel;
};

// `imageWidth` is the width of the large images (separators start after it), 0 without.
MainPanelLayout LayoutMainPanel(const RibbonRect& area, int marginX, int marginY, int topMargin, int imageWidth,
                                const std::vector<MainPanelEntry>& entries, const std::vector<RibbonSize>& bottom);

}  // namespace libribbon
