#pragma once
// Measuring text in a window's font, for laying out translated dialogs.

#include <string>

#include "ui/installed.h"
#include "ui/owner_window.h"

namespace ui {

struct TextExtent {
  int width = 0;
  int height = 0;
  bool operator==(const TextExtent&) const = default;
};

class ITextMetrics {
public:
  virtual ~ITextMetrics() = default;
  // The extent of one line of text in the window's font.
  virtual TextExtent MeasureText(HWND window, const std::wstring& text) = 0;
  // The height of a line of the window's font (ascent plus descent).
  virtual int GetFontHeight(HWND window) = 0;
  virtual std::wstring GetWindowText(HWND window) = 0;
  virtual int GetClientHeight(HWND window) = 0;
};

ITextMetrics* Install(ITextMetrics* metrics);
ITextMetrics* GetTextMetrics();

}  // namespace ui
