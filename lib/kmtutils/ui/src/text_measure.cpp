/*
 * Works out widths for a window through the installed text metrics; without them a text counts as
 * 0 wide.
 */
#include "kmtutils/text_measure.h"

#include <algorithm>
#include <vector>

#include <ui/text_metrics.h>

#include "kmtutils/encoding.h"

namespace kmtutils {

int MeasureText(ui::HWND window, const std::wstring& text)
{
  ui::ITextMetrics* metrics = ui::GetTextMetrics();
  return metrics ? metrics->MeasureText(window, text).width : 0;
}

int GetTextWidth(ui::HWND window, const std::wstring& text)
{
  // An empty text stands for the window's own text.
  if (!text.empty())
    return MeasureText(window, text);
  ui::ITextMetrics* metrics = ui::GetTextMetrics();
  return metrics ? metrics->MeasureText(window, metrics->GetWindowText(window)).width : 0;
}

int GetTextFitWidth(ui::HWND window, int extra)
{
  ui::ITextMetrics* metrics = ui::GetTextMetrics();
  if (!metrics)
    return extra;
  // Texts such as "Yes/No" show one part at a time; the widest part decides.
  std::vector<std::wstring> parts;
  Split(metrics->GetWindowText(window), L"/", parts);
  int widest = 0;
  for (const std::wstring& part : parts)
    widest = std::max(widest, metrics->MeasureText(window, part).width);
  // The spare height is added on both sides: a client height of 20 and a font height of 14 add 12.
  // A font taller than the client area makes the result narrower.
  const int free = metrics->GetClientHeight(window) - metrics->GetFontHeight(window);
  return widest + extra + 2 * free;
}

}  // namespace kmtutils
