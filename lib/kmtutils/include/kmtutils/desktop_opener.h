#pragma once
// Opening through the opener installed in platform/ui, else the desktop's (ShellOpen).
// Part of the target kmtutils_ui.

#include <string>

#include <ui/owner_window.h>

namespace kmtutils {

bool OpenWithDesktop(const std::wstring& target, ui::HWND owner);

}  // namespace kmtutils
