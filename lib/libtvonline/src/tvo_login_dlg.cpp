#include "libtvonline/tvo_login_dlg.h"

#include <pyxtal_commons/message_boxes.h>
#include <win32/constants.h>

#include "libtvonline/account_url.h"

namespace libtvonline {

namespace {

constexpr std::uint32_t kSubscriptionExpired = 21;
constexpr std::uint32_t kBadLogin = 16;
constexpr std::uint32_t kBadAccount = 22;

}  // namespace

CTVOLoginDlg::CTVOLoginDlg(IOnlineLoginDlgController& controller, ITVOLoginView& view, Poster post)
    : controller_(controller), view_(view), post_(std::move(post))
{
}

CTVOLoginDlg::~CTVOLoginDlg() = default;

void CTVOLoginDlg::OnInitControls()
{
  email_ = controller_.GetLogin();
  password_ = controller_.GetPassword();
  const std::wstring url = controller_.GetAccountUrl();
  if (!url.empty()) {
    account_url_ = NormalizeAccountUrl(url);
    view_.SetAccountUrlText(account_url_);
  }
  UpdateOkButton();
}

void CTVOLoginDlg::OnEmailChanged(const std::wstring& text)
{
  email_ = text;
  UpdateOkButton();
}

void CTVOLoginDlg::OnPasswordChanged(const std::wstring& text)
{
  password_ = text;
  UpdateOkButton();
}

void CTVOLoginDlg::OnAccountUrlChanged(const std::wstring& text)
{
  account_url_ = text;
  UpdateOkButton();
}

void CTVOLoginDlg::OnSavePasswordChanged(bool save)
{
  controller_.SetSavePassword(save);
}

void CTVOLoginDlg::UpdateOkButton()
{
  view_.EnableOk(!email_.empty() && !password_.empty() && !account_url_.empty());
}

void CTVOLoginDlg::EnableInputs(bool enable)
{
  view_.EnableEdits(enable);
  view_.EnableOk(enable);
}

void CTVOLoginDlg::OnOkCommand()
{
  account_url_ = NormalizeAccountUrl(account_url_);
  view_.SetAccountUrlText(account_url_);
  if (!IsValidAccountUrl(account_url_)) {
    pyxtal_commons::ShowOnlineBadUrl(view_.GetWindow());
    return;
  }
  EnableInputs(false);
  GetHttpService()->Login(email_, password_, account_url_);
}

void CTVOLoginDlg::OnOK()
{
  controller_.SetLogin(email_);
  controller_.SetPassword(password_);
  controller_.SetAccountUrl(NormalizeAccountUrl(account_url_));
}

boost::shared_ptr<IHttpService> CTVOLoginDlg::GetHttpService()
{
  const std::wstring key = MakeOnlineServiceUrl(account_url_);
  auto found = clients_.find(key);
  if (found != clients_.end()) return found->second;
  auto client = controller_.CreateHttpService(this, key, MakeOnlineProductId());
  clients_[key] = client;
  return client;
}

void CTVOLoginDlg::OnRetrievePasswordLink()
{
  if (!IsValidAccountUrl(NormalizeAccountUrl(account_url_))) {
    std::wstring typed;
    if (!view_.AskAccountUrl(typed)) return;
    account_url_ = typed;
    view_.SetAccountUrlText(account_url_);
    UpdateOkButton();
  }
  // Only the host is taken from the typed text, and the page is always https.
  view_.OpenInBrowser(L"https://" + ExtractUrlHost(NormalizeAccountUrl(account_url_)) + L"/forgot_password");
}

std::wstring CTVOLoginDlg::GetServiceInfoUrl() const
{
  return GetOnlineServiceSettings().info_page;
}

void CTVOLoginDlg::OnLoginSuccessful(const std::wstring& /*loginKey*/)
{
  post_([this] {
    OnOK();
    view_.EndDialog(win32::IDOK);
  });
}

void CTVOLoginDlg::OnServiceError(std::uint32_t code, const std::wstring& message)
{
  post_([this, code, message] { HandleServiceError(code, message); });
}

void CTVOLoginDlg::HandleServiceError(std::uint32_t code, const std::wstring& message)
{
  const ui::HWND owner = view_.GetWindow();
  if (code == kSubscriptionExpired) {
    if (pyxtal_commons::AskOnlineUpdateAccountSubscription(owner) == win32::IDYES) {
      EnableInputs(false);
      GetHttpService()->GetUpdateAccountSubscriptionUrl(email_, password_, account_url_);
    } else {
      EnableInputs(true);
    }
    return;
  }
  if (code == kBadLogin || code == kBadAccount)
    pyxtal_commons::ShowOnlineBadLoginPasswordUrl(owner);
  else
    pyxtal_commons::ShowOnlineServerError(owner, code, message);
  EnableInputs(true);
}

void CTVOLoginDlg::OnRequestFailed(int stage, const std::wstring& text)
{
  post_([this, stage, text] { HandleRequestFailed(stage, text); });
}

void CTVOLoginDlg::HandleRequestFailed(int stage, const std::wstring& text)
{
  std::wstring message = controller_.GetStageText(stage);
  if (!text.empty()) message += L": " + text;
  pyxtal_commons::ShowOnlineNetworkError(view_.GetWindow(), stage, message);
  EnableInputs(true);
}

void CTVOLoginDlg::OnUpdateAccountSubscription(const std::wstring& url)
{
  post_([this, url] {
    // The answer names the page; a page that is not https is not opened.
    if (url.starts_with(L"https://")) view_.OpenInBrowser(url);
    EnableInputs(true);
  });
}

// The login dialog asks for nothing else.
void CTVOLoginDlg::OnStorage(ResourceListPtr /*resources*/) {}
void CTVOLoginDlg::OnPresentationRegistered(const std::wstring&, std::uint32_t, const std::wstring&) {}
void CTVOLoginDlg::OnQuizRegistered(const std::wstring&, std::uint32_t, const std::wstring&) {}
void CTVOLoginDlg::OnUploadComplete() {}
void CTVOLoginDlg::OnUploadProgress(float /*fraction*/) {}

}  // namespace libtvonline
