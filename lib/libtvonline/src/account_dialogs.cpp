/*
 * Drives two small account dialogs through their views. In the first, OK is available only while
 * the typed text normalises to a valid account URL.
 */
#include "libtvonline/account_dialogs.h"

#include <win32/constants.h>

#include "libtvonline/account_url.h"

namespace libtvonline {

void CEnterAccountUrlDlg::OnInitDialog()
{
  view_.EnableOk(false);
}

void CEnterAccountUrlDlg::OnAccountUrlChanged(const std::wstring& text)
{
  // Kept as typed; only the check below sees the normalised form.
  account_url_ = text;
  view_.EnableOk(IsValidAccountUrl(NormalizeAccountUrl(text)));
}

void CEnterAccountUrlDlg::OnOk()
{
  view_.EndDialog(win32::IDOK);
}

void CEnterAccountUrlDlg::OnCancel()
{
  view_.EndDialog(win32::IDCANCEL);
}

void CTorvaneOnlineManageDlg::OnInitDialog()
{
  view_.AlignControls(kManageAlignRules);
  view_.SetRememberChecked(remember_);
}

void CTorvaneOnlineManageDlg::OnCommand(int id)
{
  if (id != win32::IDOK && id != win32::IDCANCEL && id != kManageCommand) return;
  // Read before EndDialog, and stored on cancel too.
  remember_ = view_.IsRememberChecked();
  view_.EndDialog(id);
}

}  // namespace libtvonline
