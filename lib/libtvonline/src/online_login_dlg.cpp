/*
 * Runs the common part of a login dialog: it loads the saved login into the controls, follows
 * edits, and writes the values back to the controller when the dialog is accepted. The members
 * email_ and password_ mirror the edit fields, and the OK button depends on them rather than on
 * the controls. Several steps, such as OnInitControls, UpdateOkButton and OnOkCommand, have
 * extended versions in CTVOLoginDlg.
 */
#include "libtvonline/online_login_dlg.h"

#include <kmtutils/desktop_opener.h>
#include <kmtutils/placeholders.h>
#include <win32/constants.h>

namespace libtvonline {

void COnlineLoginDlg::CCustomHyperLink::OnActivate()
{
  // Only the link the dialog holds as its password link is redirected; another link of this class
  // opens its address as usual.
  if (dialog_ != nullptr && dialog_->retrievePasswordLink_.get() == this)
    dialog_->OnRetrievePasswordLink();
  else
    CHyperLink::OnActivate();
}

COnlineLoginDlg::COnlineLoginDlg(IOnlineLoginDlgController& controller, IOnlineLoginView& view)
    : controller_(controller),
      view_(view),
      retrievePasswordLink_(std::make_shared<CCustomHyperLink>(this)),
      signUpLink_(std::make_shared<customcontrols::CHyperLink>())
{
}

COnlineLoginDlg::~COnlineLoginDlg() = default;

void COnlineLoginDlg::OnInitDialog()
{
  view_.CentreOnOwner();
  view_.ShowProgramIcon(kProgramIcon);
  // Has to come before UpdateOkButton, which judges the values loaded here.
  OnInitControls();
  UpdateOkButton();
}

void COnlineLoginDlg::OnCommand(int id)
{
  if (id == win32::IDOK)
    OnOkCommand();
  else if (id == win32::IDCANCEL)
    OnCloseCmd(id);
  else if (id == kSavePasswordCheck)
    // Kept at once: the choice stays even when the dialog is cancelled.
    controller_.SetSavePassword(view_.IsChecked(kSavePasswordCheck));
}

// Returns false for a control it does not know, which lets a derived dialog handle its own fields
// after calling this.
bool COnlineLoginDlg::OnEditChange(int id)
{
  if (id == kEmailEdit)
    email_ = GetControlText(kEmailEdit);
  else if (id == kPasswordEdit)
    password_ = GetControlText(kPasswordEdit);
  else
    return false;
  UpdateOkButton();
  return true;
}

void COnlineLoginDlg::OnOkCommand()
{
  OnOK();
  view_.EndDialog(win32::IDOK);
}

void COnlineLoginDlg::OnInitControls()
{
  email_ = controller_.GetLogin();
  view_.SetControlText(kEmailEdit, email_);
  password_ = controller_.GetPassword();
  view_.SetControlText(kPasswordEdit, password_);
  // With a saved email but no password, typing starts at the password; in the other cases it
  // starts at the email.
  view_.FocusControl(!email_.empty() && password_.empty() ? kPasswordEdit : kEmailEdit);
  signUpLink_->Attach(view_.GetControl(kSignUpLink), GetServiceInfoUrl());
  // A click here ends in OnRetrievePasswordLink by way of CCustomHyperLink::OnActivate, not in
  // opening the address given to Attach.
  retrievePasswordLink_->Attach(view_.GetControl(kRetrievePasswordLink), L"");
  view_.SetChecked(kSavePasswordCheck, controller_.GetSavePassword());
}

void COnlineLoginDlg::OnOK()
{
  controller_.SetLogin(email_);
  controller_.SetPassword(password_);
}

void COnlineLoginDlg::UpdateOkButton() { EnableOkButton(!email_.empty() && !password_.empty()); }

void COnlineLoginDlg::OnRetrievePasswordLink()
{
  // The service is reached over https only.
  kmtutils::OpenWithDesktop(FormatLinkUrl(L"https://{HOST}/retrieve_password", controller_.GetHost()), nullptr);
}

std::wstring COnlineLoginDlg::GetServiceInfoUrl() { return FormatLinkUrl(linkTemplate_, controller_.GetHost()); }

void COnlineLoginDlg::EnableOkButton(bool enable) { view_.EnableControl(win32::IDOK, enable); }

std::wstring COnlineLoginDlg::GetControlText(int id) { return view_.GetControlText(id); }

std::wstring COnlineLoginDlg::FormatLinkUrl(const std::wstring& linkTemplate, const std::wstring& host)
{
  std::wstring url = linkTemplate;
  return kmtutils::ReplacePlaceholders(url, {{L"{HOST}", host}});
}

void COnlineLoginDlg::OnCloseCmd(int id) { view_.EndDialog(id); }

}  // namespace libtvonline
