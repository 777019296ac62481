#pragma once
// Text widths in a window's font, for laying out translated dialogs; over the text
// measurement seam of platform/ui. Part of the target kmtutils_ui. Without a display every
// width is 0.

#include <string>

#include <ui/owner_window.h>

namespace kmtutils {

// The pixel width of the text in the window's font.
int MeasureText(ui::HWND window, const std::wstring& text);
// The same; an empty text measures the window's own text.
int GetTextWidth(ui::HWND window, const std::wstring& text);
// The width the window needs for its text: the widest of its "/"-separated parts, plus the
// extra pixels and twice the height the client area has beyond one line of its font.
int GetTextFitWidth(ui::HWND window, int extra);

}  // namespace kmtutils
