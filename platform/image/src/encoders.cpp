/*
 * Ties class identifiers to the two encoders. Callers find an entry in the list by MIME type or
 * extension and hand its identifier to EncodeWith, so both places must use the same constants.
 */
#include "image/encoders.h"

#include "image/codecs.h"

namespace image {

namespace {

// Identifiers of our own; nothing stores them, they only tie a lookup to an encoder.
constexpr CLSID kJpegEncoder{0xf5d6d36c, 0xb53a, 0x4b61, {0x9e, 0xcb, 0xa3, 0xc0, 0xf5, 0x1a, 0xd2, 0x5e}};
constexpr CLSID kPngEncoder{0xa8774bce, 0x3503, 0x49cb, {0x99, 0xef, 0xfc, 0x3d, 0x4d, 0xba, 0xe0, 0x1d}};

}  // namespace

const std::vector<ImageCodecInfo>& GetImageEncoders()
{
  // Built once on the first call, so the returned reference stays valid for later callers.
  static const std::vector<ImageCodecInfo> encoders = {
      {kJpegEncoder, L"JPEG encoder (libjpeg-turbo)", L"JPEG", L"*.JPG;*.JPEG;*.JPE;*.JFIF", L"image/jpeg"},
      {kPngEncoder, L"PNG encoder (libpng)", L"PNG", L"*.PNG", L"image/png"},
  };
  return encoders;
}

std::vector<unsigned char> EncodeWith(const CLSID& encoder, const Bitmap& bitmap, std::uint32_t quality)
{
  // The quality is range-checked by the JPEG path only.
  if (encoder == kJpegEncoder) return EncodeJpeg(bitmap, quality);
  if (encoder == kPngEncoder) return EncodePng(bitmap);
  throw image_error("no encoder with that class identifier");
}

}  // namespace image
