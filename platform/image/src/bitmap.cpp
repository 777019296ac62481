#include "image/bitmap.h"

#include <string>

namespace image {

void CheckSize(int width, int height, const Limits& limits)
{
  if (width < 1 || height < 1) {
    throw image_error("invalid image size " + std::to_string(width) + "x" + std::to_string(height));
  }
  if (width > limits.max_side || height > limits.max_side ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.max_pixels) {
    throw image_error("image too large: " + std::to_string(width) + "x" + std::to_string(height));
  }
}

Bitmap::Bitmap(int width, int height, const Limits& limits)
{
  CheckSize(width, height, limits);
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  width_ = width;
  height_ = height;
}

std::uint32_t Bitmap::GetPixel(int x, int y) const
{
  const unsigned char* p = row(y) + static_cast<std::size_t>(x) * 4;
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

void Bitmap::SetPixel(int x, int y, std::uint32_t argb)
{
  unsigned char* p = row(y) + static_cast<std::size_t>(x) * 4;
  p[0] = static_cast<unsigned char>(argb >> 16);
  p[1] = static_cast<unsigned char>(argb >> 8);
  p[2] = static_cast<unsigned char>(argb);
  p[3] = static_cast<unsigned char>(argb >> 24);
}

}  // namespace image
