/*
 * Answers questions about a window's text and size by asking the wxWindow behind the handle. Each
 * method resolves the handle through ToWindow first and gives an empty or zero result when there
 * is no window.
 */
#include <wx/dcclient.h>

#include "ui/wx_ui.h"
#include "ui/wx_window.h"

namespace ui {

TextExtent CWxTextMetrics::MeasureText(HWND window, const std::wstring& text)
{
  wxWindow* target = ToWindow(window);
  if (!target)
    return {};
  const wxSize size = target->GetTextExtent(ToWx(text));
  return {size.x, size.y};
}

int CWxTextMetrics::GetFontHeight(HWND window)
{
  wxWindow* target = ToWindow(window);
  if (!target)
    return 0;
  wxClientDC dc(target);
  // Set explicitly, so the height belongs to the window's own font whatever font the DC starts
  // with.
  dc.SetFont(target->GetFont());
  return dc.GetCharHeight();
}

std::wstring CWxTextMetrics::GetWindowText(HWND window)
{
  wxWindow* target = ToWindow(window);
  return target ? FromWx(target->GetLabel()) : std::wstring();
}

int CWxTextMetrics::GetClientHeight(HWND window)
{
  wxWindow* target = ToWindow(window);
  return target ? target->GetClientSize().y : 0;
}

}  // namespace ui
