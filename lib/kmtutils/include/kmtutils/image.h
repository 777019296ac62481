#pragma once
// Bitmaps from embedded PNG resources, greyed copies and the encoder lookup by MIME type.
// Part of the target kmtutils_image, which links the image codecs; consumers link it directly.

#include <memory>
#include <string>

#include <image/bitmap.h>
#include <image/encoders.h>

#include "kmtutils/resources.h"

namespace kmtutils {

using image::CLSID;

// The resource decoded by content (PNG or JPEG); null when it is missing, empty or cannot be
// decoded. The resource is looked up language-neutral first, then in US English.
std::unique_ptr<image::Bitmap> LoadBitmapFromResource(std::uint16_t id, HMODULE module, const ResourceName& type);

// A copy whose colours become greys between 0x88 and 0xFF by their brightness; alpha is kept.
// Null for a null source.
std::shared_ptr<image::Bitmap> CreateGrayedBitmap(const std::shared_ptr<image::Bitmap>& source);

// The position of the first encoder whose MIME type equals the text exactly (case-sensitive),
// with its class identifier copied to *clsid; -1 when there is none.
int FindImageEncoder(const std::wstring& mime_type, CLSID* clsid);

}  // namespace kmtutils
