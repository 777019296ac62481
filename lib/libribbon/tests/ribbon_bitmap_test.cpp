/*
 * Checks the pixel work behind ribbon images: premultiplying, fitting to a size, greying, the
 * disabled look, drawing and failed loading. Filled makes a bitmap of one colour and At reads a
 * pixel back, so many tests change a bitmap and compare a few pixels with values worked out by
 * hand. Scaled channels are cut to whole numbers, not rounded, which the expected values depend
 * on. The last test works on switches shared by the whole process and must leave them as it found
 * them.
 */
#include "libribbon/ribbon_bitmap.h"

#include <gtest/gtest.h>

#include <kmtutils/error.h>

namespace {

using namespace libribbon;

// Pixels are written as red, green, blue, alpha.
struct Rgba {
  unsigned r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// Lets gtest print the four channels when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Rgba& p)
{
  return out << '(' << p.r << ',' << p.g << ',' << p.b << ',' << p.a << ')';
}

// The storage has four bytes per pixel whatever the depth says. A 24 bit bitmap therefore still
// has an alpha byte, holding whatever the caller passed in.
CRibbonBitmap Filled(int width, int height, Rgba colour, int depth = 32)
{
  CRibbonBitmap bitmap;
  bitmap.pixels = image::Bitmap(width, height);
  bitmap.depth = depth;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = bitmap.pixels.row(y) + x * 4;
      p[0] = static_cast<unsigned char>(colour.r);
      p[1] = static_cast<unsigned char>(colour.g);
      p[2] = static_cast<unsigned char>(colour.b);
      p[3] = static_cast<unsigned char>(colour.a);
    }
  return bitmap;
}

Rgba At(const CRibbonBitmap& bitmap, int x, int y)
{
  const unsigned char* p = bitmap.pixels.row(y) + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(RibbonBitmap, PreparingPremultipliesOrMakesOpaque)
{
  // With alpha 128 a channel of 200 becomes 200 * 128 / 255 = 100.4, cut to 100. At depth 24 the
  // alpha byte is ignored and set to 255, and the colours stay unscaled, so an alpha of 0 does not
  // turn the pixel black.
  const struct {
    const char* name;
    Rgba in;
    int depth;
    Rgba out;
  } cases[] = {
      {"half transparent", {200, 100, 50, 128}, 32, {100, 50, 25, 128}},
      {"opaque keeps its colour", {200, 100, 50, 255}, 32, {200, 100, 50, 255}},
      {"transparent goes black", {200, 100, 50, 0}, 32, {0, 0, 0, 0}},
      {"24 bits become opaque", {200, 100, 50, 0}, 24, {200, 100, 50, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRibbonBitmap bitmap = Filled(16, 16, c.in, c.depth);
    EXPECT_TRUE(PrepareRibbonBitmap(bitmap, 16, 16));
    EXPECT_EQ(bitmap.depth, 32);
    EXPECT_EQ(At(bitmap, 0, 0), c.out);
    EXPECT_EQ(At(bitmap, 15, 15), c.out);
  }
}

TEST(RibbonBitmap, TwentyByTenFittedToSixteenIsCutAndCentred)
{
  CRibbonBitmap bitmap;
  bitmap.pixels = image::Bitmap(20, 10);
  // Each pixel names its column and row.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      bitmap.pixels.SetPixel(x, y, 0xFF000000u | (static_cast<unsigned>(x) << 16) | (static_cast<unsigned>(y) << 8));
  // The width has 4 columns too many, so 2 go on each side and target column 0 shows source column
  // 2. The height is 6 rows short, so 3 clear rows go above and 3 below, and the source fills rows
  // 3 to 12.
  EXPECT_TRUE(FitRibbonBitmap(16, 16, bitmap));
  ASSERT_EQ(bitmap.width(), 16);
  ASSERT_EQ(bitmap.height(), 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::uint32_t pixel = bitmap.pixels.GetPixel(x, y);
      if (y < 3 || y > 12) {
        EXPECT_EQ(pixel, 0u) << x << "," << y;
      } else {
        EXPECT_EQ(pixel >> 16 & 0xFF, static_cast<unsigned>(x + 2)) << x << "," << y;
        EXPECT_EQ(pixel >> 8 & 0xFF, static_cast<unsigned>(y - 3)) << x << "," << y;
      }
    }
  }
}

TEST(RibbonBitmap, FittingPlacesHalfPixelsTopLeftAndKeepsExactSizes)
{
  // The offset is half the spare space, cut to a whole number: 16 - 15 leaves 1, which gives 0,
  // and 16 - 1 leaves 15, which gives 7.
  const struct {
    int width, height;
    int firstX, firstY;  // where the source's top-left pixel lands
  } cases[] = {{15, 15, 0, 0}, {14, 12, 1, 2}, {16, 16, 0, 0}, {1, 1, 7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    CRibbonBitmap bitmap = Filled(c.width, c.height, {9, 9, 9, 255});
    EXPECT_TRUE(FitRibbonBitmap(16, 16, bitmap));
    EXPECT_EQ(At(bitmap, c.firstX, c.firstY), (Rgba{9, 9, 9, 255}));
    // With an offset of 0 there is no pixel to the left, and At would read outside the row.
    if (c.firstX > 0) {
      EXPECT_EQ(At(bitmap, c.firstX - 1, c.firstY), (Rgba{0, 0, 0, 0}));
    }
    EXPECT_EQ(At(bitmap, c.firstX + c.width - 1, c.firstY + c.height - 1), (Rgba{9, 9, 9, 255}));
  }
}

TEST(RibbonBitmap, SizesWithoutAreaAndEmptyBitmapsAreRefused)
{
  for (const auto& [width, height] : {std::pair{0, 16}, std::pair{16, 0}, std::pair{-4, 16}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    CRibbonBitmap bitmap = Filled(8, 8, {1, 2, 3, 255});
    // A target size without area throws and leaves the bitmap as it was. An empty bitmap is
    // treated differently: the functions below answer false.
    try {
      FitRibbonBitmap(width, height, bitmap);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "invalid bitmap data size");
    }
    EXPECT_EQ(bitmap.width(), 8);
  }
  CRibbonBitmap empty;
  EXPECT_FALSE(PremultiplyRibbonBitmap(empty));
  EXPECT_FALSE(MakeOpaqueRibbonBitmap(empty));
  EXPECT_FALSE(FitRibbonBitmap(16, 16, empty));
  EXPECT_FALSE(PrepareRibbonBitmap(empty, 16, 16));
}

// Preparing scales the colours on every call, so an image should go through it once. Here 200
// becomes 100 and then 50, while 50 becomes 25 and then 12, cut from 12.5. The alpha stays 128.
TEST(RibbonBitmap, PreparingTwiceDarkensAgain)
{
  CRibbonBitmap bitmap = Filled(16, 16, {200, 100, 50, 128});
  EXPECT_TRUE(PrepareRibbonBitmap(bitmap, 16, 16));
  EXPECT_TRUE(PrepareRibbonBitmap(bitmap, 16, 16));
  EXPECT_EQ(At(bitmap, 3, 3), (Rgba{50, 25, 12, 128}));
}

TEST(RibbonBitmap, LoadingFailsForUnreadableFilesAndThrowsForBadPaths)
{
  CRibbonBitmap bitmap = Filled(4, 4, {1, 1, 1, 255});
  EXPECT_FALSE(LoadRibbonBitmap(L"/nonexistent-folder/no_such.png", bitmap, 16, 16));
  EXPECT_EQ(bitmap.width(), 4);
  // The length is passed because a plain literal would end at the embedded null and name the valid
  // path "a".
  EXPECT_THROW(LoadRibbonBitmap(std::wstring(L"a\0b", 3), bitmap, 16, 16), kmtutils::error);
}

TEST(RibbonBitmap, DrawingCopiesIntoTheRectangleWithAlpha)
{
  const CRibbonBitmap source = Filled(4, 4, {10, 20, 30, 40});
  CRibbonBitmap target = Filled(8, 8, {0, 0, 0, 0});
  // Only the part of the rectangle inside the target is written. Of the 4 by 4 source, columns and
  // rows 6 and 7 fit here; in the second call, which starts at -2, only 0 and 1 do.
  DrawRibbonBitmap(source, target, RibbonRect{6, 6, 10, 10});
  EXPECT_EQ(At(target, 6, 6), (Rgba{10, 20, 30, 40}));
  EXPECT_EQ(At(target, 7, 7), (Rgba{10, 20, 30, 40}));
  EXPECT_EQ(At(target, 5, 5), (Rgba{0, 0, 0, 0}));
  DrawRibbonBitmap(source, target, RibbonRect{-2, -2, 2, 2});
  EXPECT_EQ(At(target, 1, 1), (Rgba{10, 20, 30, 40}));
  EXPECT_EQ(At(target, 2, 2), (Rgba{0, 0, 0, 0}));
}

TEST(RibbonBitmap, GreyIsTheLightnessPremultiplied)
{
  // Lightness is half the sum of the largest and smallest channel, not the average of the three:
  // 10, 250 and 100 give 260 / 2 = 130, where the average would be 120. The grey is then scaled by
  // alpha, so 200 at alpha 128 ends as 100.
  const struct {
    const char* name;
    Rgba in;
    Rgba out;
  } cases[] = {
      {"transparent", {180, 40, 90, 0}, {0, 0, 0, 0}},
      {"red", {255, 0, 0, 255}, {127, 127, 127, 255}},
      {"white", {255, 255, 255, 255}, {255, 255, 255, 255}},
      {"black", {0, 0, 0, 255}, {0, 0, 0, 255}},
      {"half transparent grey 200", {200, 200, 200, 128}, {100, 100, 100, 128}},
      {"lightness of the extremes", {10, 250, 100, 255}, {130, 130, 130, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRibbonBitmap bitmap = Filled(2, 2, c.in);
    EXPECT_TRUE(MakeGrayRibbonBitmap(bitmap));
    EXPECT_EQ(At(bitmap, 1, 1), c.out);
  }
  CRibbonBitmap noAlpha = Filled(2, 2, {255, 0, 0, 255}, 24);
  EXPECT_FALSE(MakeGrayRibbonBitmap(noAlpha));
  EXPECT_EQ(At(noAlpha, 0, 0), (Rgba{255, 0, 0, 255}));
}

TEST(RibbonBitmap, DisabledImagesAreGreyAtOpacity127)
{
  // Red first becomes grey 127, then 127 * 127 / 255 = 63.2, cut to 63. White keeps 255 as its
  // grey and ends at 127.
  const struct {
    const char* name;
    Rgba in;
    Rgba out;
  } cases[] = {
      {"opaque red", {255, 0, 0, 255}, {63, 63, 63, 127}},
      {"opaque white", {255, 255, 255, 255}, {127, 127, 127, 127}},
      {"transparent", {255, 255, 255, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CRibbonBitmap disabled = CreateDisabledRibbonImage(Filled(3, 3, c.in));
    EXPECT_TRUE(disabled.premultiplied);
    EXPECT_EQ(At(disabled, 2, 2), c.out);
  }
  EXPECT_TRUE(CreateDisabledRibbonImage(CRibbonBitmap{}).empty());
}

TEST(RibbonBitmap, SwitchesStartOffAndKeepTheirValue)
{
  EXPECT_FALSE(IsGrayImagesEnabled());
  EXPECT_FALSE(IsQuickAccessCustomizationEnabled());
  SetQuickAccessCustomizationEnabled(true);
  EXPECT_TRUE(IsQuickAccessCustomizationEnabled());
  EXPECT_FALSE(IsGrayImagesEnabled());
  // Switched off again so that a repeated run in the same process still finds it off at the start.
  SetQuickAccessCustomizationEnabled(false);
}

}  // namespace
