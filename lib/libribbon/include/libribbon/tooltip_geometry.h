#pragma once

#include <string>

#include <ui/text_metrics.h>

#include "libribbon/ribbon_bitmap.h"
#include "libribbon/tooltip_control.h"

// The size and place of a ribbon tooltip: title, description and picture, left of the text or
// above it, with the element's extra margin. Texts are measured through the text-metrics seam;
// drawing is the toolkit backend's.

namespace libribbon {

struct RibbonPoint {
  int x = 0;
  int y = 0;
  bool operator==(const RibbonPoint&) const = default;
};

// The tooltip's parameters as the toolkit or its visual style gives them.
struct TooltipParams {
  bool showIcon = true;
  bool showDescription = true;
  bool roundedCorners = false;
  bool boldTitle = true;
  int maxDescriptionWidth = 200;
  // A fixed tooltip width of the toolkit; 0 for none.
  int fixedWidth = 0;
};

// The fonts of a tooltip, each as a window of the seam that carries it.
class ITooltipFonts {
 public:
  virtual ~ITooltipFonts() = default;
  // The tooltip font, bold or not, at the element's title height when one is set.
  virtual ui::HWND Font(bool bold, bool hasHeight, int height) = 0;
};

// 6 x 4 with rounded corners, 4 x 2 without.
RibbonSize TooltipInnerMargin(bool roundedCorners);
// Tabs become four spaces.
std::wstring TooltipTitleText(const std::wstring& title);
// Line by line at line feeds, no wrapping.
RibbonSize MeasureTooltipTitle(ui::ITextMetrics& metrics, ui::HWND font, const std::wstring& title);
// Word-wrapped at the width; an empty text is 0 x 0.
RibbonSize MeasureTooltipDescription(ui::ITextMetrics& metrics, ui::HWND font, const std::wstring& text, int width);
// The width the description wraps at.
int TooltipDescriptionWidth(const TooltipParams& params, RibbonSize icon, bool pictureAbove);

struct TooltipSize {
  RibbonSize placed;  // what the placement uses
  RibbonSize window;  // with the element's extra margin
};

// The window size for the measured parts. `icon` is 0 x 0 when no icon is shown; a description
// of 0 x 0 is one that is not shown.
TooltipSize ComputeTooltipSize(const TooltipParams& params, bool pictureAbove, RibbonSize icon, RibbonSize title,
                               RibbonSize description, int extraMargin);

// Measures the parts of an element's tooltip and sizes it. The picture of the settings, when
// there is one, is the icon; otherwise `defaultIcon` (the toolkit's).
TooltipSize MeasureTooltip(ui::ITextMetrics& metrics, ITooltipFonts& fonts, const TooltipParams& params,
                           const CMFCTooltipControl& settings, RibbonSize defaultIcon, const std::wstring& title,
                           const std::wstring& description);

struct TooltipPlacement {
  RibbonPoint topLeft;
  bool moved = false;
};

// Where the window goes: from its top left (or the requested location, which always moves
// it), above the pointer when it would reach below the work area, and to the left when it
// would reach beyond the work area's right edge.
TooltipPlacement PlaceTooltip(const RibbonRect& workArea, RibbonPoint topLeft, const RibbonPoint* requested,
                              RibbonPoint pointer, int cursorHeight, RibbonSize size);

}  // namespace libribbon
