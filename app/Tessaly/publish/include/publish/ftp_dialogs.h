#pragma once
// The FTP accounts dialog (113), which lists the accounts and adds, edits and deletes them,
// and the FTP account dialog (111), which edits one account and can test the connection.
// Both are rules over a view; the toolkit views (publish_wx) forward their events here.

#include <array>
#include <string>
#include <vector>

#include <pyxtal_commons/auto_align_controls.h>
#include <ui/owner_window.h>

#include "publish/ftp_account_settings.h"

namespace publish {

constexpr int kFtpSettingsDialogId = 113;
// The dialog's big and small icon.
constexpr int kFtpSettingsIcon = 300;
enum FtpSettingsControl : int {
  kFtpDeleteButton = 121,
  kFtpEditButton = 122,
  kFtpAccountList = 229,
  kFtpNewButton = 233,
};

constexpr int kFtpAccountDialogId = 111;
enum FtpAccountControl : int {
  kFtpHostEdit = 196,
  kFtpPasswordEdit = 200,
  kFtpUserEdit = 205,
  kFtpPortEdit = 207,
  kFtpFolderEdit = 209,
  kFtpTestButton = 1013,
};

// The agent name of the connection test's internet session.
constexpr wchar_t kFtpTestAgent[] = L"TorvaneFtpTest";

// "Delete" keeps its left edge, "Edit…" and "New…" follow it; "Cancel" keeps its right edge
// and "OK" stands left of it.
inline constexpr std::array<pyxtal_commons::AlignRule, 5> kFtpSettingsAlignRules = {{
    {kFtpDeleteButton, 0, pyxtal_commons::kAlignLeft},
    {kFtpEditButton, kFtpDeleteButton, pyxtal_commons::kAlignLeft},
    {kFtpNewButton, kFtpEditButton, pyxtal_commons::kAlignLeft},
    {2, 0, pyxtal_commons::kAlignRight},
    {1, 2, pyxtal_commons::kAlignLeft},
}};

// How a control of the resizable list dialog follows the dialog's size: its left and top
// edges move with the growth when set, its size grows with it when set.
struct ResizeRule {
  int control;
  bool moveX, moveY, growX, growY;
};
// The list grows both ways; "OK" and "Cancel" move right and down; the other buttons down.
inline constexpr std::array<ResizeRule, 6> kFtpSettingsResizeRules = {{
    {kFtpAccountList, false, false, true, true},
    {1, true, true, false, false},
    {2, true, true, false, false},
    {kFtpDeleteButton, false, true, false, false},
    {kFtpEditButton, false, true, false, false},
    {kFtpNewButton, false, true, false, false},
}};

// The control's rectangle when the dialog has grown by (dx, dy) from its first layout.
customcontrols::Rect ResizeControl(const customcontrols::Rect& initial, const ResizeRule& rule, int dx, int dy);

class IFtpSettingsView : public pyxtal_commons::CAutoAlignControls {
public:
  virtual ~IFtpSettingsView() = default;
  virtual ui::HWND GetWindow() = 0;
  virtual void CentreOnDesktop() = 0;
  virtual void ShowProgramIcon(int resource) = 0;
  virtual void SetListEntries(const std::vector<std::wstring>& entries) = 0;
  // -1 selects nothing.
  virtual void SelectListEntry(int index) = 0;
  virtual void EnableControl(int id, bool enable) = 0;
  virtual void EndDialog(int code) = 0;
};

class CFtpSettingsDialog {
public:
  // The list is the caller's (borrowed): the dialog edits it in place.
  CFtpSettingsDialog(FtpAccounts& accounts, int selected);

  // Runs the dialog modally through the installed views: IDOK, with the chosen account first
  // in the list, or IDCANCEL (also when no views are installed).
  int DoModal(ui::HWND parent);

  void Attach(IFtpSettingsView* view) { view_ = view; }
  void Detach() { view_ = nullptr; }
  // After the view's controls are made and translated.
  void OnInitDialog();
  void OnSelectionChanged(int index) { selected_ = index; }
  // "Delete", "Edit…", "New…", OK and Cancel.
  void OnCommand(int id);
  // A double click on a list entry, or on the dialog where the (disabled) list is.
  void OnListDoubleClick() { OnCommand(1); }
  void OnDialogDoubleClickOverList() { End(1); }

  int GetSelectedIndex() const { return selected_; }
  const FtpAccounts& GetAccounts() const { return accounts_; }

private:
  void FillList();
  bool HasSelection() const;
  void New();
  void Edit();
  void Delete();
  void Ok();
  void End(int code);

  FtpAccounts& accounts_;
  int selected_;
  IFtpSettingsView* view_ = nullptr;
};

class IFtpAccountView {
public:
  virtual ~IFtpAccountView() = default;
  virtual ui::HWND GetWindow() = 0;
  virtual void CentreOnDesktop() = 0;
  virtual std::wstring GetControlText(int id) = 0;
  // False when the edit did not take the text.
  virtual bool SetControlText(int id, const std::wstring& text) = 0;
  virtual void FocusControl(int id) = 0;
  virtual void EndDialog(int code) = 0;
};

class CFtpAccountDlg {
public:
  explicit CFtpAccountDlg(FtpAccountPtr account);

  // IDOK with the account holding the new values, or IDCANCEL with it untouched (also when
  // no views are installed).
  int DoModal(ui::HWND parent);

  void Attach(IFtpAccountView* view) { view_ = view; }
  void Detach() { view_ = nullptr; }
  void OnInitDialog();
  // The host or folder edit lost the focus: an FTP address typed there is spread over the
  // five edits.
  void OnEditLostFocus(int id);
  // OK, Cancel and "Test".
  void OnCommand(int id);

  const FtpAccountPtr& GetAccount() const { return account_; }

private:
  // Reads the edits; false, after a beep, when the port is no number from 1 to 65535.
  bool ReadEdits();
  void WriteEdits();
  void Ok();
  void Test();
  void End(int code);

  FtpAccountPtr account_;
  std::wstring host_, folder_, user_, password_;
  std::int32_t port_;
  IFtpAccountView* view_ = nullptr;
};

// The port edit's text as a port: decimal digits only, 1 to 65535.
bool ParseFtpPort(const std::wstring& text, std::int32_t& port);

}  // namespace publish
