#include "customcontrols/filtered_edit_view.h"

#include <ui/wx_window.h>

namespace customcontrols {

CFilteredEditView::CFilteredEditView(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                     const wxSize& size)
    : wxTextCtrl(parent, id, value, pos, size)
{
  Bind(wxEVT_CHAR, &CFilteredEditView::OnChar, this);
  Bind(wxEVT_TEXT_PASTE, &CFilteredEditView::OnPaste, this);
}

void CFilteredEditView::ReplaceSelection(const std::wstring& text) { WriteText(ui::ToWx(text)); }

ui::HWND CFilteredEditView::GetWindow() const { return ui::ToHwnd(const_cast<CFilteredEditView*>(this)); }

void CFilteredEditView::OnChar(wxKeyEvent& event)
{
  const wxChar ch = event.GetUnicodeKey();
  // Keys without a character (arrows, function keys) are never filtered.
  if (ch == WXK_NONE || filter_.OnChar(static_cast<wchar_t>(ch)))
    event.Skip();
}

void CFilteredEditView::OnPaste(wxClipboardTextEvent&)
{
  // Not skipped: the field's own paste would bring the forbidden characters in.
  filter_.OnPaste(*this);
}

}  // namespace customcontrols
