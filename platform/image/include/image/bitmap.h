#pragma once
// An RGBA8 bitmap: rows top to bottom, four bytes a pixel in the order red, green, blue,
// alpha, alpha not premultiplied, no padding between rows.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <memory>
#include <new>
#include <string>
#include <utility>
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

namespace detail {

// Large blocks come straight from the system, asking for huge pages: a photograph's bitmap
// is written once from start to end, and with 4 KiB pages the page faults of that first
// write cost more than decoding the photograph.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes) noexcept;
constexpr std::size_t kLargeBlock = std::size_t{4} << 20;

// Leaves new elements uninitialised, so that a bitmap about to be overwritten whole is not
// cleared first.
template <typename T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <typename U>
  PixelAllocator(const PixelAllocator<U>&) noexcept
  {
  }
  T* allocate(std::size_t n)
  {
    if (n * sizeof(T) >= kLargeBlock) return static_cast<T*>(AllocateLarge(n * sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept
  {
    if (n * sizeof(T) >= kLargeBlock) return FreeLarge(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  template <typename U>
  void construct(U* p) noexcept
  {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args)
  {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const PixelAllocator<U>&) const noexcept
  {
    return true;
  }
};

}  // namespace detail

class Bitmap {
public:
  Bitmap() = default;
  // A transparent black bitmap; the size is checked first (CheckSize).
  Bitmap(int width, int height, const Limits& limits = {});
  // A bitmap whose pixels the caller overwrites, all of them, before anyone reads them.
  static Bitmap Uninitialized(int width, int height, const Limits& limits = {});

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
  std::vector<unsigned char, detail::PixelAllocator<unsigned char>> pixels_;
};

}  // namespace image
