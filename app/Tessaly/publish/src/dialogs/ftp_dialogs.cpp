/*
 * Runs the logic of the FTP account list and of the single-account editor behind it, without
 * owning a window. DoModal hands the dialog to the installed views, which show it and call back
 * into OnInitDialog and OnCommand; the dialog answers through its view_. The list dialog changes
 * the caller's account list directly, so additions and deletions stay even after Cancel. The
 * account editor works on copies of the fields and writes them to the shared account object only
 * when OK is accepted.
 */
#include "publish/ftp_dialogs.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <kmtutils/ftp_url.h>
#include <kmtutils/placeholders.h>
#include <kmtutils/product_registry.h>
#include <kmtutils/text.h>
#include <libi18n/global_translator.h>
#include <netmanager/network_connection.h>
#include <netmanager/network_exception.h>
#include <ui/beep.h>
#include <ui/message_box.h>
#include <win32/constants.h>

#include "publish/publish_dialog_views.h"
#include "publish/registry_list.h"

namespace publish {

namespace {

// Not owned: whoever installs the views must keep them alive while they are installed. While this
// is null, both DoModal methods return IDCANCEL without showing anything.
IPublishDialogViews* installedViews = nullptr;

std::wstring ProductName() { return kmtutils::GetProductTypeName(kmtutils::kEditionProductType); }

}  // namespace

// The previous views are returned so that a caller can install its own for a while and then put
// the old ones back.
IPublishDialogViews* SetPublishDialogViews(IPublishDialogViews* views)
{
  IPublishDialogViews* previous = installedViews;
  installedViews = views;
  return previous;
}

IPublishDialogViews* GetPublishDialogViews() { return installedViews; }

// The result is computed from the rectangle passed in, so passing the starting layout with the
// total size change avoids accumulated drift. Moving takes precedence over growing on each axis:
// with dx 5, a control from 10 to 50 becomes 15 to 55 when moved and 10 to 55 when grown.
customcontrols::Rect ResizeControl(const customcontrols::Rect& initial, const ResizeRule& rule, int dx, int dy)
{
  customcontrols::Rect rect = initial;
  if (rule.moveX) {
    rect.left += dx;
    rect.right += dx;
  } else if (rule.growX) {
    rect.right += dx;
  }
  if (rule.moveY) {
    rect.top += dy;
    rect.bottom += dy;
  } else if (rule.growY) {
    rect.bottom += dy;
  }
  return rect;
}

// Accepts plain digits only, so a sign or a space is refused. The five-character limit keeps the
// value at 99999 or less, which cannot overflow. "00021" gives 21, while "0" and "65536" are
// refused. The port argument is written on success only.
bool ParseFtpPort(const std::wstring& text, std::int32_t& port)
{
  if (text.empty() || text.size() > 5) return false;
  std::int32_t value = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + (c - L'0');
  }
  if (value < 1 || value > std::numeric_limits<std::uint16_t>::max()) return false;
  port = value;
  return true;
}

// --- FTP accounts (113) ---

CFtpSettingsDialog::CFtpSettingsDialog(FtpAccounts& accounts, int selected) : accounts_(accounts), selected_(selected) {}

int CFtpSettingsDialog::DoModal(ui::HWND parent)
{
  IPublishDialogViews* views = GetPublishDialogViews();
  return views != nullptr ? views->RunFtpSettingsDialog(parent, *this) : win32::IDCANCEL;
}

void CFtpSettingsDialog::OnInitDialog()
{
  if (view_ == nullptr) return;
  view_->ShowProgramIcon(kFtpSettingsIcon);
  view_->CentreOnDesktop();
  FillList();
  view_->AlignControls(kFtpSettingsAlignRules);
}

// The sign is tested before the cast, since -1 as a size_t would be a huge index.
bool CFtpSettingsDialog::HasSelection() const
{
  return selected_ >= 0 && static_cast<std::size_t>(selected_) < accounts_.size();
}

void CFtpSettingsDialog::FillList()
{
  if (view_ == nullptr) return;
  std::vector<std::wstring> entries;
  entries.reserve(accounts_.size());
  // The lists never show a password.
  for (const FtpAccountPtr& account : accounts_) entries.push_back(account ? account->GetUrl(false) : std::wstring());
  view_->SetListEntries(entries);
  const bool any = !accounts_.empty();
  if (any) {
    // A selection left outside the list falls back to the first entry. With an empty list
    // selected_ is left alone, and HasSelection keeps it from being used.
    if (!HasSelection()) selected_ = 0;
    view_->SelectListEntry(selected_);
  }
  view_->EnableControl(kFtpDeleteButton, any);
  view_->EnableControl(kFtpEditButton, any);
  view_->EnableControl(kFtpAccountList, any);
}

