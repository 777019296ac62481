/*
 * Adds an account URL and a real login request to the common login dialog. OK normalises and
 * checks the URL, disables the inputs and sends the login; the dialog closes only once the service
 * accepts it. The service's answers arrive on the client's worker thread, so each handler that
 * touches the dialog wraps its work in a function given to post_. Every failure shows a message or
 * question and then gives the inputs back, unless a subscription request follows.
 */
#include "libtvonline/tvo_login_dlg.h"

#include <kmtutils/desktop_opener.h>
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
    : COnlineLoginDlg(controller, view), loginView_(view), post_(std::move(post))
{
  SetLinkTemplate(L"https://{HOST}/register");
}

// Dropped in the body, while the dialog's other members still exist, because the clients report to
// this object.
CTVOLoginDlg::~CTVOLoginDlg() { clients_.clear(); }

bool CTVOLoginDlg::OnEditChange(int id)
{
  // The base handles email and password, and its UpdateOkButton call refreshes the button.
  if (COnlineLoginDlg::OnEditChange(id)) return true;
  if (id != kAccountUrlEdit) return false;
  OnAccountUrlChanged();
  return true;
}

void CTVOLoginDlg::OnAccountUrlChanged()
{
  accountUrl_ = GetControlText(kAccountUrlEdit);
  UpdateOkButton();
}

void CTVOLoginDlg::OnInitControls()
{
  COnlineLoginDlg::OnInitControls();
  const std::wstring url = controller_.GetAccountUrl();
  if (!url.empty()) {
    // A URL saved without a scheme, or with http, is shown in its https form.
    accountUrl_ = NormalizeAccountUrl(url);
    ShowAccountUrl();
  }
}

void CTVOLoginDlg::ShowAccountUrl() { view_.SetControlText(kAccountUrlEdit, accountUrl_); }

void CTVOLoginDlg::UpdateOkButton()
{
  // Only asks that something was typed; whether the URL is valid is checked in OnOkCommand, so a
  // half-typed address gets no message.
  EnableOkButton(!email_.empty() && !password_.empty() && !accountUrl_.empty());
}

void CTVOLoginDlg::EnableInputs(bool enable)
{
  for (const int id : {kAccountUrlEdit, kEmailEdit, kPasswordEdit}) view_.EnableControl(id, enable);
  EnableOkButton(enable);
}

void CTVOLoginDlg::OnOkCommand()
{
  // The user sees the corrected address before it is judged, and the request uses the same text.
  accountUrl_ = NormalizeAccountUrl(accountUrl_);
  ShowAccountUrl();
  if (!IsValidAccountUrl(accountUrl_)) {
    pyxtal_commons::ShowOnlineBadUrl(view_.GetWindow());
    return;
  }
  // Keeps the fields as they were sent and prevents a second login while this one runs. The answer
  // handlers enable them again.
  EnableInputs(false);
  GetHttpService()->Login(email_, password_, accountUrl_);
}

void CTVOLoginDlg::OnOK()
{
  COnlineLoginDlg::OnOK();
  controller_.SetAccountUrl(NormalizeAccountUrl(accountUrl_));
}

boost::shared_ptr<IHttpService> CTVOLoginDlg::GetHttpService()
{
  const std::wstring key = MakeOnlineServiceUrl(accountUrl_);
  auto found = clients_.find(key);
  if (found != clients_.end()) return found->second;
  auto client = controller_.CreateHttpService(this, key, MakeOnlineProductId());
  clients_[key] = client;
  return client;
}

void CTVOLoginDlg::OnRetrievePasswordLink()
{
  // Asks only when the field holds no usable address. Cancelling the question leaves the field
  // unchanged and opens nothing.
  if (!IsValidAccountUrl(NormalizeAccountUrl(accountUrl_))) {
    std::wstring typed;
    if (!loginView_.AskAccountUrl(typed)) return;
    accountUrl_ = typed;
    ShowAccountUrl();
    UpdateOkButton();
  }
  // Only the host is taken from the typed text, and the page is always https.
  const std::wstring host = ExtractUrlHost(NormalizeAccountUrl(accountUrl_));
  kmtutils::OpenWithDesktop(FormatLinkUrl(L"https://{HOST}/forgot_password", host), view_.GetWindow());
}

std::wstring CTVOLoginDlg::GetServiceInfoUrl() { return GetOnlineServiceSettings().info_page; }

void CTVOLoginDlg::OnLoginSuccessful(const std::wstring& /*loginKey*/)
{
  // The login key is not kept.
  post_([this] {
    // The login, password and URL reach the controller only here, after the service has accepted
    // them, so a failed attempt does not overwrite the saved ones.
    OnOK();
    view_.EndDialog(win32::IDOK);
  });
}

void CTVOLoginDlg::OnServiceError(std::uint32_t code, const std::wstring& message)
{
  // Code and message are captured by value, since the reference may be gone when the posted
  // function runs.
  post_([this, code, message] { HandleServiceError(code, message); });
}

void CTVOLoginDlg::HandleServiceError(std::uint32_t code, const std::wstring& message)
{
  const ui::HWND owner = view_.GetWindow();
  if (code == kSubscriptionExpired) {
    if (pyxtal_commons::AskOnlineUpdateAccountSubscription(owner) == win32::IDYES) {
      // The inputs stay disabled through this second request, until OnUpdateAccountSubscription or
      // a failure handler enables them.
      EnableInputs(false);
      GetHttpService()->GetUpdateAccountSubscriptionUrl(email_, password_, accountUrl_);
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
  // The detail follows the stage's text after a colon; for a bad status it reads like "...:
  // invalid http status code: 404".
  if (!text.empty()) message += L": " + text;
  pyxtal_commons::ShowOnlineNetworkError(view_.GetWindow(), stage, message);
  EnableInputs(true);
}

void CTVOLoginDlg::OnUpdateAccountSubscription(const std::wstring& url)
{
  post_([this, url] {
    // The answer names the page; a page that is not https is not opened.
    if (url.starts_with(L"https://")) kmtutils::OpenWithDesktop(url, view_.GetWindow());
    // The dialog stays open, so the user can log in again after renewing the subscription.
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
