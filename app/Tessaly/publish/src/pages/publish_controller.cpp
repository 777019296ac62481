/*
 * Runs the publish dialog as a whole: it creates the controllers of the general, compression and
 * LMS pages, adapts pages and caption to the destination, and turns Publish into saved settings
 * and a dialog result. Online publishing takes a longer path, from login through the list of
 * stored resources to the title check, with the input disabled meanwhile. Answers of the HTTP
 * client pass through PostAnswer, which runs them on the UI thread and only while
 * session_->awaiting is set. CreateSubControllers has to come before Publish, which does nothing
 * without a general controller.
 */
#include "publish/publish_controller.h"

#include <kmtutils/desktop_opener.h>
#include <kmtutils/encoding.h>
#include <kmtutils/text.h>
#include <libi18n/global_translator.h>
#include <libpxonline/online_exception.h>
#include <libtvonline/account_url.h>
#include <pyxtal_commons/message_boxes.h>
#include <ui/timers.h>
#include <win32/constants.h>

#include "publish/online_login_dlg_controller.h"
#include "publish/publish_dlg.h"

namespace publish {

namespace {

// Service error codes that HandleServiceError treats specially; other codes are shown with the
// server's own text.
constexpr std::uint32_t kSubscriptionExpired = 21;
constexpr std::uint32_t kBadLogin = 16;
constexpr std::uint32_t kBadAccount = 22;

// A subscription page is opened only over https on the service's own domain: the address
// comes from the network.
bool IsServicePage(const std::wstring& url)
{
  if (!url.starts_with(L"https://")) return false;
  const std::wstring host = libtvonline::ExtractUrlHost(url);
  return !host.empty() && IsServiceHost(host);
}

}  // namespace

const wchar_t* PublishCaptionKey(int destination, int webType)
{
  static constexpr const wchar_t* kWeb[] = {L"IDS_PUBLISH_QUIZ_TO_MY_COMPUTER", L"IDS_PUBLISH_QUIZ_TO_FTP",
                                            L"IDS_PUBLISH_QUIZ_TO_EMAIL"};
  static constexpr const wchar_t* kLms[] = {L"IDS_PUBLISH_QUIZ_TO_MY_COMPUTER_LMS", L"IDS_PUBLISH_QUIZ_TO_FTP_LMS",
                                            L"IDS_PUBLISH_QUIZ_TO_EMAIL_LMS"};
  // Guards the index into both tables. Web type 1 with the LMS destination gives
  // IDS_PUBLISH_QUIZ_TO_FTP_LMS, while -1 or 3 gives an empty key, which OnDestinationChanged
  // turns into an empty caption.
  const bool knownWebType = webType >= 0 && webType <= 2;
  switch (destination) {
    case kDestinationWeb: return knownWebType ? kWeb[webType] : L"";
    case kDestinationOnline: return L"IDS_PUBLISH_QUIZ_TO_TVONLINE";
    case kDestinationLms: return knownWebType ? kLms[webType] : L"";
    case kDestinationWord: return L"IDS_PUBLISH_QUIZ_TO_WORD";
    default: return L"";
  }
}

// Decides whether the quiz can go online under its title and whether it replaces a resource there.
// "My\tQuiz" is cleaned to "My Quiz" and matches a stored "MY QUIZ", since both sides are compared
// in upper case. The first match settles the matter: it ends in a refusal, a cancel or a filled
// target.
bool CheckOnlineTitle(const std::wstring& title, const libtvonline::ResourceListPtr& storage, ReplaceTarget& target,
                      ui::HWND owner)
{
  std::wstring cleaned = title;
  for (const wchar_t* space : {L"\r", L"\t", L"\n"}) cleaned = kmtutils::ReplaceAll(cleaned, space, L" ");
  cleaned = kmtutils::TrimCopy(cleaned);
  if (cleaned.empty()) {
    pyxtal_commons::ShowOnlineErrorEmptyName(owner);
    return false;
  }
  // Cleared before the search, so that a match from an earlier attempt does not stay in the
  // target.
  target.replace = false;
  if (!storage) return true;
  const std::wstring wanted = kmtutils::ToUpper(cleaned);
  for (const auto& resource : *storage) {
    if (!resource || kmtutils::ToUpper(resource->GetTitle()) != wanted) continue;
    const libtvonline::IPermissions* permissions = resource->GetPermissions();
    // An unknown write permission counts as none.
    if (permissions == nullptr || !permissions->GetWrite().value_or(false)) {
      pyxtal_commons::ShowOnlinePermissionsRewrite(owner);
      return false;
    }
    if (pyxtal_commons::AskOnlineResourceExists(owner, cleaned) == win32::IDCANCEL) return false;
    target.resourceId = static_cast<std::int32_t>(resource->GetId());
    target.replace = true;
    return true;
  }
  return true;
}

CPublishController::CPublishController(ISettingsStandalone& settings)
    : settings_(settings), online_(settings.GetOnlineSettings())
{
}

CPublishController::~CPublishController()
{
  // The clients first: once they are gone no answer reaches this object.
  clients_.clear();
  lms_.reset();
  compression_.reset();
  general_.reset();
}

void CPublishController::SetDialog(IPublishDlg* dialog)
{
  dialog_ = dialog;
  // A request of an earlier opening has nobody left to answer.
  session_->awaiting = false;
}

std::unique_ptr<CPublishControllerGeneral> CPublishController::CreateGeneralController()
{
  return std::make_unique<CPublishControllerGeneral>(settings_);
}

std::unique_ptr<CPublishControllerLmsLumbrel> CPublishController::CreateLmsController()
{
  return std::make_unique<CPublishControllerLmsLumbrel>(settings_.GetQuizSpecificSettings(), 1);
}

boost::shared_ptr<libtvonline::IHttpService> CPublishController::CreateHttpService(const std::wstring& serviceUrl,
                                                                                   const std::wstring& productId)
{
  return libtvonline::CreateHttpService(this, serviceUrl, productId);
}

void CPublishController::CreateSubControllers()
{
  // Made by factory methods, so that CPublishControllerFree can supply its own general and LMS
  // controllers.
  general_ = CreateGeneralController();
  compression_ = std::make_unique<CPublishControllerCompression>(settings_.GetCompressionSettings());
  lms_ = CreateLmsController();
  general_->SetListener(this, kGeneralPage);
  compression_->SetListener(this, kCompressionPage);
  lms_->listener_ = this;
  lms_->cookie_ = kLmsPage;
  settings_.Load();
  IQuizSpecificSettings& quiz = settings_.GetQuizSpecificSettings();
  const auto record = quiz.GetLmsSettings();
  if (record) {
    // Has to follow Load, which brings in the stored record. Only empty titles take the quiz
    // title; what the record already holds is kept.
    if (record->GetCourseTitle().empty()) record->SetCourseTitle(quiz.GetQuizTitle());
    if (record->GetLessonTitle().empty()) record->SetLessonTitle(quiz.GetQuizTitle());
  }
}

bool CPublishController::CanLeavePage(int page)
{
  // Only the general page can hold the user back.
  return page != kGeneralPage || general_ == nullptr || general_->CanLeavePage();
}

void CPublishController::OnPageShown(int page)
{
  if (page == kGeneralPage && general_ != nullptr) general_->OnPageShown();
}

// Makes a destination the current one and adapts the pages to it. The general page must come to
// the front first; if the dialog refuses that, the selection goes back to the stored destination
// and the settings stay as they are.
void CPublishController::SetDestinationType(int destination)
{
  IDestinationSettings& destinations = settings_.GetDestinationSettings();
  if (dialog_ != nullptr && !dialog_->SelectPage(kGeneralPage)) {
    dialog_->SelectDestination(destinations.GetDestinationType());
    return;
  }
  // Stored before the refresh, because Refresh and OnDestinationChanged read the destination from
  // the settings.
  destinations.SetDestinationType(destination);
  // A Word document goes to a local folder, so a web type left over from FTP or mail must not
  // remain.
  if (destination == kDestinationWord) destinations.SetWebType(0);
  if (general_ != nullptr) general_->Refresh();
  OnDestinationChanged();
  if (dialog_ != nullptr) {
    dialog_->ShowCompressionPage(destination != kDestinationWord);
    dialog_->ShowLmsPage(destination == kDestinationLms);
  }
}

void CPublishController::ApplyDestination()
{
  const int destination = settings_.GetDestinationSettings().GetDestinationType();
  // SetDestinationType moves the dialog's selection only when it refuses, so the stored
  // destination has to be selected here.
  if (dialog_ != nullptr) dialog_->SelectDestination(destination);
  SetDestinationType(destination);
}

void CPublishController::OnDestinationChanged()
{
  if (dialog_ == nullptr) return;
  const IDestinationSettings& destinations = settings_.GetDestinationSettings();
  const std::wstring key = PublishCaptionKey(destinations.GetDestinationType(), destinations.GetWebType());
  dialog_->SetCaption(key.empty() ? std::wstring() : libi18n::TranslateString(key));
}

void CPublishController::ShowPage(int page)
{
  if (dialog_ != nullptr) dialog_->SelectPage(page);
}

void CPublishController::Publish()
{
  // Nothing is saved until the checks pass. The general page is checked first, and the LMS page
  // only when its settings will be used.
  if (general_ == nullptr || !general_->Validate()) return;
  const int destination = settings_.GetDestinationSettings().GetDestinationType();
  if (destination == kDestinationLms && (lms_ == nullptr || !lms_->Validate())) return;
  if (destination == kDestinationOnline) {
    PublishOnline();
    return;
  }
  settings_.Save();
  CloseDialog(kPublishDlgPublished);
}

// Returns false only when the user gives up the login dialog. True means that the login was
// attempted, not that it succeeded: the outcome arrives later through the answer handlers.
bool CPublishController::PublishOnline()
{
  if (online_.GetLogin().empty() || online_.GetPassword().empty() || online_.GetAccountUrl().empty()) {
    COnlineLoginDlgController loginController(online_);
    if (RunOnlineLoginDialog(MessageOwner(), loginController) != win32::IDOK) return false;
    online_.Save();
    if (general_ != nullptr) general_->UpdateAccountText();
  }
  // Disabled before the request goes out, because SendRequest enables the input again when sending
  // fails. The other way round, a failed request would leave the dialog locked.
  EnableDialogInput(false);
  settings_.Save();
  BeginOnlineLogin();
  return true;
}

void CPublishController::Cancel()
{
  // Loading again throws away the edits made since the last save.
  settings_.Load();
  CloseDialog(kPublishDlgCancelled);
}

void CPublishController::BeginOnlineLogin()
{
  online_.SetLoginKey(L"");
  // Comes before SendRequest, because GetHttpService derives the service address from the account
  // address.
  online_.SetAccountUrl(libtvonline::NormalizeAccountUrl(online_.GetAccountUrl()));
  // Set before sending: a failure in SendRequest clears it, and setting it afterwards would leave
  // the dialog waiting for an answer that cannot come.
  session_->awaiting = true;
  SendRequest([this](libtvonline::IHttpService& client) {
    client.Login(online_.GetLogin(), online_.GetPassword(), online_.GetAccountUrl());
  });
}

void CPublishController::SendRequest(const std::function<void(libtvonline::IHttpService&)>& request)
{
  try {
    request(*GetHttpService());
  } catch (const std::exception& error) {
    // The request never left, so nothing will answer it.
    session_->awaiting = false;
    pyxtal_commons::ShowOnlineNetworkError(MessageOwner(), 0, kmtutils::Utf8ToWString(error.what()));
    EnableDialogInput(true);
  }
}

// Keeps one client per service address, so the login and the requests after it share a client as
// long as the account address leads to the same service.
boost::shared_ptr<libtvonline::IHttpService> CPublishController::GetHttpService()
{
  const std::wstring serviceUrl = libtvonline::MakeOnlineServiceUrl(online_.GetAccountUrl());
  auto found = clients_.find(serviceUrl);
  if (found != clients_.end()) return found->second;
  auto client = CreateHttpService(serviceUrl, libtvonline::MakeOnlineProductId());
  clients_[serviceUrl] = client;
  return client;
}

// Carries an answer over to the UI thread. The task uses this object, so it holds the session only
// weakly and runs only if the session still exists and still waits when its turn comes. An answer
// that arrives after the dialog was closed is dropped.
void CPublishController::PostAnswer(std::function<void()> task)
{
  ui::ITimers* timers = ui::GetTimers();
  if (timers == nullptr) return;
  std::weak_ptr<Session> session = session_;
  timers->PostToUiThread([session, task = std::move(task)] {
    const auto alive = session.lock();
    if (alive && alive->awaiting) task();
  });
}

void CPublishController::OnLoginSuccessful(const std::wstring& loginKey)
{
  // The session goes on waiting here, since the list of resources is still to come.
  PostAnswer([this, key = loginKey] {
    online_.SetLoginKey(key);
    // Taking the key by reference is enough, as SendRequest runs the function before it returns.
    SendRequest([&key](libtvonline::IHttpService& client) { client.GetStorage(key); });
  });
}

void CPublishController::OnStorage(libtvonline::ResourceListPtr resources)
{
  PostAnswer([this, resources] { HandleStorage(resources); });
}

void CPublishController::HandleStorage(const libtvonline::ResourceListPtr& resources)
{
  // Cleared before the title check, which can open message boxes: a further answer handled while
  // one is open must find nobody waiting.
  session_->awaiting = false;
  const std::wstring title = settings_.GetQuizSpecificSettings().GetQuizTitle();
  if (CheckOnlineTitle(title, resources, online_.GetReplaceTarget(), MessageOwner()))
    CloseDialog(kPublishDlgPublished);
  else
    EnableDialogInput(true);
}

void CPublishController::OnServiceError(std::uint32_t code, const std::wstring& message)
{
  PostAnswer([this, code, text = message] { HandleServiceError(code, text); });
}

// Ends the online attempt with a message. The exception is an expired subscription that the user
// agrees to renew: then a second request fetches the page address.
void CPublishController::HandleServiceError(std::uint32_t code, const std::wstring& message)
{
  const ui::HWND owner = MessageOwner();
  if (code == kSubscriptionExpired) {
    if (pyxtal_commons::AskOnlineUpdateAccountSubscription(owner) == win32::IDYES) {
      SendRequest([this](libtvonline::IHttpService& client) {
        client.GetUpdateAccountSubscriptionUrl(online_.GetLogin(), online_.GetPassword(), online_.GetAccountUrl());
      });
      // Leaves the session waiting and the input disabled, because HandleSubscriptionUrl will
      // finish the job.
      return;
    }
  } else if (code == kBadLogin || code == kBadAccount) {
    pyxtal_commons::ShowOnlineBadLoginPasswordUrl(owner);
  } else {
    pyxtal_commons::ShowOnlineServerError(owner, code, message);
  }
  session_->awaiting = false;
  EnableDialogInput(true);
}

void CPublishController::OnUpdateAccountSubscription(const std::wstring& url)
{
  PostAnswer([this, page = url] { HandleSubscriptionUrl(page); });
}

void CPublishController::HandleSubscriptionUrl(const std::wstring& url)
{
  session_->awaiting = false;
  // An address that fails the check is passed over without a message, and the user gets the dialog
  // back.
  if (IsServicePage(url)) kmtutils::OpenWithDesktop(url, MessageOwner());
  EnableDialogInput(true);
}

void CPublishController::OnRequestFailed(int stage, const std::wstring& text)
{
  PostAnswer([this, stage, message = text] {
    session_->awaiting = false;
    // The stage text stands alone when there is no message; otherwise the two are joined as
    // "stage: message".
    std::wstring shown = libpxonline::GetOnlineStageText(stage);
    if (!message.empty()) shown += L": " + message;
    pyxtal_commons::ShowOnlineNetworkError(MessageOwner(), stage, shown);
    EnableDialogInput(true);
  });
}

void CPublishController::EnableDialogInput(bool enable)
{
  if (dialog_ != nullptr) dialog_->EnableInput(enable);
}

void CPublishController::CloseDialog(int result)
{
  // From here on answers still under way are dropped by PostAnswer.
  session_->awaiting = false;
  if (dialog_ != nullptr) dialog_->Close(result);
}

ui::HWND CPublishController::MessageOwner() const { return dialog_ != nullptr ? dialog_->GetHwnd() : nullptr; }

std::unique_ptr<CPublishControllerGeneral> CPublishControllerFree::CreateGeneralController()
{
  return std::make_unique<CPublishControllerGeneralFree>(Settings());
}

std::unique_ptr<CPublishControllerLmsLumbrel> CPublishControllerFree::CreateLmsController()
{
  // The base class passes 1 here; the Free variant passes 0.
  return std::make_unique<CPublishControllerLmsLumbrel>(Settings().GetQuizSpecificSettings(), 0);
}

}  // namespace publish
