#pragma once
// The defaults of the publish settings. The settings objects start from them and the registry
// reads fall back to them, so a first run and a missing value agree.

#include <cstdint>

namespace publish {

// Destination kinds and web types, as stored.
enum EDestinationType : int { kDestinationWeb = 0, kDestinationOnline = 1, kDestinationLms = 2, kDestinationWord = 3 };
enum EWebType : int { kWebLocalFolder = 0, kWebFtp = 1, kWebMail = 2 };

inline constexpr int kDefaultDestinationType = kDestinationWeb;
inline constexpr int kDefaultWebType = kWebLocalFolder;
inline constexpr bool kDefaultGenerateHtmlFile = true;
inline constexpr bool kDefaultGenerateXHtmlFile = false;
inline constexpr bool kDefaultGenerateExeFile = false;
inline constexpr bool kDefaultZipFiles = false;
inline constexpr int kDefaultMovieWidth = 720;
inline constexpr int kDefaultMovieHeight = 540;
inline constexpr bool kDefaultAutoSize = false;
inline constexpr int kDefaultFrameRate = 24;
// A colour as the colour dialog gives it: red in the low byte.
inline constexpr std::uint32_t kDefaultBackgroundColor = 0xFFFFFF;
inline constexpr int kDefaultFlashVersion = 10;
// SCORM 1.2, and the 3rd Edition for SCORM 2004.
inline constexpr int kDefaultLmsVersion = 0;
inline constexpr int kDefaultScormEdition = 1;

}  // namespace publish
