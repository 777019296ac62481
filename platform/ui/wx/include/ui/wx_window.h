#pragma once
// The system's window handles are the toolkit's window pointers.

#include <wx/string.h>
#include <wx/window.h>

#include <string>

#include "ui/owner_window.h"

namespace ui {

inline HWND ToHwnd(wxWindow* window) { return reinterpret_cast<HWND>(window); }
inline wxWindow* ToWindow(HWND window) { return reinterpret_cast<wxWindow*>(window); }

inline wxString ToWx(const std::wstring& text) { return wxString(text.c_str(), text.size()); }
inline std::wstring FromWx(const wxString& text) { return text.ToStdWstring(); }

}  // namespace ui
