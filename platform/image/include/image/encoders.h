#pragma once
// The list of image encoders, keyed by MIME type, in a fixed order. Every lookup of an
// encoder (by MIME type or by file extension) reads this one list.

#include <cstdint>
#include <string>
#include <vector>

#include "image/bitmap.h"

namespace image {

// A class identifier in the platform's layout.
struct CLSID {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};

  bool operator==(const CLSID& other) const = default;
};

struct ImageCodecInfo {
  CLSID clsid;
  std::wstring codec_name;
  std::wstring format_description;
  // Upper-case patterns separated by ';', such as "*.JPG;*.JPEG".
  std::wstring filename_extension;
  std::wstring mime_type;
};

// JPEG first, then PNG; the order never changes.
const std::vector<ImageCodecInfo>& GetImageEncoders();

// The bitmap in the encoder's format. The quality (0 to 100) matters to JPEG only; every
// encoder takes it. Throws image_error for an unknown class identifier and encoder failures.
std::vector<unsigned char> EncodeWith(const CLSID& encoder, const Bitmap& bitmap, std::uint32_t quality);

}  // namespace image
