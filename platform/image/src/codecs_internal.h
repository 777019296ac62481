#pragma once

#include <cstddef>

#include "image/bitmap.h"

namespace image::detail {

Bitmap DecodePng(const unsigned char* data, std::size_t size, const Limits& limits);
Bitmap DecodeJpeg(const unsigned char* data, std::size_t size, const Limits& limits);

}  // namespace image::detail
