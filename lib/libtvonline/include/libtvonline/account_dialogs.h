#pragma once
// The two small dialogs around the online login, without their windows.

#include <array>
#include <string>

#include <pyxtal_commons/auto_align_controls.h>

namespace libtvonline {

constexpr int kEnterAccountUrlTemplate = 322;
constexpr int kEnterAccountUrlEdit = 323;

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

constexpr int kManageTemplate = 37020;
constexpr int kManageRememberCheck = 37021;
constexpr int kManageCloseButton = 8;

// "Close window" keeps its right edge; "Manage uploaded quiz" (OK) sits left of it.
inline constexpr std::array<pyxtal_commons::AlignRule, 2> kManageAlignRules = {{
    {kManageCloseButton, 0, pyxtal_commons::kAlignRight},
    {1, kManageCloseButton, pyxtal_commons::kAlignLeft},
}};

// Offers to manage the uploaded quiz (OK) or to close the window (button 8); the check box
// remembers the choice. The view fits the two buttons to their texts.
class IOnlineManageView : public pyxtal_commons::CAutoAlignControls {
public:
  virtual ~IOnlineManageView() = default;
  virtual void SetRememberChecked(bool checked) = 0;
  virtual bool IsRememberChecked() = 0;
  virtual void EndDialog(int code) = 0;
};

class CTorvaneOnlineManageDlg {
public:
  static constexpr int kManageCommand = kManageCloseButton;

  CTorvaneOnlineManageDlg(IOnlineManageView& view, bool remember) : view_(view), remember_(remember) {}
  // Fits the buttons and sets the box; the texts are translated by then.
  void OnInitDialog();
  // OK, Cancel (Esc) and button 8 keep the box's state and end with their own id.
  void OnCommand(int id);
  bool GetRememberChoice() const { return remember_; }

private:
  IOnlineManageView& view_;
  bool remember_;
};

}  // namespace libtvonline
