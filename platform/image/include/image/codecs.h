#pragma once
// Decoding PNG and JPEG by content, and encoding both.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/bitmap.h"

namespace image {

enum class Format { Unknown, Png, Jpeg };

// The format the leading bytes announce.
Format DetectFormat(const unsigned char* data, std::size_t size);

// PNG (every colour type and depth, palette and tRNS transparency, interlaced) or JPEG
// (grey, RGB, YCbCr, CMYK, YCCK, baseline or progressive), chosen by content. Gamma and
// colour profiles are not applied. The size from the header is checked against the limits
// before any pixel is allocated. Throws image_error for an unknown format, a size beyond the
// limits and any damage (bad checksums, truncation, corrupt entropy data).
Bitmap Decode(const unsigned char* data, std::size_t size, const Limits& limits = {});
inline Bitmap Decode(const std::vector<unsigned char>& bytes, const Limits& limits = {})
{
  return Decode(bytes.data(), bytes.size(), limits);
}

// An 8-bit RGBA PNG. Throws image_error.
std::vector<unsigned char> EncodePng(const Bitmap& bitmap);
// Whether EncodePng's PNG of the bitmap takes at least `bytes` bytes. Nothing is kept, and the
// encoding stops as soon as it gets there. Throws image_error.
bool EncodedPngReaches(const Bitmap& bitmap, std::uint64_t bytes);
// A baseline JFIF JPEG of the colour channels (alpha is dropped) at a quality of 0 to 100.
// Throws image_error for a quality above 100.
std::vector<unsigned char> EncodeJpeg(const Bitmap& bitmap, std::uint32_t quality);

}  // namespace image
