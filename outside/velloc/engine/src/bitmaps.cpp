/*
 * Turns an image file into the body of a SWF bitmap tag. LoadBitmap reads and decodes the file,
 * and MakeBitmapTag picks the tag from the JPEG quality and the bitmap's alpha, then writes the
 * character id followed by the pixel data. Deflate compresses the lossless pixels and the separate
 * alpha channel.
 */
#include "bitmaps.h"

#include <zlib.h>

#include <cstring>

#include "engine_error.h"
#include "image/codecs.h"
#include "resources.h"
#include "tag_writer.h"

namespace velloc {

namespace {

bool IsOpaque(const image::Bitmap& bitmap)
{
  const std::uint8_t* p = bitmap.data();
  const std::size_t count = static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height());
  // Pixels are four bytes with alpha last; the first one below 255 settles the answer.
  for (std::size_t i = 0; i < count; ++i)
    if (p[i * 4 + 3] != 255) return false;
  return true;
}

std::uint32_t BigEndian32(const std::uint8_t* p)
{
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// A PNG's chunks must reach its IEND before the decoder sees it: the decoder sizes the bitmap
// from the header, so a cut file would otherwise cost its full size before failing.
bool IsCompletePng(const Bytes& data)
{
  // Chunks start after the 8-byte PNG signature. Each takes 12 bytes besides its data: length,
  // type and CRC.
  std::size_t at = 8;
  while (data.size() - at >= 12) {
    const std::uint64_t length = BigEndian32(data.data() + at);
    // Keeps at within the data, so the unsigned subtraction in the loop condition cannot wrap on a
    // false length.
    if (length > data.size() - at - 12) return false;
    const bool end = std::memcmp(data.data() + at + 4, "IEND", 4) == 0;
    at += 12 + static_cast<std::size_t>(length);
    if (end) return true;
  }
  return false;
}

}  // namespace

image::Limits BitmapLimits() { return image::Limits{8191, 16777215}; }

image::Bitmap LoadBitmap(const std::string& path)
{
  const Bytes data = ReadResourceFile(path, kMaxResourceFile);
  if (image::DetectFormat(data.data(), data.size()) == image::Format::Png && !IsCompletePng(data))
    throw CResourceError("cannot decode image \"" + path + "\": the file is cut short");
  try {
    return image::Decode(data.data(), data.size(), BitmapLimits());
  } catch (const image::image_error& e) {
    // Rethrown as a resource error, so that a decoding failure also names the file.
    throw CResourceError("cannot decode image \"" + path + "\": " + e.what());
  }
}

Bytes Deflate(const std::uint8_t* data, std::size_t size, int level)
{
  // compressBound gives the worst case, so the output always has room; compress2 then replaces
  // packedSize with the real length, to which the buffer is cut.
  uLongf packedSize = compressBound(static_cast<uLong>(size));
  Bytes packed(packedSize);
  if (compress2(packed.data(), &packedSize, data, static_cast<uLong>(size), level) != Z_OK)
    throw std::runtime_error("zlib compression failed");
  packed.resize(packedSize);
  return packed;
}

BitmapTag MakeBitmapTag(std::uint16_t id, const image::Bitmap& bitmap, int jpegQuality)
{
  const std::size_t count = static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height());
  const std::uint8_t* rgba = bitmap.data();
  CBitWriter out;
  out.U16(id);
  if (jpegQuality == 0) {
    Bytes argb(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned a = rgba[i * 4 + 3];
      argb[i * 4] = static_cast<std::uint8_t>(a);
      // Premultiplies with rounding: a colour of 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      // Alpha 0 clears the colour.
      for (int c = 0; c < 3; ++c)
        argb[i * 4 + 1 + c] = static_cast<std::uint8_t>((rgba[i * 4 + c] * a + 127) / 255);
    }
    out.U8(5);  // 32-bit ARGB
    out.U16(static_cast<std::uint16_t>(bitmap.width()));
    out.U16(static_cast<std::uint16_t>(bitmap.height()));
    out.Append(Deflate(argb.data(), argb.size()));
    return BitmapTag{kDefineBitsLossless2, out.Take()};
  }
  const Bytes jpeg = image::EncodeJpeg(bitmap, static_cast<std::uint32_t>(jpegQuality));
  if (IsOpaque(bitmap)) {
    out.Append(jpeg);
    return BitmapTag{kDefineBitsJpeg2, out.Take()};
  }
  Bytes alpha(count);
  for (std::size_t i = 0; i < count; ++i) alpha[i] = rgba[i * 4 + 3];
  // The JPEG's length goes first because the alpha data follows it directly, and a reader needs it
  // to find where that starts.
  out.U32(static_cast<std::uint32_t>(jpeg.size()));
  out.Append(jpeg);
  out.Append(Deflate(alpha.data(), alpha.size()));
  return BitmapTag{kDefineBitsJpeg3, out.Take()};
}

}  // namespace velloc
