/*
 * Lets the user pick how often updates are looked for. The list of choices and the starting choice
 * have to be set before the dialog opens, and only saving passes the pick on to the controller.
 */
#include "libupdate/preferences_dlg.h"

#include "libupdate/update_dlg_controller.h"

namespace libupdate {

CPreferencesDlg::CPreferencesDlg(IUpdateDlgController* controller, const pyxtal_commons::IDlgTranslator* translator,
                                 std::optional<kmtutils::ResourceName> icon)
    : controller_(controller), translator_(translator), icon_(std::move(icon))
{
}

void CPreferencesDlg::OnInitDialog()
{
  // Saving without touching the list hands back the starting choice.
  currentChoice_ = initialChoice_;
  if (view_ == nullptr) return;
  view_->SetChoices(choices_);
  view_->SelectChoice(initialChoice_);
  // The label is as wide as its translated text, and the combo box keeps its width beside it.
  customcontrols::Rect label = view_->GetControlRect(kPreferencesLabel);
  label.right = label.left + view_->GetTextWidth(kPreferencesLabel, view_->GetControlText(kPreferencesLabel));
  view_->MoveControl(kPreferencesLabel, label);
  const customcontrols::Rect combo = view_->GetControlRect(kPreferencesInterval);
  const int left = label.right + kPreferencesLabelGap;
  view_->MoveControl(kPreferencesInterval, customcontrols::Rect{left, combo.top, left + combo.Width(), combo.bottom});
}

void CPreferencesDlg::OnSave()
{
  // The controller takes the choice before the view ends the dialog.
  controller_->OnIntervalSelected(currentChoice_);
  if (view_ != nullptr) view_->EndDialog(1);
}

void CPreferencesDlg::OnCancel()
{
  // The controller is told nothing, so the interval stays as it was.
  if (view_ != nullptr) view_->EndDialog(2);
}

}  // namespace libupdate
