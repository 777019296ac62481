#pragma once
// Bitmap definitions from PNG or JPEG files, decoded by the image layer.

#include <cstdint>
#include <string>

#include "bit_writer.h"
#include "image/bitmap.h"

namespace velloc {

// Flash draws no bitmap larger than this; a file that claims more is refused before its
// pixels are allocated.
image::Limits BitmapLimits();

// The file's bitmap. Throws CResourceError for a missing, unreadable or damaged file.
image::Bitmap LoadBitmap(const std::string& path);

struct BitmapTag {
  std::uint16_t code = 0;
  Bytes body;
};

// DefineBitsLossless2 (premultiplied ARGB) at quality 0; otherwise DefineBitsJPEG2 at that
// quality, or DefineBitsJPEG3 with the alpha channel zlib-compressed beside it when any pixel
// is not opaque.
BitmapTag MakeBitmapTag(std::uint16_t id, const image::Bitmap& bitmap, int jpegQuality);

// zlib, for bitmaps and the compressed movie.
Bytes Deflate(const std::uint8_t* data, std::size_t size, int level = -1);

}  // namespace velloc
