/*
 * Tests Resample with small generated bitmaps: exact pixel choice for nearest neighbour, flat
 * colour, averaging and alpha handling for bicubic, and refused sizes for both.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "image/resample.h"

namespace {

image::Bitmap Filled(int width, int height, std::uint32_t argb)
{
  image::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, argb);
  return bitmap;
}

// Each pixel holds its own row-major index under an opaque alpha, so a misplaced pixel shows up:
// in a 4x2 bitmap, (3,1) is 0xFF000007.
image::Bitmap Numbered(int width, int height)
{
  image::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * width + x));
  return bitmap;
}

}  // namespace

TEST(ImageResample, NearestAtTheSameSizeCopiesEveryPixel)
{
  auto source = Numbered(13, 7);
  source.SetPixel(3, 3, 0x00123456);  // a transparent pixel keeps its colour too
  EXPECT_EQ(image::Resample(source, 13, 7, image::Interpolation::NearestNeighbor), source);
}

TEST(ImageResample, NearestPicksThePixelUnderEachCentre)
{
  const auto source = Numbered(4, 2);
  const auto doubled = image::Resample(source, 8, 4, image::Interpolation::NearestNeighbor);
  // The centre of target column 5 falls at 5.5 * 4 / 8 = 2.75, so source column 2, the same as 5 /
  // 2.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(doubled.GetPixel(x, y), source.GetPixel(x / 2, y / 2));
  const auto halved = image::Resample(source, 2, 1, image::Interpolation::NearestNeighbor);
  // When halving, a centre lands exactly on a pixel border, and the pixel to the right and below
  // must win: 0.5 * 4 / 2 = 1.0 gives column 1, and 1.5 * 2 = 3.0 gives column 3.
  EXPECT_EQ(halved.GetPixel(0, 0), source.GetPixel(1, 1));
  EXPECT_EQ(halved.GetPixel(1, 0), source.GetPixel(3, 1));
}

TEST(ImageResample, BicubicKeepsFlatColourAtEverySize)
{
  // The sizes mix shrinking, growing and the unchanged 40x30, including cases that shrink one axis
  // while growing the other, such as 3x50.
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {3, 50}, {40, 30}, {41, 29}, {200, 7}, {500, 400}};
  const auto source = Filled(40, 30, 0xFF336699);
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    const auto result = image::Resample(source, s.width, s.height, image::Interpolation::HighQualityBicubic);
    ASSERT_EQ(result.width(), s.width);
    ASSERT_EQ(result.height(), s.height);
    // ASSERT stops at the first wrong pixel, where EXPECT could report 200000 of them for 500x400.
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) ASSERT_EQ(result.GetPixel(x, y), 0xFF336699u) << x << "," << y;
  }
}

TEST(ImageResample, BicubicShrinkAveragesWhatItCovers)
{
  // Fine stripes of black and white shrink to even grey instead of aliasing.
  image::Bitmap stripes(64, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 64; ++x) stripes.SetPixel(x, y, x % 2 ? 0xFFFFFFFF : 0xFF000000);
  const auto small = image::Resample(stripes, 8, 1, image::Interpolation::HighQualityBicubic);
  // Each target pixel spans eight stripes, four black and four white, so the mean is 127.5. The
  // first and last columns are not checked.
  for (int x = 1; x < 7; ++x) EXPECT_NEAR(static_cast<int>(small.GetPixel(x, 0) & 0xFF), 128, 3) << x;
}

TEST(ImageResample, TransparentPixelsLendNoColour)
{
  // Opaque red beside transparent green: no green may appear where the result is visible.
  image::Bitmap source(20, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 20; ++x) source.SetPixel(x, y, x < 10 ? 0xFFFF0000 : 0x0000FF00);
  // The colour edge at source column 10 maps to 3.5 and 16.5 at these widths, the middle of a
  // target pixel, so some pixel must blend both sides and come out partly transparent.
  for (const int width : {7, 33}) {
    const auto result = image::Resample(source, width, 4, image::Interpolation::HighQualityBicubic);
    bool partly_transparent = false;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = result.GetPixel(x, 1);
      const std::uint32_t alpha = p >> 24;
      if (alpha > 0 && alpha < 255) partly_transparent = true;
      if (alpha > 0) {
        // Red must stay at full 255 even where alpha is low: colour has to be weighted by alpha
        // and divided by it again, or the edge would darken or turn green.
        EXPECT_EQ((p >> 8) & 0xFF, 0u) << width << " " << x;
        EXPECT_EQ((p >> 16) & 0xFF, 255u) << width << " " << x;
      }
    }
    EXPECT_TRUE(partly_transparent) << width;
  }
}

TEST(ImageResample, TargetSizesOutsideTheLimitsFail)
{
  const auto source = Filled(4, 4, 0xFF000000);
  for (const auto interpolation : {image::Interpolation::NearestNeighbor, image::Interpolation::HighQualityBicubic}) {
    EXPECT_THROW(image::Resample(source, 0, 4, interpolation), image::image_error);
    EXPECT_THROW(image::Resample(source, 4, -1, interpolation), image::image_error);
    // These are 10^10 pixels, more than a 32-bit count can hold, so the size must be refused and
    // not wrapped to a smaller one.
    EXPECT_THROW(image::Resample(source, 100000, 100000, interpolation), image::image_error);
    EXPECT_THROW(image::Resample(image::Bitmap(), 4, 4, interpolation), image::image_error);
  }
}
