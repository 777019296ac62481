#pragma once
// An RGBA8 bitmap: rows top to bottom, four bytes a pixel in the order red, green, blue,
// alpha, alpha not premultiplied, no padding between rows.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace image {

// Every failure of the image layer: decoding, encoding, sizes beyond the limits.
class image_error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Sizes come from file headers and callers, so every bitmap is checked against these before
// its pixels are allocated. The defaults allow 32767 pixels a side and 2^27 pixels (512 MiB).
struct Limits {
  int max_side = 32767;
  std::uint64_t max_pixels = std::uint64_t{1} << 27;
};

// Throws image_error unless 1 <= width, height <= max_side and width * height <= max_pixels.
void CheckSize(int width, int height, const Limits& limits = {});

class Bitmap {
public:
  Bitmap() = default;
  // A transparent black bitmap; the size is checked first (CheckSize).
  Bitmap(int width, int height, const Limits& limits = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }
  std::size_t stride() const { return static_cast<std::size_t>(width_) * 4; }

  unsigned char* data() { return pixels_.data(); }
  const unsigned char* data() const { return pixels_.data(); }
  unsigned char* row(int y) { return pixels_.data() + stride() * static_cast<std::size_t>(y); }
  const unsigned char* row(int y) const { return pixels_.data() + stride() * static_cast<std::size_t>(y); }

  // The pixel as 0xAARRGGBB, the way the system's colour code reads a 32-bit ARGB word.
  std::uint32_t GetPixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t argb);

  bool operator==(const Bitmap& other) const = default;

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<unsigned char> pixels_;
};

}  // namespace image
