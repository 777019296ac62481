/*
 * Checks the helpers that build export names with tables of inputs and expected text: the unique
 * suffix, the prefix for each asset kind and the path of an exported file. The helpers are called
 * directly with fixed values, so no clock, quiz or files are involved.
 */
#include "libLumbrel/export_names.h"

#include <gtest/gtest.h>

namespace {

using libLumbrel::AssetKind;

TEST(ExportNames, SuffixJoinsDateTimeTickAndCounterWithoutLeadingZeros)
{
  struct Case {
    // The third value is the day of the week and the last the milliseconds; neither reaches the
    // suffix. Since the date is not padded, 2026125 could also be read as January 25, so a suffix
    // should not be parsed back into a date.
    kmtutils::SystemTime time;
    std::uint32_t tick;
    std::uint32_t counter;
    const wchar_t* expected;
  } const cases[] = {
      {{2026, 12, 6, 5, 9, 4, 31, 0}, 84210, 0, L"2026125_9_4_31_84210_0"},
      {{2026, 12, 6, 5, 9, 4, 31, 0}, 84210, 1, L"2026125_9_4_31_84210_1"},
      {{2027, 1, 5, 10, 0, 0, 0, 999}, 0, 12, L"2027110_0_0_0_0_12"},
      {{2026, 10, 0, 11, 23, 59, 9, 0}, 4294967295u, 4294967295u, L"20261011_23_59_9_4294967295_4294967295"},
  };
  for (const auto& c : cases) EXPECT_EQ(libLumbrel::MakeUniqueSuffix(c.time, c.tick, c.counter), c.expected);
}

TEST(ExportNames, PrefixesFollowTheKindValues)
{
  const std::pair<AssetKind, const wchar_t*> cases[] = {
      {AssetKind::Images, L"img_"},      {AssetKind::Fonts, L"font_"},     {AssetKind::Sounds, L"quizsnd_"},
      {AssetKind::Videos, L"quizvideo_"}, {AssetKind::Equations, L"quizeq_"}, {AssetKind::Flashes, L"flash_"},
  };
  unsigned value = 0;
  for (const auto& [kind, prefix] : cases) {
    // The table must list the kinds in the order of their values, counting from 0 without gaps.
    EXPECT_EQ(static_cast<unsigned>(kind), value++);
    EXPECT_STREQ(libLumbrel::GetExportNamePrefix(kind), prefix);
  }
  // 6 is the first value past the last kind.
  EXPECT_THROW(libLumbrel::GetExportNamePrefix(static_cast<AssetKind>(6)), std::invalid_argument);
}

// The extension is what follows the last dot after the last slash or backslash. It is kept, with
// its case, only if it is one to ten ASCII letters or digits; otherwise the path still ends in a
// dot.
TEST(ExportNames, FilePathKeepsOnlyASafeExtensionOfTheSourcesFileName)
{
  struct Case {
    const wchar_t* source;
    const wchar_t* path;
  } const cases[] = {
      {L"picture.png", L"/res/img_1.png"},
      {L"media/Clip.FLV", L"/res/img_1.FLV"},
      {L"archive.tar.gz", L"/res/img_1.gz"},
      {L"sound.mp3abcdefg", L"/res/img_1.mp3abcdefg"},  // ten characters
      {L"sound.mp3abcdefgh", L"/res/img_1."},           // eleven
      {L"noextension", L"/res/img_1."},
      {L"trailingdot.", L"/res/img_1."},
      {L"movie.v2/clip", L"/res/img_1."},
      {L"movie.v2\\clip", L"/res/img_1."},
      {L"x.p g", L"/res/img_1."},
      {L"x.p-g", L"/res/img_1."},
      {L"x.\u00E9t\u00E9", L"/res/img_1."},
      {L"x./../../etc", L"/res/img_1."},
      {L"x..", L"/res/img_1."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(libLumbrel::MakeAssetFilePath(L"/res", L"img_1", c.source), c.path) << c.source;
    // A folder that already ends in a slash gives the same path, without a double slash.
    EXPECT_EQ(libLumbrel::MakeAssetFilePath(L"/res/", L"img_1", c.source), c.path) << c.source;
  }
}

}  // namespace
