#pragma once
// The toolkit views of the online dialogs: the login dialog (20060), the account-URL dialog
// (322) and the dialog after an upload (37020). Each lays out its controls in dialog units,
// owns the rules of its dialog, forwards its events to them and does what they answer. Run
// modally, each returns the rules' end code: IDOK (1), IDCANCEL (2) or, for the manage
// dialog, 8 for "Close window".

#include <map>
#include <memory>
#include <string>

#include <libtvonline/account_dialogs.h>
#include <libtvonline/tvo_login_dlg.h>
#include <pyxtal_commons/auto_translate_dlg.h>

namespace libtvonline {

// A dialog's controls by their dialog ids.
class CDialogControlMap {
public:
  void Add(int id, wxWindow* control) { controls_[id] = control; }
  // Null for an unknown id.
  wxWindow* Get(int id) const;

private:
  std::map<int, wxWindow*> controls_;
};

class CTVOLoginDlgView : public pyxtal_commons::CAutoTranslateDlg, public ITVOLoginView {
public:
  // The controller is borrowed; the translator too (null translates nothing).
  CTVOLoginDlgView(wxWindow* parent, IOnlineLoginDlgController& controller,
                   const pyxtal_commons::IDlgTranslator* translator);
  ~CTVOLoginDlgView() override;

  CTVOLoginDlg& GetRules() { return *rules_; }
  wxWindow* GetControlWindow(int id) const { return controls_.Get(id); }

  ui::HWND GetWindow() override;
  ui::HWND GetControl(int id) override;
  std::wstring GetControlText(int id) override;
  void SetControlText(int id, const std::wstring& text) override;
  void EnableControl(int id, bool enable) override;
  bool IsChecked(int id) override;
  void SetChecked(int id, bool checked) override;
  void FocusControl(int id) override;
  void CentreOnOwner() override;
  void ShowProgramIcon(int resource) override;
  void EndDialog(int code) override;
  bool AskAccountUrl(std::wstring& url) override;

private:
  void OnInitDialog() override;
  void OnButton(wxCommandEvent& event);
  void OnText(wxCommandEvent& event);
  void OnCheckBox(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  CDialogControlMap controls_;
  // Work posted by the service clients runs only while this view lives.
  std::shared_ptr<bool> alive_;
  std::unique_ptr<CTVOLoginDlg> rules_;
};

class CEnterAccountUrlDlgView : public pyxtal_commons::CAutoTranslateDlg, public IEnterAccountUrlView {
public:
  CEnterAccountUrlDlgView(wxWindow* parent, const pyxtal_commons::IDlgTranslator* translator);

  CEnterAccountUrlDlg& GetRules() { return rules_; }
  wxWindow* GetControlWindow(int id) const { return controls_.Get(id); }

  void EnableOk(bool enable) override;
  void EndDialog(int code) override;

private:
  void OnInitDialog() override;
  void OnButton(wxCommandEvent& event);
  void OnText(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  CDialogControlMap controls_;
  CEnterAccountUrlDlg rules_;
};

class CTorvaneOnlineManageDlgView : public pyxtal_commons::CAutoTranslateDlg, public IOnlineManageView {
public:
  CTorvaneOnlineManageDlgView(wxWindow* parent, bool remember, const pyxtal_commons::IDlgTranslator* translator);

  CTorvaneOnlineManageDlg& GetRules() { return rules_; }
  wxWindow* GetControlWindow(int id) const { return controls_.Get(id); }

  void SetRememberChecked(bool checked) override;
  bool IsRememberChecked() override;
  void EndDialog(int code) override;

protected:
  ui::HWND GetAlignedControl(int id) override;
  pyxtal_commons::Rect GetAlignedControlRect(int id) override;
  void MoveAlignedControl(int id, const pyxtal_commons::Rect& rect) override;
  int HorizontalDialogUnitsToPixels(int units) override;

private:
  void OnInitDialog() override;
  void OnButton(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  CDialogControlMap controls_;
  CTorvaneOnlineManageDlg rules_;
};

// The toolkit's window id of a dialog id: IDOK and IDCANCEL are its OK and Cancel, and ids
// from 30000 up move down into its range by 20000.
int ToWxWindowId(int id);

// Runs the dialogs modally over the parent with the program's translator.
int RunTVOLoginDlg(ui::HWND parent, IOnlineLoginDlgController& controller);
// remember: the box's state when the dialog opens, and when it ended.
int RunTorvaneOnlineManageDlg(ui::HWND parent, bool& remember);

}  // namespace libtvonline
