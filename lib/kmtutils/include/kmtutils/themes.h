#pragma once
// The answers of the visual-style test and of the themed-drawing calls: this platform has no
// theme engine, so they answer as a system with visual styles off.

#include <string>

#include <win32/constants.h>

namespace kmtutils {

// The platform is newer than the oldest one the system supports, but it has no visual styles.
bool IsWindowsXPOrLater();
bool IsThemeActive();

// Themed drawing as on a system with visual styles off: no theme opens, so callers take
// their plain drawing path; the drawing calls fail for want of a theme.
using HTHEME = void*;
HTHEME OpenThemeData(const void* window, const std::wstring& class_list);
win32::HRESULT CloseThemeData(HTHEME theme);
win32::HRESULT DrawThemeParentBackground(const void* window, const void* dc, const void* rect);
win32::HRESULT DrawThemeBackground(HTHEME theme, const void* dc, int part, int state, const void* rect,
                                   const void* clip);

}  // namespace kmtutils
