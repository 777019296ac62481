/*
 * Fills a bitmap with one colour, encodes it in memory and writes the bytes out in one go.
 */
#include "picture_files.h"

#include <fstream>

#include "image/codecs.h"

namespace wordml_tests {

std::filesystem::path WritePicture(const std::filesystem::path& path, int width, int height, std::uint32_t argb, bool jpeg)
{
  image::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, argb);
  const auto bytes = jpeg ? image::EncodeJpeg(bitmap, 90) : image::EncodePng(bitmap);
  // The stream is a temporary, so it is closed before the path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace wordml_tests
