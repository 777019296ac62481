#pragma once
// Pictures of the controls come from PNG data embedded as RCDATA resources, decoded by the
// image layer (kmtutils_image) and handed to the toolkit as its bitmaps.

#include <wx/bitmap.h>

namespace customcontrols {

// The decoded resource; an invalid bitmap when it is missing or no picture, and the control
// then works without it.
wxBitmap LoadResourcePicture(int id);
// The grey copy shown for a disabled button.
wxBitmap CreateGrayedPicture(const wxBitmap& picture);

}  // namespace customcontrols
