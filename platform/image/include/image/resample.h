#pragma once
// Scaling a bitmap to a new size.

#include "image/bitmap.h"

namespace image {

enum class Interpolation {
  // Each target pixel takes the source pixel under its centre; at the same size an exact copy.
  NearestNeighbor,
  // A bicubic filter (Keys, a = -0.5) widened by the reduction factor when shrinking, so that
  // every source pixel contributes; computed on premultiplied alpha, edges clamped.
  HighQualityBicubic,
};

// The source drawn over a new bitmap of width x height. The target size is checked against
// the limits first; throws image_error when it is outside them or the source is empty.
Bitmap Resample(const Bitmap& source, int width, int height, Interpolation interpolation,
                const Limits& limits = {});

}  // namespace image
