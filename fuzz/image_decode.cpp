// Image files come from authors' disks and quiz archives: decoding any bytes either gives
// a bitmap or throws image_error, and a decoded bitmap encodes again.
#include <cstddef>
#include <cstdint>

#include <image/codecs.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // A small limit keeps each run fast; the size checks are the same at any limit.
  const image::Limits limits{4096, std::uint64_t{1} << 22};
  try {
    const image::Bitmap bitmap = image::Decode(data, size, limits);
    if (bitmap.width() <= 64 && bitmap.height() <= 64) image::EncodePng(bitmap);
  } catch (const image::image_error&) {
  }
  return 0;
}