void CFtpSettingsDialog::OnCommand(int id)
{
  switch (id) {
  case kFtpNewButton:
    New();
    break;
  case kFtpEditButton:
    Edit();
    break;
  case kFtpDeleteButton:
    Delete();
    break;
  case win32::IDOK:
    Ok();
    break;
  case win32::IDCANCEL:
    End(win32::IDCANCEL);
    break;
  default:
    break;
  }
}

// The editor fills the new account in place, but it joins the list only after OK. It goes to the
// front, and when the list grows past its limit the last entry is dropped.
void CFtpSettingsDialog::New()
{
  const FtpAccountPtr account = CFtpAccountSettings::Create(L"", L"", L"", L"", kDefaultFtpPort);
  CFtpAccountDlg dialog(account);
  if (dialog.DoModal(view_ != nullptr ? view_->GetWindow() : nullptr) == win32::IDOK) {
    accounts_.insert(accounts_.begin(), account);
    selected_ = 0;
    if (accounts_.size() > kMaxListItems) accounts_.pop_back();
  }
  FillList();
}

void CFtpSettingsDialog::Edit()
{
  if (!HasSelection() || !accounts_[static_cast<std::size_t>(selected_)]) return;
  // The account object itself: every holder of it sees the change.
  CFtpAccountDlg dialog(accounts_[static_cast<std::size_t>(selected_)]);
  if (dialog.DoModal(view_ != nullptr ? view_->GetWindow() : nullptr) == win32::IDOK) FillList();
}

void CFtpSettingsDialog::Delete()
{
  if (!HasSelection()) return;
  accounts_.erase(accounts_.begin() + selected_);
  selected_ = 0;
  FillList();
}

// Moves the chosen account to the front. With A, B, C and C selected, the insert gives C, A, B, C
// and the erase removes the later C, leaving C, A, B. The search starts at the second entry so
// that it doesn't find the copy just inserted.
void CFtpSettingsDialog::Ok()
{
  if (HasSelection()) {
    // Copied out first, because inserting into the list shifts its elements.
    const FtpAccountPtr chosen = accounts_[static_cast<std::size_t>(selected_)];
    accounts_.insert(accounts_.begin(), chosen);
    const auto later = std::find(accounts_.begin() + 1, accounts_.end(), chosen);
    if (later != accounts_.end()) accounts_.erase(later);
    selected_ = 0;
  }
  End(win32::IDOK);
}

void CFtpSettingsDialog::End(int code)
{
  if (view_ != nullptr) view_->EndDialog(code);
}

// --- FTP account (111) ---

CFtpAccountDlg::CFtpAccountDlg(FtpAccountPtr account)
    : account_(std::move(account)),
      host_(account_->host),
      folder_(account_->path),
      user_(account_->user),
      password_(account_->password),
      port_(account_->port)
{
}

int CFtpAccountDlg::DoModal(ui::HWND parent)
{
  IPublishDialogViews* views = GetPublishDialogViews();
  return views != nullptr ? views->RunFtpAccountDlg(parent, *this) : win32::IDCANCEL;
}

void CFtpAccountDlg::OnInitDialog()
{
  if (view_ == nullptr) return;
  view_->CentreOnDesktop();
  WriteEdits();
}

// An edit that refuses its text gets a beep and the focus, and the remaining edits are still
// filled.
void CFtpAccountDlg::WriteEdits()
{
  const std::pair<int, std::wstring> values[] = {
      {kFtpHostEdit, host_},   {kFtpFolderEdit, folder_}, {kFtpUserEdit, user_}, {kFtpPasswordEdit, password_},
      {kFtpPortEdit, kmtutils::IntToWString(port_)},
  };
  for (const auto& [id, text] : values) {
    if (!view_->SetControlText(id, text)) {
      ui::Beep();
      view_->FocusControl(id);
    }
  }
}

// When the port is refused, the four texts have already been taken over and port_ keeps its last
// valid number. The account itself is untouched either way.
bool CFtpAccountDlg::ReadEdits()
{
  host_ = view_->GetControlText(kFtpHostEdit);
  folder_ = view_->GetControlText(kFtpFolderEdit);
  user_ = view_->GetControlText(kFtpUserEdit);
  password_ = view_->GetControlText(kFtpPasswordEdit);
  if (!ParseFtpPort(view_->GetControlText(kFtpPortEdit), port_)) {
    ui::Beep();
    return false;
  }
  return true;
}

