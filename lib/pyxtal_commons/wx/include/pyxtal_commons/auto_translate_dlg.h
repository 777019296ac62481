#pragma once
// The translating dialog base over the toolkit's dialog. A dialog view derives from
// CAutoTranslateDlg, creates its controls in its constructor with their English texts and
// does its own set-up in OnInitDialog: by then the caption and every control text, children
// of children included, carry their translations. Whenever the application is activated or
// deactivated the dialog takes the keyboard focus.

#include <wx/dialog.h>

#include "pyxtal_commons/dlg_translator.h"

namespace pyxtal_commons {

// Translates the window's text (a top-level window's title, another window's label) and
// those of all its children, as TranslateDialog of dlg_translator.h does.
void TranslateDialog(const IDlgTranslator* translator, wxWindow* window);

class CAutoTranslateDlg : public wxDialog, public CAutoTranslateDlgCommon, public CAlwaysActivatedWindow {
public:
  CAutoTranslateDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const IDlgTranslator* translator,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxCAPTION | wxSYSTEM_MENU);

protected:
  void FocusDialog() override;

private:
  void OnInitDialogEvent(wxInitDialogEvent& event);
  void OnActivate(wxActivateEvent& event);

  bool initialised_ = false;
};

}  // namespace pyxtal_commons
