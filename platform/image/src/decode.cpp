/*
 * Chooses a decoder from the leading bytes alone. DetectFormat answers Unknown for null or short
 * input, and Decode turns that answer into image_error.
 */
#include <cstring>

#include "codecs_internal.h"
#include "image/codecs.h"

namespace image {

Format DetectFormat(const unsigned char* data, std::size_t size)
{
  static const unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data && size >= sizeof png_signature && std::memcmp(data, png_signature, sizeof png_signature) == 0) {
    return Format::Png;
  }
  // The start-of-image marker is FF D8; the third byte is the FF that opens the next marker.
  if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
  return Format::Unknown;
}

Bitmap Decode(const unsigned char* data, std::size_t size, const Limits& limits)
{
  switch (DetectFormat(data, size)) {
  case Format::Png:
    return detail::DecodePng(data, size, limits);
  case Format::Jpeg:
    return detail::DecodeJpeg(data, size, limits);
  case Format::Unknown:
    break;
  }
  throw image_error("unknown image format");
}

}  // namespace image