// Lets the user enter a whole FTP address in the host or folder edit and spreads its parts over
// the other edits. Text without the part that belongs to the edit being left changes nothing. A
// port in the address replaces the typed one; otherwise a typed port stays and an empty one gets
// the default. Only the edits change here; the fields follow at the next ReadEdits.
void CFtpAccountDlg::OnEditLostFocus(int id)
{
  if (view_ == nullptr || (id != kFtpHostEdit && id != kFtpFolderEdit)) return;
  kmtutils::CFtpUrl url;
  if (id == kFtpHostEdit) {
    url.ParseHostText(view_->GetControlText(id));
    if (!url.HasHost()) return;
  } else {
    url.ParseFolderText(view_->GetControlText(id));
    if (!url.HasFolder()) return;
  }
  // Every part the address carried replaces its edit's value; the rest stay as typed.
  std::wstring host = view_->GetControlText(kFtpHostEdit);
  std::wstring folder = view_->GetControlText(kFtpFolderEdit);
  std::wstring user = view_->GetControlText(kFtpUserEdit);
  std::wstring password = view_->GetControlText(kFtpPasswordEdit);
  std::wstring port = view_->GetControlText(kFtpPortEdit);
  if (url.HasHost()) host = url.GetHost();
  if (url.HasFolder()) folder = url.GetFolder();
  if (url.HasUser()) user = url.GetUser();
  if (url.HasPassword()) password = url.GetPassword();
  if (url.HasPort())
    port = kmtutils::IntToWString(url.GetPort());
  else if (port.empty())
    port = kmtutils::IntToWString(kDefaultFtpPort);
  const std::pair<int, std::wstring> values[] = {
      {kFtpHostEdit, host}, {kFtpFolderEdit, folder}, {kFtpUserEdit, user}, {kFtpPasswordEdit, password},
      {kFtpPortEdit, port},
  };
  for (const auto& [edit, text] : values) view_->SetControlText(edit, text);
}

void CFtpAccountDlg::OnCommand(int id)
{
  if (view_ == nullptr) return;
  switch (id) {
  case win32::IDOK:
    Ok();
    break;
  case win32::IDCANCEL:
    End(win32::IDCANCEL);
    break;
  case kFtpTestButton:
    Test();
    break;
  default:
    break;
  }
}

void CFtpAccountDlg::Ok()
{
  if (!ReadEdits()) {
    view_->FocusControl(kFtpPortEdit);
    return;
  }
  // Without a host the dialog stays open and the account keeps its old values.
  if (host_.empty()) return;
  // FTP paths use forward slashes, so a folder typed with backslashes is converted before it is
  // stored.
  std::replace(folder_.begin(), folder_.end(), L'\\', L'/');
  account_->host = host_;
  account_->path = folder_;
  account_->user = user_;
  account_->password = password_;
  account_->port = port_;
  End(win32::IDOK);
}

// Tries the values now in the edits, not those of the stored account, so an account can be tested
// before OK and still be cancelled afterwards.
void CFtpAccountDlg::Test()
{
  if (!ReadEdits()) return;
  const ui::HWND owner = view_->GetWindow();
  try {
    // Nothing is uploaded: the login alone shows that the account works. Connection and
    // session close when they go out of scope.
    const auto session = netmanager::OpenSession(kFtpTestAgent, win32::INTERNET_OPEN_TYPE_PRECONFIG, L"", L"", 0);
    // Declared after the session and so destroyed before it, which closes the connection while its
    // session is still open. The port cast loses nothing, since ParseFtpPort lets through only 1
    // to 65535.
    const auto connection =
        netmanager::ConnectFtp(session, host_, user_, password_, static_cast<std::uint16_t>(port_), 0);
    std::wstring text = libi18n::TranslateString(L"IDC_FTP_TEST_SUCCEEDED");
    kmtutils::ReplacePlaceholders(text, {{L"{PRODUCT}", ProductName()}});
    // The author should know when the password crossed the network readable.
    if (!connection->IsEncrypted()) text += L"\n" + libi18n::TranslateString(L"IDC_FTP_TEST_NOT_ENCRYPTED");
    ui::ShowMessageBox(owner, text, ProductName(), win32::MB_OK);
  } catch (const netmanager::CNetworkException& error) {
    // The server's own reply says most about a refused login.
    std::wstring description = error.GetMessage();
    if (!error.GetResponse().empty()) description += L"\n" + error.GetResponse();
    std::wstring text = libi18n::TranslateString(L"IDC_FTP_TEST_FAILED");
    kmtutils::ReplacePlaceholders(text, {{L"{ERROR_DESC}", description}});
    ui::ShowMessageBox(owner, text, libi18n::TranslateString(L"IDC_FTP_TEST_FAILED_CAPTION"),
                       win32::MB_OK | win32::MB_ICONERROR);
  }
}

void CFtpAccountDlg::End(int code)
{
  if (view_ != nullptr) view_->EndDialog(code);
}

}  // namespace publish
