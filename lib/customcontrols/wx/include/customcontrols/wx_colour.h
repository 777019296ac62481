#pragma once
// The controls' colours as the toolkit's.

#include <wx/colour.h>

#include "customcontrols/geometry.h"

namespace customcontrols {

inline wxColour ColourOfColorref(COLORREF color) { return wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }
inline wxColour ColourOfArgb(ARGB color)
{
  return wxColour((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, color >> 24);
}

}  // namespace customcontrols
