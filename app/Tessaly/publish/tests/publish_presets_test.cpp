/*
 * Pins the built-in publish presets to a hand-written table, so a changed number, name key or
 * position fails here.
 */
#include "publish/publish_presets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PublishPresets, TheFourBuiltInPresetsInListOrder)
{
  struct Row {
    int quality, audio, video, compression;
    std::wstring key;
  };
  const Row expected[] = {
      {80, 48, 200, 1, L"IDC_PUBLISH_FOR_WEB_LOW_SPEED"},
      {90, 96, 600, 2, L"IDC_PUBLISH_FOR_WEB_HIGH_SPEED"},
      {95, 128, 800, 2, L"IDC_PUBLISH_FOR_LAN"},
      {100, 192, 1000, 0, L"IDC_PUBLISH_FOR_CD_HIGH_QUAILITY"},
  };
  // A fatal check, because the loop indexes kPublishPresets by the size of the expected table.
  // Each later failure prints the row number, since the rows carry no other label.
  ASSERT_EQ(kPublishPresets.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const PublishPreset& preset = kPublishPresets[i];
    EXPECT_EQ(preset.imageQuality, expected[i].quality) << i;
    EXPECT_EQ(preset.audioBitrate, expected[i].audio) << i;
    EXPECT_EQ(preset.videoBitrate, expected[i].video) << i;
    EXPECT_EQ(preset.imageCompressionType, expected[i].compression) << i;
    EXPECT_EQ(preset.nameKey, expected[i].key) << i;
  }
}

}  // namespace
