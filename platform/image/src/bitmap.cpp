/*
 * Supplies page-aligned blocks for large buffers, the size check, and the creation and pixel
 * access of a bitmap. Both ways of creating a sized bitmap pass CheckSize before touching memory,
 * so a refused size costs no allocation. Pixels are stored as R, G, B, A bytes, while callers
 * exchange them as one ARGB integer.
 */
#include "image/bitmap.h"

#include <sys/mman.h>

#include <new>
#include <string>

namespace image {

namespace detail {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

// The result starts on a 2 MiB boundary, which lets the kernel back it with huge pages. Throws
// bad_alloc when the mapping fails; the block must go back through FreeLarge with the same byte
// count.
void* AllocateLarge(std::size_t bytes)
{
  // Over-allocate by one huge page so the block can start on a huge-page boundary.
  const std::size_t mapped = bytes + kHugePage;
  void* area = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  // Rounds up to the next multiple of 2 MiB: a start of 0x301000 becomes 0x400000, and the 0xFF000
  // bytes before it are released.
  const auto aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  // The unused head and tail go back at once; only [aligned, aligned + bytes) stays mapped.
  if (aligned > start) ::munmap(area, aligned - start);
  const auto end = start + mapped;
  // munmap needs a page-aligned address, so the end of the block is rounded up to a full 4096-byte
  // page.
  const auto used_end = (aligned + bytes + 4095) & ~std::uintptr_t{4095};
  if (end > used_end) ::munmap(reinterpret_cast<void*>(used_end), end - used_end);
  ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

// The kernel extends the length to whole pages, which matches the rounded tail that AllocateLarge
// kept.
void FreeLarge(void* block, std::size_t bytes) noexcept { ::munmap(block, bytes); }

}  // namespace detail

void CheckSize(int width, int height, const Limits& limits)
{
  if (width < 1 || height < 1) {
    throw image_error("invalid image size " + std::to_string(width) + "x" + std::to_string(height));
  }
  // The product is taken in 64 bits, because 100000 x 100000 does not fit in 32. Both limits are
  // inclusive.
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

// For callers that write every pixel themselves; the contents must not be read before that.
Bitmap Bitmap::Uninitialized(int width, int height, const Limits& limits)
{
  CheckSize(width, height, limits);
  Bitmap bitmap;
  bitmap.pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  bitmap.width_ = width;
  bitmap.height_ = height;
  return bitmap;
}

std::uint32_t Bitmap::GetPixel(int x, int y) const
{
  const unsigned char* p = row(y) + static_cast<std::size_t>(x) * 4;
  // Stored bytes 01 02 03 04 give 0x04010203, alpha on top. SetPixel is the exact inverse.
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
