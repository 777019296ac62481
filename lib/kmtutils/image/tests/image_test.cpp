/*
 * Checks image loading from program resources, greying and encoder lookup against tables of inputs
 * and expected results. The loading cases read resources of the running program, so the ids and
 * types in the table must match what is linked into it. The other two tests need no resources.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kmtutils/image.h"

TEST(LoadBitmapFromResource, DecodesPngResourcesAndGivesNullOtherwise)
{
  // Id 950 appears under two types: it loads as RT_RCDATA but not as "PNG", so the type must match
  // as well as the id.
  const struct {
    const char* name;
    int id;
    kmtutils::ResourceName type;
    bool found;
  } cases[] = {
      {"png in US English", 950, kmtutils::RT_RCDATA, true},
      {"png language-neutral of another type", 954, L"PNG", true},
      {"not an image", 951, kmtutils::RT_RCDATA, false},
      {"empty resource", 952, kmtutils::RT_RCDATA, false},
      {"only in German", 953, kmtutils::RT_RCDATA, false},
      {"missing id", 999, kmtutils::RT_RCDATA, false},
      {"other type", 950, L"PNG", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bitmap =
        kmtutils::LoadBitmapFromResource(static_cast<std::uint16_t>(c.id), kmtutils::GetProgramModule(), c.type);
    // A mismatch ends the whole test, so later cases do not run; past the next check the bitmap is
    // non-null.
    ASSERT_EQ(bitmap != nullptr, c.found);
    if (!bitmap) continue;
    ASSERT_EQ(bitmap->width(), 2);
    ASSERT_EQ(bitmap->height(), 2);
    // Pixels are 0xAARRGGBB, addressed as column, row. The half-transparent red keeps its full
    // 0xFF, so colours are not premultiplied by alpha.
    EXPECT_EQ(bitmap->GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(bitmap->GetPixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap->GetPixel(0, 1), 0x80FF0000u);
    EXPECT_EQ(bitmap->GetPixel(1, 1), 0x00000000u);
  }
}

TEST(CreateGrayedBitmap, MapsColoursToGreysAndKeepsAlpha)
{
  const struct {
    std::uint32_t source, grey;
  } cases[] = {
      {0xFF000000, 0xFF888888},  // black becomes the dark tone
      {0xFFFFFFFF, 0xFFFFFFFF},  // white stays white
      {0x00000000, 0x00888888},  // transparent stays transparent
      {0x80FF0000, 0x80A8A8A8},  // red: 0x88 + 0.27 x 0x77, alpha kept
      {0xFF00FF00, 0xFFD7D7D7},  // green: 0x88 + 0.67 x 0x77
      {0xFF0000FF, 0xFF8F8F8F},  // blue: 0x88 + 0.06 x 0x77
  };
  // One row with a column per case, so a single call greys them all.
  auto source = std::make_shared<image::Bitmap>(static_cast<int>(std::size(cases)), 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) source->SetPixel(static_cast<int>(i), 0, cases[i].source);
  // Copies the bitmap, not the pointer, which would only compare the object with itself.
  const auto before = *source;
  const auto grey = kmtutils::CreateGrayedBitmap(source);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(*source, before);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(grey->GetPixel(static_cast<int>(i), 0), cases[i].grey) << std::hex << cases[i].source;
  }
  EXPECT_EQ(kmtutils::CreateGrayedBitmap(nullptr), nullptr);
}

TEST(FindImageEncoder, MatchesTheMimeTypeExactly)
{
  const struct {
    const wchar_t* mime;
    int index;
  } cases[] = {{L"image/jpeg", 0}, {L"image/png", 1}, {L"IMAGE/PNG", -1}, {L"image/gif", -1}, {L"", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.mime)));
    // Starts zeroed so that a miss which writes an id shows up below.
    kmtutils::CLSID clsid{};
    EXPECT_EQ(kmtutils::FindImageEncoder(c.mime, &clsid), c.index);
    if (c.index >= 0) {
      EXPECT_EQ(clsid, image::GetImageEncoders()[static_cast<std::size_t>(c.index)].clsid);
    } else {
      EXPECT_EQ(clsid, kmtutils::CLSID{});
    }
  }
}
