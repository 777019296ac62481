/*
 * Shows the options dialog and carries its one check box to and from
 * CPropertiesDialog::checkState. DoModal builds the view on the stack and lends it that field by
 * reference; the view fills the box from it on opening and writes each click straight back. The
 * buttons therefore decide only the returned code, and a caller must look at that code before
 * using the state.
 */
#include "shell/properties_dialog.h"

#include <wx/button.h>
#include <wx/settings.h>

#include <ui/wx_window.h>
#include <win32/constants.h>

CPropertiesDialog::CPropertiesDialog(const pyxtal_commons::IDlgTranslator* translator) : translator_(translator) {}

int CPropertiesDialog::DoModal(ui::HWND owner)
{
  CPropertiesDialogView view(ui::ToWindow(owner), checkState, translator_);
  return view.ShowModal();
}

CPropertiesDialogView::CPropertiesDialogView(wxWindow* parent, int& checkState,
                                             const pyxtal_commons::IDlgTranslator* translator)
    : CAutoTranslateDlg(parent, CPropertiesDialog::kDialogId, "IDS_QUIZ_PROPERTIES_TITLE", translator),
      checkState_(checkState)
{
  // Set before any conversion below, because dialog units are measured from the window's current
  // font.
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  const auto at = [&](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  const auto size = [&](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  auto* ok = new wxButton(this, wxID_OK, "OK", at(136, 52), size(50, 14));
  new wxButton(this, wxID_CANCEL, "Cancel", at(193, 52), size(50, 14));
  box_ = new wxCheckBox(this, CPropertiesDialog::kMakeBackupsId, "IDS_QUIZ_PROPERTIES_MAKE_BACKUPS", at(9, 8),
                        size(236, 10));
  ok->SetDefault();
  wxDialog::SetClientSize(size(252, 75));
  Bind(wxEVT_BUTTON, &CPropertiesDialogView::OnButton, this);
  Bind(wxEVT_CHECKBOX, &CPropertiesDialogView::OnCheckBox, this);
  Bind(wxEVT_CLOSE_WINDOW, &CPropertiesDialogView::OnClose, this);
}

void CPropertiesDialogView::OnInitDialog()
{
  // Only the value 1 ticks the box; any other number shows it clear.
  box_->SetValue(checkState_ == CPropertiesDialog::kBstChecked);
  CentreOnParent();
}

void CPropertiesDialogView::OnButton(wxCommandEvent& event)
{
  if (event.GetId() == wxID_OK)
    EndModal(win32::IDOK);
  else if (event.GetId() == wxID_CANCEL)
    EndModal(win32::IDCANCEL);
  else
    event.Skip();
}

void CPropertiesDialogView::OnCheckBox(wxCommandEvent& event)
{
  // Events of other check boxes are passed on, so they cannot overwrite the state.
  if (event.GetId() != CPropertiesDialog::kMakeBackupsId) return event.Skip();
  checkState_ = box_->GetValue() ? CPropertiesDialog::kBstChecked : CPropertiesDialog::kBstUnchecked;
}

// The close box cancels, as the system's dialog does.
void CPropertiesDialogView::OnClose(wxCloseEvent&) { EndModal(win32::IDCANCEL); }
