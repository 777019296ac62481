#pragma once
// A fixed-pitch font for tests: every character is the same width, every line the same height.

#include <map>

#include "ui/text_metrics.h"

namespace ui {

class CFakeTextMetrics : public ITextMetrics {
public:
  CFakeTextMetrics(int charWidth, int lineHeight) : charWidth_(charWidth), lineHeight_(lineHeight) {}

  struct Window {
    std::wstring text;
    int client_height = 0;
  };
  void SetWindow(HWND window, Window state) { windows_[window] = std::move(state); }

  TextExtent MeasureText(HWND window, const std::wstring& text) override;
  int GetFontHeight(HWND window) override;
  std::wstring GetWindowText(HWND window) override;
  int GetClientHeight(HWND window) override;

private:
  int charWidth_;
  int lineHeight_;
  std::map<HWND, Window> windows_;
};

}  // namespace ui
