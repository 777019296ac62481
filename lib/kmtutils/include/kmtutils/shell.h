#pragma once
// Opening files, folders and web addresses with the desktop's associated programs, and the
// answers of the visual-style test and the themed-drawing calls, which this platform lacks.

#include <string>

#include <win32/constants.h>

namespace kmtutils {

// Hands the target to the desktop opener (the program named by TESSALY_SHELL_OPENER, else
// "xdg-open") as its one argument, without a shell, and does not wait for it. Only http,
// https and mailto addresses and absolute paths of existing files or folders are opened;
// anything else is refused. True when the opener was started. The owner window is unused.
bool ShellOpen(const std::wstring& target, const void* owner = nullptr);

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
