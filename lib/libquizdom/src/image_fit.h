#pragma once
// The one rule that gives an image's width and height from a requested pair and a reference
// pair: a requested side of 0 follows the reference's proportions.

#include <cstdint>

namespace libquizdom::detail {

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const ImageSize&) const = default;
};

// Both 0: the reference. One 0: that side in the reference's proportions (0 when the
// reference's other side is 0). Neither 0: the request. The products are taken in 64 bits
// and a side too large for 32 bits saturates, so a huge request never wraps into a small,
// wrongly shaped size.
ImageSize FitSize(ImageSize requested, ImageSize reference);

}  // namespace libquizdom::detail
