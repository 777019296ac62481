#pragma once
// The two small dialogs around the online login, without their windows.

#include <string>

namespace libtvonline {

// Asks for an account URL; OK only while the text names a valid account.
class IEnterAccountUrlView {
public:
  virtual ~IEnterAccountUrlView() = default;
  virtual void EnableOk(bool enable) = 0;
  virtual void EndDialog(int code) = 0;
};

class CEnterAccountUrlDlg {
public:
  explicit CEnterAccountUrlDlg(IEnterAccountUrlView& view) : view_(view) {}
  void OnInitDialog();
  void OnAccountUrlChanged(const std::wstring& text);
  void OnOk();
  void OnCancel();
  // The text as typed; the login dialog normalises it on its own OK.
  const std::wstring& GetAccountUrl() const { return account_url_; }

private:
  IEnterAccountUrlView& view_;
  std::wstring account_url_;
};

// Offers to manage the uploaded quiz (button 8) or to close; the check box remembers the choice.
class IOnlineManageView {
public:
  virtual ~IOnlineManageView() = default;
  virtual void SetRememberChecked(bool checked) = 0;
  virtual bool IsRememberChecked() = 0;
  virtual void EndDialog(int code) = 0;
};

class CTorvaneOnlineManageDlg {
public:
  static constexpr int kManageCommand = 8;

  CTorvaneOnlineManageDlg(IOnlineManageView& view, bool remember) : view_(view), remember_(remember) {}
  void OnInitDialog();
  // OK, Cancel (Esc) and button 8 keep the box's state and end with their own id.
  void OnCommand(int id);
  bool GetRememberChoice() const { return remember_; }

private:
  IOnlineManageView& view_;
  bool remember_;
};

}  // namespace libtvonline
