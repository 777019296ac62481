#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kmtutils/color_adjustment.h"

namespace {

// 256 opaque greys, 0 to 255: after Apply without tone colours, pixel i shows table entry i.
image::Bitmap Ramp()
{
  image::Bitmap ramp(256, 1);
  for (std::uint32_t i = 0; i < 256; ++i) ramp.SetPixel(static_cast<int>(i), 0, 0xFF000000u | i << 16 | i << 8 | i);
  return ramp;
}

std::vector<int> Table(kmtutils::CColorAdjustment adjustment)
{
  auto ramp = Ramp();
  adjustment.Apply(ramp);
  std::vector<int> table;
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t p = ramp.GetPixel(i, 0);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
    table.push_back(static_cast<int>(p & 0xFF));
  }
  return table;
}

kmtutils::CColorAdjustment Adjustment(float brightness, float first, float second)
{
  kmtutils::CColorAdjustment adjustment;
  adjustment.SetBrightness(brightness);
  adjustment.SetContrast(first, second);
  return adjustment;
}

}  // namespace

TEST(ColorAdjustment, NeutralLeavesEveryPixelUnchanged)
{
  image::Bitmap bitmap(5, 1);
  const std::uint32_t pixels[] = {0xFF000000, 0x00FFFFFF, 0x80123456, 0x01FEDCBA, 0xFF7F7F80};
  for (int i = 0; i < 5; ++i) bitmap.SetPixel(i, 0, pixels[i]);
  const auto before = bitmap;
  kmtutils::CColorAdjustment().Apply(bitmap);
  EXPECT_EQ(bitmap, before);
}

TEST(ColorAdjustment, BrightnessShiftsTheTableByItsOffset)
{
  const struct {
    float brightness;
    int offset;
  } cases[] = {{1.0f, 255}, {0.0f, -255}, {0.75f, 127}, {0.25f, -127}, {0.6f, 51}, {0.5f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brightness);
    const auto table = Table(Adjustment(c.brightness, 0.5f, 0.5f));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], std::clamp(i + c.offset, 0, 255)) << i;
  }
  EXPECT_EQ(Table(Adjustment(1.0f, 0.5f, 0.5f))[0], 255);
  EXPECT_EQ(Table(Adjustment(0.0f, 0.5f, 0.5f))[255], 0);
}

TEST(ColorAdjustment, ContrastFollowsItsBranches)
{
  // Entries worked out by hand from the rule, around the middle 127 of the identity table.
  const struct {
    const char* name;
    float brightness, first, second;
    std::vector<std::pair<int, int>> entries;  // index, value
  } cases[] = {
      {"less, factor 0: k -127", 0.5f, 0.0f, 0.5f, {{0, 126}, {64, 126}, {127, 127}, {200, 128}, {255, 128}}},
      {"less, factor 0.25: k -63", 0.5f, 0.25f, 0.5f, {{0, 62}, {127, 127}, {200, 165}, {255, 192}}},
      {"more, factor 1: k 127, lo 126, hi 128",
       0.5f, 1.0f, 0.5f, {{0, 0}, {125, 0}, {126, 0}, {127, 128}, {128, 255}, {255, 255}}},
      {"more, factor 0.75: k 63, lo 62, hi 63",
       0.5f, 0.75f, 0.5f, {{0, 0}, {61, 0}, {62, 0}, {100, 74}, {127, 127}, {192, 254}, {193, 255}, {255, 255}}},
      {"second factor alone", 0.5f, 0.5f, 0.75f, {{61, 0}, {100, 74}, {192, 254}, {193, 255}}},
      // After brightness 0.01 the table runs 0..6 with middle 3: hi = 5418 turns every entry
      // white, down to entry 0 and no further.
      {"more on a nearly black table", 0.01f, 1.0f, 0.5f, {{0, 255}, {128, 255}, {255, 255}}},
      // Brightness 0 leaves a middle of 0: more contrast changes nothing instead of dividing by 0.
      {"more on an all-black table", 0.0f, 1.0f, 1.0f, {{0, 0}, {128, 0}, {255, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto table = Table(Adjustment(c.brightness, c.first, c.second));
    for (const auto& [index, value] : c.entries) EXPECT_EQ(table[static_cast<std::size_t>(index)], value) << index;
    for (int i = 1; i < 256; ++i) ASSERT_LE(table[i - 1], table[i]) << "the table stays ordered at " << i;
  }
}

TEST(ColorAdjustment, BothContrastStepsApplyOneAfterTheOther)
{
  const auto once = Table(Adjustment(0.5f, 0.75f, 0.5f));
  const auto twice = Table(Adjustment(0.5f, 0.75f, 0.75f));
  // The second step spreads the first one's result again: entry 100 goes 74, then 23.
  EXPECT_EQ(once[100], 74);
  EXPECT_EQ(twice[100], 23);
  EXPECT_EQ(Table(Adjustment(0.5f, 0.75f, 0.75f)), twice);
}

TEST(ColorAdjustment, ToneMapsBrightnessBetweenTheColours)
{
  // Dark is red and light is blue in 0x00BBGGRR, which shows the channel order.
  const struct {
    std::uint32_t source, toned;
  } cases[] = {
      {0xFF000000, 0xFFFF0000},
      {0xFFFFFFFF, 0xFF0000FF},
      {0x4000FF00, 0x405400AA},  // v = 0.67: red 255 - 170.85, blue 170.85, alpha kept
  };
  image::Bitmap bitmap(static_cast<int>(std::size(cases)), 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) bitmap.SetPixel(static_cast<int>(i), 0, cases[i].source);
  kmtutils::CColorAdjustment adjustment;
  adjustment.SetToneColors(0x0000FF, 0xFF0000);
  adjustment.Apply(bitmap);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(bitmap.GetPixel(static_cast<int>(i), 0), cases[i].toned) << std::hex << cases[i].source;
}

TEST(ColorAdjustment, TransparentKeyClearsAlphaOfExactlyThatColour)
{
  image::Bitmap bitmap(4, 1);
  bitmap.SetPixel(0, 0, 0xFF0000FF);  // blue, 0x00FF0000 as a COLORREF: the key
  bitmap.SetPixel(1, 0, 0x800000FF);  // the key with some alpha
  bitmap.SetPixel(2, 0, 0xFF0000FE);  // one step off
  bitmap.SetPixel(3, 0, 0xFFFF0000);  // red
  kmtutils::CColorAdjustment adjustment;
  adjustment.SetTransparentKey(0x00FF0000);
  adjustment.Apply(bitmap);
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0x000000FFu);
  EXPECT_EQ(bitmap.GetPixel(1, 0), 0x000000FFu);
  EXPECT_EQ(bitmap.GetPixel(2, 0), 0xFF0000FEu);
  EXPECT_EQ(bitmap.GetPixel(3, 0), 0xFFFF0000u);

  // The key is compared with the colour before the tone mapping changes it.
  image::Bitmap black(1, 1);
  black.SetPixel(0, 0, 0xFF000000);
  kmtutils::CColorAdjustment grey;
  grey.SetTransparentKey(0);
  grey.SetToneColors(0x888888, 0xFFFFFF);
  grey.Apply(black);
  EXPECT_EQ(black.GetPixel(0, 0), 0x00888888u);
}
