#pragma once
// Constant tables of the program that several of its parts read: the Flash versions the
// publish dialog offers and the element names of the per-quiz settings file.

#include <array>
#include <string_view>

// One Flash version of the publish dialog and the string key of its display text.
struct FlashVersionEntry {
  int version;
  std::wstring_view key;
};

// In the order the general page offers them.
inline constexpr std::array<FlashVersionEntry, 2> kFlashVersions = {{
    {8, L"FLASH_VERSION_8"},
    {10, L"FLASH_VERSION_10"},
}};

// The names of the per-quiz settings file ("settings.xml"), in this order: the document
// element, the publish file name, the online group with its two values, the LMS group with
// its values, then the four LMS kinds (values of "version") and the three SCORM 2004
// editions (values of "edition"). "description" is there twice, once for each group.
inline constexpr std::array<std::wstring_view, 22> kQuizSettingsNames = {
    L"settings",   L"fileNamePublish", L"online",           L"tags",          L"description", L"lms",
    L"version",    L"edition",         L"courseTitle",      L"lessonTitle",   L"description", L"keywords",
    L"courseIdentifier", L"courseCreator", L"reportStatus", L"scorm12",       L"scorm2004",   L"aicc",
    L"blackboard", L"2",               L"3",                L"4",
};
