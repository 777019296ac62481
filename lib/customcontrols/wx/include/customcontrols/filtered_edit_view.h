#pragma once
// The toolkit view of the filtered edit: a text field that drops forbidden typed characters
// and pastes the clipboard's text without them.

#include <wx/textctrl.h>

#include "customcontrols/filtered_edit.h"

namespace customcontrols {

class CFilteredEditView : public wxTextCtrl, public ITextField {
public:
  CFilteredEditView(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  void SetForbiddenChars(const std::wstring& chars) { filter_.SetForbiddenChars(chars); }
  CFilteredEdit& Filter() { return filter_; }

  void ReplaceSelection(const std::wstring& text) override;
  ui::HWND GetWindow() const override;

private:
  void OnChar(wxKeyEvent& event);
  void OnPaste(wxClipboardTextEvent& event);
  CFilteredEdit filter_;
};

}  // namespace customcontrols
