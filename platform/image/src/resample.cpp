/*
 * Scales a bitmap either by copying the pixel under each target centre or with a separable bicubic
 * filter. For the filter, Prepare works out the source positions and weights once per axis; source
 * rows are then filtered horizontally on demand and summed vertically into each target row. The
 * sums run on premultiplied floats, and the division by alpha comes last. Resample is the entry
 * point and rejects an empty source or a bad size before either path runs.
 */
#include "image/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace image {

namespace {

// Keys' cubic convolution kernel with a = -0.5 (Catmull-Rom), support [-2, 2].
float Cubic(float x)
{
  // The kernel is symmetric, so only the distance counts: it gives 1 at 0, 0.5625 at 0.5, 0 at 1
  // and -0.0625 at 1.5.
  x = std::fabs(x);
  if (x < 1.0f) return (1.5f * x - 2.5f) * x * x + 1.0f;
  if (x < 2.0f) return ((-0.5f * x + 2.5f) * x - 4.0f) * x + 2.0f;
  return 0.0f;
}

// For each target position, the first source index and the weights of the source pixels
// it takes (clamped to the edge, normalised to sum 1).
struct Contributions {
  // The same for every target position, so the weights of position t start at t * taps.
  int taps = 0;
  std::vector<int> first;
  std::vector<float> weights;  // taps per target position
};

// Works on one axis, and Bicubic calls it for columns and rows. Both sizes must be positive.
Contributions Prepare(int source_size, int target_size)
{
  const double scale = static_cast<double>(source_size) / target_size;
  // Shrinking widens the kernel so that it averages every source pixel it covers.
  const double stretch = std::max(1.0, scale);
  const double radius = 2.0 * stretch;
  Contributions result;
  // Enough slots for the whole support wherever the centre falls. Halving 100 to 50 gives scale 2,
  // radius 4 and 9 taps; enlarging gives radius 2 and 5 taps.
  result.taps = static_cast<int>(std::ceil(radius)) * 2 + 1;
  result.first.resize(static_cast<std::size_t>(target_size));
  result.weights.assign(static_cast<std::size_t>(target_size) * static_cast<std::size_t>(result.taps), 0.0f);
  std::vector<float> raw(static_cast<std::size_t>(result.taps));
  for (int t = 0; t < target_size; ++t) {
    // Maps pixel centres onto each other. When halving, target 0 has its centre at 0.5, midway
    // between source pixels 0 and 1, and left becomes -3.
    const double centre = (t + 0.5) * scale - 0.5;
    const int left = static_cast<int>(std::floor(centre - radius)) + 1;
    float sum = 0.0f;
    for (int k = 0; k < result.taps; ++k) {
      raw[static_cast<std::size_t>(k)] = Cubic(static_cast<float>((left + k - centre) / stretch));
      sum += raw[static_cast<std::size_t>(k)];
    }
    // Taps beyond an edge fold onto the edge pixel, so the first tap index is clamped and
    // the weights are gathered per clamped source index.
    const int first = std::clamp(left, 0, std::max(0, source_size - result.taps));
    result.first[static_cast<std::size_t>(t)] = first;
    float* weights = &result.weights[static_cast<std::size_t>(t) * static_cast<std::size_t>(result.taps)];
    for (int k = 0; k < result.taps; ++k) {
      const int source = std::clamp(left + k, 0, source_size - 1);
      const int slot = std::min(source - first, result.taps - 1);
      // Adds rather than assigns, since several taps can share a slot: with left at -3, taps 0 to
      // 3 all land on source pixel 0. Dividing by the sum keeps flat areas at their value.
      weights[std::max(slot, 0)] += raw[static_cast<std::size_t>(k)] / sum;
    }
  }
  return result;
}

// One source row as premultiplied floats.
void Premultiply(const unsigned char* row, int width, float* out)
{
  for (int x = 0; x < width; ++x, row += 4, out += 4) {
    // Weighting colours by alpha keeps the hidden colour of transparent pixels from bleeding into
    // their neighbours. Alpha itself stays on the 0 to 255 scale.
    const float alpha = row[3] * (1.0f / 255.0f);
    out[0] = row[0] * alpha;
    out[1] = row[1] * alpha;
    out[2] = row[2] * alpha;
    out[3] = row[3];
  }
}

void FilterRow(const float* source, int source_width, const Contributions& c, int target_width, float* out)
{
  for (int t = 0; t < target_width; ++t, out += 4) {
    const float* weights = &c.weights[static_cast<std::size_t>(t) * static_cast<std::size_t>(c.taps)];
    const int first = c.first[static_cast<std::size_t>(t)];
    // A source shorter than the kernel has fewer pixels than taps; the remaining weights are zero
    // and reading on would leave the row.
    const int taps = std::min(c.taps, source_width - first);
    const float* p = source + static_cast<std::size_t>(first) * 4;
    float r = 0, g = 0, b = 0, a = 0;
    for (int k = 0; k < taps; ++k, p += 4) {
      const float w = weights[k];
      r += w * p[0];
      g += w * p[1];
      b += w * p[2];
      a += w * p[3];
    }
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
  }
}

unsigned char ToByte(float value)
{
  // Clamping comes before the rounding offset, so the largest value is 255.5 and truncates to 255.
  return static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f) + 0.5f);
}

