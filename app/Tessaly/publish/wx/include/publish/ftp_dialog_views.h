#pragma once
// The toolkit views of the FTP accounts dialog (113) and the FTP account dialog (111), and
// CWxPublishDialogViews, which runs publishing's dialogs through them. Each view lays out its
// controls in dialog units, forwards its events to the rules and does what they answer; run
// modally, each returns the rules' end code, IDOK (1) or IDCANCEL (2).

#include <map>
#include <vector>

#include <wx/listbox.h>

#include <publish/ftp_dialogs.h>
#include <publish/publish_dialog_views.h>
#include <pyxtal_commons/auto_translate_dlg.h>

namespace publish {

// The size gripper of a resizable dialog: drawn in the bottom-right corner, it resizes its
// dialog while dragged (the desktop's own border resizes it as well).
class CSizeGripView : public wxWindow {
public:
  explicit CSizeGripView(wxWindow* dialog);
  // Puts the gripper into the dialog's bottom-right corner.
  void PlaceInCorner();

private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  wxPoint start_;
  wxSize startSize_;
};

class CFtpSettingsDlgView : public pyxtal_commons::CAutoTranslateDlg, public IFtpSettingsView {
public:
  // The rules are borrowed; the translator too (null translates nothing).
  CFtpSettingsDlgView(wxWindow* parent, CFtpSettingsDialog& rules, const pyxtal_commons::IDlgTranslator* translator);
  ~CFtpSettingsDlgView() override;

  wxWindow* GetControlWindow(int id) const;
  CSizeGripView* GetSizeGrip() const { return grip_; }

  ui::HWND GetWindow() override;
  void CentreOnDesktop() override;
  void ShowProgramIcon(int resource) override;
  void SetListEntries(const std::vector<std::wstring>& entries) override;
  void SelectListEntry(int index) override;
  void EnableControl(int id, bool enable) override;
  void EndDialog(int code) override;

protected:
  ui::HWND GetAlignedControl(int id) override;
  pyxtal_commons::Rect GetAlignedControlRect(int id) override;
  void MoveAlignedControl(int id, const pyxtal_commons::Rect& rect) override;
  int HorizontalDialogUnitsToPixels(int units) override;

private:
  void OnInitDialog() override;
  void OnButton(wxCommandEvent& event);
  void OnListSelect(wxCommandEvent& event);
  void OnListDoubleClick(wxCommandEvent& event);
  void OnDialogDoubleClick(wxMouseEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  CFtpSettingsDialog& rules_;
  std::map<int, wxWindow*> controls_;
  wxListBox* list_ = nullptr;
  CSizeGripView* grip_ = nullptr;
  // The layout the dialog opened with, which resizing starts from.
  std::map<int, customcontrols::Rect> initial_;
  wxSize initialClient_;
};

class CFtpAccountDlgView : public pyxtal_commons::CAutoTranslateDlg, public IFtpAccountView {
public:
  CFtpAccountDlgView(wxWindow* parent, CFtpAccountDlg& rules, const pyxtal_commons::IDlgTranslator* translator);
  ~CFtpAccountDlgView() override;

  wxWindow* GetControlWindow(int id) const;

  ui::HWND GetWindow() override;
  void CentreOnDesktop() override;
  std::wstring GetControlText(int id) override;
  bool SetControlText(int id, const std::wstring& text) override;
  void FocusControl(int id) override;
  void EndDialog(int code) override;

private:
  void OnInitDialog() override;
  void OnButton(wxCommandEvent& event);
  void OnEditKillFocus(wxFocusEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  CFtpAccountDlg& rules_;
  std::map<int, wxWindow*> controls_;
};

// Runs publishing's dialogs over the toolkit with the program's translator.
class CWxPublishDialogViews : public IPublishDialogViews {
public:
  int RunFtpSettingsDialog(ui::HWND parent, CFtpSettingsDialog& dialog) override;
  int RunFtpAccountDlg(ui::HWND parent, CFtpAccountDlg& dialog) override;
  int RunTVOLoginDlg(ui::HWND parent, libtvonline::IOnlineLoginDlgController& controller) override;
  int RunSavePresetDlg(ui::HWND parent, CSavePresetDlg& dialog) override;
  int RunPublishDlg(ui::HWND parent, IPublishController& controller, bool freeEdition) override;
  int RunTorvaneOnlineManageDlg(ui::HWND parent, bool& remember) override;
  int RunProgressDlg(ui::HWND parent, CProgressDlg& dialog) override;
  int RunWarningIncorrectQuestionsDialog(ui::HWND parent, CWarningIncorrectQuestionsDialog& dialog) override;
};

// Installs CWxPublishDialogViews for its lifetime (the program, on its UI thread).
class CWxPublishDialogViewsInstaller {
public:
  CWxPublishDialogViewsInstaller() : previous_(SetPublishDialogViews(&views_)) {}
  ~CWxPublishDialogViewsInstaller() { SetPublishDialogViews(previous_); }
  CWxPublishDialogViewsInstaller(const CWxPublishDialogViewsInstaller&) = delete;
  CWxPublishDialogViewsInstaller& operator=(const CWxPublishDialogViewsInstaller&) = delete;

private:
  CWxPublishDialogViews views_;
  IPublishDialogViews* previous_;
};

}  // namespace publish
