#pragma once

#include <wx/bitmap.h>

#include "libribbon/ribbon_backend.h"

namespace libribbon {

// The toolkit's bitmap of a shown image, alpha kept; a transparent one of the fallback size
// for an empty image.
wxBitmap ToWxBitmap(const RibbonImage& image, int fallbackSize);
// The disabled look (CreateDisabledRibbonImage) of a shown image.
RibbonImage DisabledLook(const RibbonImage& image);
// The image's pixels as RGBA, to compare with a model's image.
RibbonImage FromWxBitmap(const wxBitmap& bitmap);

}  // namespace libribbon
