#pragma once
// The four built-in compression presets of the publish dialog. Each is named by the
// translation of its key; the author's own presets are listed before them.

#include <array>
#include <string_view>

struct PublishPreset {
  int imageQuality;          // JPEG quality in percent
  int audioBitrate;          // kbit/s, a value of the audio table
  int videoBitrate;          // kbit/s, a value of the video table
  int imageCompressionType;  // 0 PNG only, 1 JPEG only, 2 smart
  std::wstring_view nameKey;
};

// In the order the dialog lists them. "QUAILITY" is spelled so in the key.
inline constexpr std::array<PublishPreset, 4> kPublishPresets = {{
    {80, 48, 200, 1, L"IDC_PUBLISH_FOR_WEB_LOW_SPEED"},
    {90, 96, 600, 2, L"IDC_PUBLISH_FOR_WEB_HIGH_SPEED"},
    {95, 128, 800, 2, L"IDC_PUBLISH_FOR_LAN"},
    {100, 192, 1000, 0, L"IDC_PUBLISH_FOR_CD_HIGH_QUAILITY"},
}};
