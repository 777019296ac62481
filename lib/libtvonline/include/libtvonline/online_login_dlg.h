#pragma once
// The base of the online login dialog without its window: the e-mail, the password, the
// save-password box and the two links. The view forwards the dialog's events here and shows
// what this decides; controls are named by their dialog ids.

#include <memory>
#include <string>

#include <customcontrols/hyperlink.h>
#include <ui/owner_window.h>

#include "libtvonline/online_login_dlg_controller.h"

namespace libtvonline {

// Controls of the login dialog.
constexpr int kEmailEdit = 793;
constexpr int kPasswordEdit = 794;
constexpr int kSavePasswordCheck = 795;
constexpr int kSignUpLink = 796;
constexpr int kRetrievePasswordLink = 797;
// The program icon the dialog shows.
constexpr int kProgramIcon = 128;

class IOnlineLoginView {
public:
  virtual ~IOnlineLoginView() = default;
  // The dialog itself: the owner of the boxes it shows.
  virtual ui::HWND GetWindow() = 0;
  // Null when the dialog has no such control.
  virtual ui::HWND GetControl(int id) = 0;
  // Empty when the dialog has no such control.
  virtual std::wstring GetControlText(int id) = 0;
  // Changes the text without a change notification.
  virtual void SetControlText(int id, const std::wstring& text) = 0;
  virtual void EnableControl(int id, bool enable) = 0;
  virtual bool IsChecked(int id) = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  virtual void FocusControl(int id) = 0;
  virtual void CentreOnOwner() = 0;
  // The big and the small icon from the icon resource.
  virtual void ShowProgramIcon(int resource) = 0;
  virtual void EndDialog(int code) = 0;
};

class COnlineLoginDlg {
public:
  // The retrieve-password link: a click asks the dialog instead of opening an address.
  class CCustomHyperLink : public customcontrols::CHyperLink {
  public:
    explicit CCustomHyperLink(COnlineLoginDlg* dialog) : dialog_(dialog) {}
    void OnHighlight() override {}
    void OnUnhighlight() override {}
    void OnActivate() override;

  private:
    COnlineLoginDlg* dialog_;
  };

  // The controller is borrowed for the dialog's lifetime.
  COnlineLoginDlg(IOnlineLoginDlgController& controller, IOnlineLoginView& view);
  virtual ~COnlineLoginDlg();
  COnlineLoginDlg(const COnlineLoginDlg&) = delete;
  COnlineLoginDlg& operator=(const COnlineLoginDlg&) = delete;

  // What the view forwards. The texts are translated by the time OnInitDialog runs.
  virtual void OnInitDialog();
  // IDOK, IDCANCEL and the save-password box.
  virtual void OnCommand(int id);
  // A changed edit; false when this dialog does not handle the control.
  virtual bool OnEditChange(int id);

  virtual void OnOkCommand();
  virtual void OnInitControls();
  // Hands the e-mail and the password to the controller.
  virtual void OnOK();
  // OK only with an e-mail and a password.
  virtual void UpdateOkButton();
  virtual void OnRetrievePasswordLink();
  // The sign-up link's address: the link template on the controller's host.
  virtual std::wstring GetServiceInfoUrl();

  void EnableOkButton(bool enable);
  std::wstring GetControlText(int id);
  // The template with "{HOST}" replaced by the host.
  static std::wstring FormatLinkUrl(const std::wstring& linkTemplate, const std::wstring& host);
  void OnCloseCmd(int id);

  const std::wstring& GetEmail() const { return email_; }
  const std::wstring& GetPassword() const { return password_; }
  // The links the view shows as controls 796 and 797.
  const std::shared_ptr<customcontrols::CHyperLink>& GetSignUpLink() const { return signUpLink_; }
  const std::shared_ptr<CCustomHyperLink>& GetRetrievePasswordLink() const { return retrievePasswordLink_; }

protected:
  void SetLinkTemplate(const std::wstring& linkTemplate) { linkTemplate_ = linkTemplate; }

  IOnlineLoginDlgController& controller_;
  IOnlineLoginView& view_;
  std::wstring email_;
  std::wstring password_;

private:
  std::wstring linkTemplate_;
  std::shared_ptr<CCustomHyperLink> retrievePasswordLink_;
  std::shared_ptr<customcontrols::CHyperLink> signUpLink_;
};

}  // namespace libtvonline