Bitmap Bicubic(const Bitmap& source, int width, int height, const Limits& limits)
{
  Bitmap target = Bitmap::Uninitialized(width, height, limits);
  const Contributions columns = Prepare(source.width(), width);
  const Contributions rows = Prepare(source.height(), height);

  // Horizontally filtered source rows, kept in a ring as long as some target row needs them.
  const int ring_size = std::min(rows.taps, source.height());
  const std::size_t row_floats = static_cast<std::size_t>(width) * 4;
  std::vector<float> ring(row_floats * static_cast<std::size_t>(ring_size));
  // -1 matches no source row, so each slot is filled on its first use.
  std::vector<int> ring_row(static_cast<std::size_t>(ring_size), -1);
  std::vector<float> premultiplied(static_cast<std::size_t>(source.width()) * 4);
  std::vector<float> sum(row_floats);

  // Returns source row y filtered to the target width, computing it only if its slot holds another
  // row. The rows needed for one target row are consecutive and at most ring_size, so they never
  // share a slot.
  const auto filtered = [&](int y) -> const float* {
    const auto slot = static_cast<std::size_t>(y % ring_size);
    float* line = &ring[slot * row_floats];
    if (ring_row[slot] != y) {
      Premultiply(source.row(y), source.width(), premultiplied.data());
      FilterRow(premultiplied.data(), source.width(), columns, width, line);
      ring_row[slot] = y;
    }
    return line;
  };

  for (int y = 0; y < height; ++y) {
    const float* weights = &rows.weights[static_cast<std::size_t>(y) * static_cast<std::size_t>(rows.taps)];
    const int first = rows.first[static_cast<std::size_t>(y)];
    std::fill(sum.begin(), sum.end(), 0.0f);
    const int taps = std::min(rows.taps, source.height() - first);
    for (int k = 0; k < taps; ++k) {
      const float w = weights[k];
      // Skipping a zero weight also avoids filtering a source row that would add nothing.
      if (w == 0.0f) continue;
      const float* line = filtered(first + k);
      for (std::size_t i = 0; i < row_floats; ++i) sum[i] += w * line[i];
    }
    unsigned char* out = target.row(y);
    for (int x = 0; x < width; ++x, out += 4) {
      const float* p = &sum[static_cast<std::size_t>(x) * 4];
      const unsigned char alpha = ToByte(p[3]);
      // A fully transparent result gets zero colour, as there is nothing meaningful to divide by
      // alpha.
      if (alpha == 0) {
        std::memset(out, 0, 4);
        continue;
      }
      // Overshoot of the cubic can leave a colour above its alpha; it is clamped there.
      const float a = p[3] * (1.0f / 255.0f);
      // A premultiplied colour cannot exceed 255 times its alpha fraction. The small floor keeps
      // the divisions below away from zero.
      const float limit = std::max(a, 1e-6f) * 255.0f;
      out[0] = ToByte(std::clamp(p[0], 0.0f, limit) / std::max(a, 1e-6f));
      out[1] = ToByte(std::clamp(p[1], 0.0f, limit) / std::max(a, 1e-6f));
      out[2] = ToByte(std::clamp(p[2], 0.0f, limit) / std::max(a, 1e-6f));
      out[3] = alpha;
    }
  }
  return target;
}

Bitmap Nearest(const Bitmap& source, int width, int height, const Limits& limits)
{
  Bitmap target = Bitmap::Uninitialized(width, height, limits);
  if (width == source.width() && height == source.height()) {
    std::memcpy(target.data(), source.data(), source.stride() * static_cast<std::size_t>(source.height()));
    return target;
  }
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // The half moves to the pixel centre: going from 4 columns to 2 picks source columns 1 and 3.
    // The minimum guards the last column against rounding.
    columns[static_cast<std::size_t>(x)] =
        std::min(source.width() - 1, static_cast<int>((x + 0.5) * source.width() / width));
  }
  for (int y = 0; y < height; ++y) {
    const int sy = std::min(source.height() - 1, static_cast<int>((y + 0.5) * source.height() / height));
    const unsigned char* in = source.row(sy);
    unsigned char* out = target.row(y);
    for (int x = 0; x < width; ++x) std::memcpy(out + x * 4, in + columns[static_cast<std::size_t>(x)] * 4, 4);
  }
  return target;
}

}  // namespace

// Any interpolation other than NearestNeighbor takes the bicubic path.
Bitmap Resample(const Bitmap& source, int width, int height, Interpolation interpolation, const Limits& limits)
{
  if (source.empty()) throw image_error("resample: empty source");
  CheckSize(width, height, limits);
  if (interpolation == Interpolation::NearestNeighbor) return Nearest(source, width, height, limits);
  return Bicubic(source, width, height, limits);
}

}  // namespace image
