/*
 * Answers every measurement from stored numbers: a character width, a line height and a table of
 * windows. Three letters measure three character widths, whatever the letters; a window missing
 * from the table reads as empty text and height 0.
 */
#include "ui/fake_text_metrics.h"

namespace ui {

TextExtent CFakeTextMetrics::MeasureText(HWND, const std::wstring& text)
{
  return {static_cast<int>(text.size()) * charWidth_, lineHeight_};
}

int CFakeTextMetrics::GetFontHeight(HWND) { return lineHeight_; }

std::wstring CFakeTextMetrics::GetWindowText(HWND window)
{
  const auto it = windows_.find(window);
  return it == windows_.end() ? std::wstring() : it->second.text;
}

int CFakeTextMetrics::GetClientHeight(HWND window)
{
  const auto it = windows_.find(window);
  return it == windows_.end() ? 0 : it->second.client_height;
}

}  // namespace ui
