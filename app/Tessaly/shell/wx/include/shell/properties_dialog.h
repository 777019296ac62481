#pragma once
// The options dialog (template 400): one check box for making backup copies of quiz files.
// The caller sets the check state, runs the dialog and stores the state only after OK; the
// dialog reads and writes no setting itself.

#include <wx/checkbox.h>

#include <pyxtal_commons/auto_translate_dlg.h>
#include <ui/owner_window.h>

class CPropertiesDialog {
public:
  static constexpr int kDialogId = 400;
  static constexpr int kMakeBackupsId = 401;
  static constexpr int kBstUnchecked = 0;
  static constexpr int kBstChecked = 1;

  // The dialog is made when it runs; the translator is borrowed (none keeps the keys).
  explicit CPropertiesDialog(const pyxtal_commons::IDlgTranslator* translator);

  // Runs the dialog over the owner; IDOK or IDCANCEL.
  int DoModal(ui::HWND owner);

  // A button check state: BST_UNCHECKED (0) or BST_CHECKED (1). After Cancel it holds what
  // the box showed last.
  int checkState = kBstChecked;

private:
  const pyxtal_commons::IDlgTranslator* translator_;
};

// The window while it runs: template 400 with the keys as texts.
class CPropertiesDialogView : public pyxtal_commons::CAutoTranslateDlg {
public:
  CPropertiesDialogView(wxWindow* parent, int& checkState, const pyxtal_commons::IDlgTranslator* translator);
  wxCheckBox* GetCheckBox() const { return box_; }

private:
  void OnInitDialog() override;
  void OnButton(wxCommandEvent& event);
  void OnCheckBox(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  int& checkState_;
  wxCheckBox* box_ = nullptr;
};
