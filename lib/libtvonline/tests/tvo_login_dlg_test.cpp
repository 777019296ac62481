/*
 * Drives the login dialog without windows, network or threads. The LoginDlg fixture wires a
 * CTVOLoginDlg to a view that keeps control states in maps, a controller that hands out recording
 * clients, and a queue in place of the UI thread. A test types into the view, sends a command,
 * then plays the server by calling the dialog's listener methods itself. Their effects show only
 * after RunPosted has emptied the queue. The last tests use the base dialog, which stores its
 * login directly on OK.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <libpxonline/online_exception.h>
#include <libtvonline/account_url.h>
#include <libtvonline/tvo_login_dlg.h>
#include <ui/fake_message_box.h>
#include <ui/opener.h>
#include <win32/constants.h>

#include "online_test_support.h"

namespace {

using namespace libtvonline;

// Records requests; each client knows the URL it was made for.
class FakeClient : public IHttpService {
public:
  // The log is held by reference and belongs to the controller, which must outlive the client.
  explicit FakeClient(std::wstring url, std::vector<std::wstring>& log) : url_(std::move(url)), log_(log) {}
  void Login(const std::wstring& email, const std::wstring& password, const std::wstring& accountUrl) override
  {
    // The client's own URL is part of the entry, so a test can tell which client a request went
    // through.
    log_.push_back(L"login " + url_ + L" " + email + L" " + password + L" " + accountUrl);
  }
  // The dialog tests do not look at the arguments of the calls other than the login and the
  // subscription, so only the kind of call is noted.
  void GetStorage(const std::wstring&) override { log_.push_back(L"storage"); }
  void RegisterPresentation(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&,
                            bool, std::uint32_t, bool) override
  {
    log_.push_back(L"register");
  }
  void RegisterQuiz(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&,
                    std::uint32_t, bool) override
  {
    log_.push_back(L"register");
  }
  void UploadPresentation(const std::wstring&, const std::wstring&) override { log_.push_back(L"upload"); }
  void UploadQuiz(const std::wstring&, const std::wstring&) override { log_.push_back(L"upload"); }
  void GetUpdateAccountSubscriptionUrl(const std::wstring& email, const std::wstring& password,
                                       const std::wstring& accountUrl) override
  {
    // Built like the login entry, so a test can check that the same client and the same
    // credentials were used again.
    log_.push_back(L"subscription " + url_ + L" " + email + L" " + password + L" " + accountUrl);
  }

private:
  std::wstring url_;
  // One log for all clients of a controller, which keeps the order of requests across clients.
  std::vector<std::wstring>& log_;
};

// Counts clients and requests separately: a client that is used again adds to requests but not to
// created.
class FakeController : public onlinetest::FieldsController {
public:
  std::vector<std::wstring> created;  // service URL and product id of each new client
  std::vector<std::wstring> requests;

  // Uses the library's real stage texts, so the network error boxes are checked with the wording
  // that a user sees.
  std::wstring GetStageText(std::int32_t stage) override { return libpxonline::GetOnlineStageText(stage); }
  // The progress listener is ignored, because the tests call the dialog's listener methods
  // directly instead of having a client do it.
  boost::shared_ptr<IHttpService> CreateHttpService(IHttpServiceProgress*, const std::wstring& serviceUrl,
                                                    const std::wstring& productId) override
  {
    created.push_back(serviceUrl + L" " + productId);
    return boost::shared_ptr<IHttpService>(new FakeClient(serviceUrl, requests));
  }
};

// The dialog's controls by id; every control of template 20060 exists.
class FakeView : public ITVOLoginView {
public:
  std::map<int, std::wstring> texts;
  // Holds only controls that were switched at least once; IsEnabled counts the others as enabled.
  std::map<int, bool> enabled;
  std::map<int, bool> checked;
  int focused = 0;
  // Zero means that the dialog is still open, as neither IDOK nor IDCANCEL is zero.
  int end_code = 0;
  bool centred = false;
  // The resource id passed to ShowProgramIcon, not a number of icons.
  int icons = 0;
  // These two are the scripted reply to AskAccountUrl: whether the user confirms, and the text
  // typed.
  bool answer_account_dlg = false;
  std::wstring account_dlg_text;
  int account_dlg_runs = 0;

  // Makes a distinct handle value out of the control id. It names no real window and serves only
  // for comparing.
  static ui::HWND Window(int id) { return reinterpret_cast<ui::HWND>(static_cast<std::intptr_t>(id)); }
  // Looks the id up before reading it, because at() throws for a control that was never switched.
  bool IsEnabled(int id) const { return !enabled.contains(id) || enabled.at(id); }
  bool EditsEnabled() const
  {
    return IsEnabled(kAccountUrlEdit) && IsEnabled(kEmailEdit) && IsEnabled(kPasswordEdit);
  }
  // Not the opposite of EditsEnabled: with just one of the three edits disabled, both return
  // false.
  bool EditsDisabled() const
  {
    return !IsEnabled(kAccountUrlEdit) && !IsEnabled(kEmailEdit) && !IsEnabled(kPasswordEdit);
  }

  ui::HWND GetWindow() override { return Window(kLoginDialogTemplate); }
  ui::HWND GetControl(int id) override { return Window(id); }
  // An id without a text gets an empty entry, like an edit nobody has typed in.
  std::wstring GetControlText(int id) override { return texts[id]; }
  void SetControlText(int id, const std::wstring& text) override { texts[id] = text; }
  void EnableControl(int id, bool enable) override { enabled[id] = enable; }
  bool IsChecked(int id) override { return checked[id]; }
  void SetChecked(int id, bool check) override { checked[id] = check; }
  void FocusControl(int id) override { focused = id; }
  void CentreOnOwner() override { centred = true; }
  void ShowProgramIcon(int resource) override { icons = resource; }
  void EndDialog(int code) override { end_code = code; }
  bool AskAccountUrl(std::wstring& url) override
  {
    ++account_dlg_runs;
    // Written even when the reply is a cancel, so a dialog that ignored the return value would
    // take over the wrong text and be noticed.
    url = account_dlg_text;
    return answer_account_dlg;
  }
};

// The order of the members matters: messages, message box and opener are installed before the
// dialog is built, and the dialog is destroyed first, while all it refers to still exists.
class LoginDlg : public testing::Test {
protected:

  // Runs what the listener posted, as the UI thread would.
  void RunPosted()
  {
    // Tests the queue anew after each task, so a task posted by a running one is run in the same
    // call.
    while (!posted_.empty()) {
      auto task = std::move(posted_.front());
      // The task is moved out and its slot removed before it runs, so it may post others without
      // disturbing the queue.
      posted_.pop_front();
      task();
    }
  }

  // The user types into an edit.
  void Edit(COnlineLoginDlg& dlg, int id, const std::wstring& text)
  {
    // The text has to be in place before the notification, since the dialog reads it from the
    // view. It always goes to the fixture's view_, so a dialog with a view of its own cannot be
    // used here.
    view_.texts[id] = text;
    EXPECT_TRUE(dlg.OnEditChange(id)) << id;
  }

  void Type(const std::wstring& url, const std::wstring& email, const std::wstring& password)
  {
    Edit(dlg_, kAccountUrlEdit, url);
    Edit(dlg_, kEmailEdit, email);
    Edit(dlg_, kPasswordEdit, password);
  }

  bool OkEnabled() const { return view_.IsEnabled(win32::IDOK); }

  std::vector<std::wstring> BoxTexts() const
  {
    std::vector<std::wstring> texts;
    for (const auto& call : box_.Calls()) texts.push_back(call.text);
    return texts;
  }

  onlinetest::ScopedOnlineMessages messages_;
  ui::CFakeMessageBox box_;
  ui::CScopedMessageBox installed_{box_};
  ui::CFakeOpener opener_;
  ui::CScopedInstall<ui::IOpener> installedOpener_{opener_};
  FakeController controller_;
  FakeView view_;
  std::deque<std::function<void()>> posted_;
  // Stores a task rather than running it, which lets a test look at the state between the listener
  // call and its effect. The queue is declared before the dialog because the lambda uses it.
  CTVOLoginDlg dlg_{controller_, view_, [this](std::function<void()> task) { posted_.push_back(std::move(task)); }};
};

// The address is refused before a client is made. Unlike the accepted ones in the other tests, it
// carries a path.
TEST_F(LoginDlg, AnInvalidUrlShowsItsBoxAndSendsNothing)
{
  Type(L"https://team.example.com/x", L"me@x.org", L"pw");
  dlg_.OnCommand(win32::IDOK);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"bad URL"});
  // The box must belong to the dialog's window so that it is modal to it.
  EXPECT_EQ(box_.Calls()[0].owner, view_.GetWindow());
  EXPECT_TRUE(controller_.created.empty());
  EXPECT_TRUE(controller_.requests.empty());
  // A refused address must not lock the inputs, as the user has to correct it.
  EXPECT_TRUE(view_.EditsEnabled());
  EXPECT_EQ(view_.end_code, 0);
}

TEST_F(LoginDlg, AValidUrlIsNormalisedAndSentAndSuccessStoresTheLogin)
{
  // Blanks are dropped, the host goes to lower case and http becomes https. The result is written
  // back to the edit and is also the base of the service URL.
  Type(L" http://Team.Example.com ", L"me@x.org", L"pw");
  dlg_.OnCommand(win32::IDOK);
  EXPECT_EQ(view_.texts[kAccountUrlEdit], L"https://team.example.com");
  // The inputs stay locked while the request is under way, which also prevents a second OK.
  EXPECT_TRUE(view_.EditsDisabled());
  EXPECT_FALSE(OkEnabled());
  EXPECT_EQ(controller_.created,
            std::vector<std::wstring>{L"https://team.example.com/restapi.php " + MakeOnlineProductId()});
  EXPECT_EQ(controller_.requests, std::vector<std::wstring>{L"login https://team.example.com/restapi.php me@x.org pw "
                                                            L"https://team.example.com"});

  // Called as a client would on success; the effect is only queued.
  dlg_.OnLoginSuccessful(L"key");
  EXPECT_EQ(view_.end_code, 0) << "the outcome waits for the UI thread";
  EXPECT_TRUE(controller_.login.empty());
  RunPosted();
  // What is stored is the e-mail typed, not the key from the answer.
  EXPECT_EQ(controller_.login, L"me@x.org");
  EXPECT_EQ(controller_.password, L"pw");
  EXPECT_EQ(controller_.account_url, L"https://team.example.com");
  EXPECT_EQ(view_.end_code, win32::IDOK);
  EXPECT_TRUE(box_.Calls().empty());
}

TEST_F(LoginDlg, AnExpiredSubscriptionAsksAndYesAsksTheSameClientForThePage)
{
  Type(L"acme", L"me@x.org", L"pw");
  dlg_.OnCommand(win32::IDOK);
  // The reply has to be queued before RunPosted, during which the box is shown.
  box_.QueueAnswer(win32::IDYES);
  // Code 21 leads to a question instead of an error box, and the server's text is not shown in it.
  dlg_.OnServiceError(21, L"expired");
  RunPosted();
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"update subscription?"});
  // Yes starts another request, so the inputs remain locked until that one is answered.
  EXPECT_TRUE(view_.EditsDisabled());
  // Still one client after two requests, so the second went through the first client. ASSERT
  // guards the indexing below.
  ASSERT_EQ(controller_.created.size(), 1u);
  ASSERT_EQ(controller_.requests.size(), 2u);
  EXPECT_EQ(controller_.requests[1], L"subscription https://acme/restapi.php me@x.org pw https://acme");

  // Only an https page from the answer is opened; either way the user may edit again.
  dlg_.OnUpdateAccountSubscription(L"http://pay.example.com/");
  RunPosted();
  EXPECT_TRUE(opener_.Opened().empty());
  EXPECT_TRUE(view_.EditsEnabled());
  dlg_.OnUpdateAccountSubscription(L"https://pay.example.com/");
  RunPosted();
  EXPECT_EQ(opener_.Opened(), std::vector<std::wstring>{L"https://pay.example.com/"});

  // With No there is no third request, the inputs come back and the dialog stays open.
  box_.QueueAnswer(win32::IDNO);
  dlg_.OnServiceError(21, L"expired");
  RunPosted();
  EXPECT_EQ(controller_.requests.size(), 2u);
  EXPECT_TRUE(view_.EditsEnabled());
  EXPECT_TRUE(OkEnabled());
  EXPECT_EQ(view_.end_code, 0);
}

// A way for a request to fail, given as the listener call that reports it, and the one box it must
// lead to.
struct FailureCase {
  const char* name;
  std::function<void(CTVOLoginDlg&)> fail;
  std::wstring box;
};

TEST_F(LoginDlg, EachFailureShowsItsBoxAndGivesTheInputsBack)
{
  // Codes 16 and 22 share a box that does not show the server's text; other codes, such as 7, show
  // number and text. A network error names its stage, and without a detail text the part after the
  // colon is left out.
  const FailureCase cases[] = {
      {"bad login", [](CTVOLoginDlg& d) { d.OnServiceError(16, L"no"); }, L"bad login or URL"},
      {"bad account", [](CTVOLoginDlg& d) { d.OnServiceError(22, L"no"); }, L"bad login or URL"},
      {"server error", [](CTVOLoginDlg& d) { d.OnServiceError(7, L"Quota"); }, L"Server error 7:\tQuota"},
      {"network error", [](CTVOLoginDlg& d) { d.OnRequestFailed(4, L"x"); },
       L"Network error 4 (send request to server: x)."},
      {"network error without text", [](CTVOLoginDlg& d) { d.OnRequestFailed(5, L""); },
       L"Network error 5 (process response from server)."},
  };
  for (const FailureCase& c : cases) {
    // The box keeps its calls between rows; without this, BoxTexts would also return those of
    // earlier rows.
    box_.Clear();
    Type(L"acme", L"me@x.org", L"pw");
    dlg_.OnCommand(win32::IDOK);
    // Without this check, the later one for unlocked inputs would also pass if they had never been
    // locked.
    ASSERT_TRUE(view_.EditsDisabled()) << c.name;
    c.fail(dlg_);
    RunPosted();
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{c.box}) << c.name;
    EXPECT_TRUE(view_.EditsEnabled()) << c.name;
    EXPECT_TRUE(OkEnabled()) << c.name;
    EXPECT_EQ(view_.end_code, 0) << c.name;
  }
}

TEST_F(LoginDlg, OkNeedsAllThreeFields)
{
  struct {
    const wchar_t* url;
    const wchar_t* email;
    const wchar_t* password;
    bool ok;
  } const cases[] = {
      {L"", L"me", L"pw", false}, {L"acme", L"", L"pw", false}, {L"acme", L"me", L"", false}, {L"a", L"b", L"c", true}};
  for (const auto& c : cases) {
    // All three fields are typed anew for each row, so nothing is left over from the row before.
    Type(c.url, c.email, c.password);
    EXPECT_EQ(OkEnabled(), c.ok) << c.url << "/" << c.email << "/" << c.password;
  }
}

TEST_F(LoginDlg, OneClientPerHost)
{
  Type(L"acme", L"me", L"pw");
  dlg_.OnCommand(win32::IDOK);
  // Ends the first request and unlocks the inputs without closing the dialog.
  dlg_.OnRequestFailed(3, L"");
  RunPosted();
  // "ACME/" becomes the same address as "acme", so the existing client is used again; only
  // other.example.com needs a new one. That makes two clients for three requests.
  Edit(dlg_, kAccountUrlEdit, L"ACME/");
  dlg_.OnCommand(win32::IDOK);
  Edit(dlg_, kAccountUrlEdit, L"other.example.com");
  dlg_.OnCommand(win32::IDOK);
  EXPECT_EQ(controller_.created.size(), 2u);
  EXPECT_EQ(controller_.requests.size(), 3u);
  // A result of 0 from rfind with start 0 means that the entry begins with this text.
  EXPECT_EQ(controller_.requests[2].rfind(L"login https://other.example.com/restapi.php ", 0), 0u)
      << controller_.requests[2];
}

TEST_F(LoginDlg, ForgottenPasswordLink)
{
  Edit(dlg_, kAccountUrlEdit, L"Team.example.com");
  // The link of control 797 asks the dialog rather than opening an address of its own.
  dlg_.OnInitControls();
  ASSERT_EQ(dlg_.GetRetrievePasswordLink()->GetControl(), FakeView::Window(kRetrievePasswordLink));
  // Acts on the control as a mouse click would. The address in the edit is valid, so it is
  // normalised and opened without a question.
  dlg_.GetRetrievePasswordLink()->OnLButtonUp();
  EXPECT_EQ(view_.account_dlg_runs, 0);
  EXPECT_EQ(opener_.Opened(), std::vector<std::wstring>{L"https://team.example.com/forgot_password"});

  // An invalid address asks first; a cancelled question opens nothing.
  Edit(dlg_, kAccountUrlEdit, L"a.b.example.com");
  dlg_.OnRetrievePasswordLink();
  EXPECT_EQ(view_.account_dlg_runs, 1);
  EXPECT_EQ(opener_.Opened().size(), 1u);
  EXPECT_EQ(view_.texts[kAccountUrlEdit], L"a.b.example.com");

  // Now the question is confirmed. The edit takes the answer as typed, "Acme", while the opened
  // page uses the normalised host "acme".
  view_.answer_account_dlg = true;
  view_.account_dlg_text = L"Acme";
  dlg_.OnRetrievePasswordLink();
  EXPECT_EQ(view_.account_dlg_runs, 2);
  EXPECT_EQ(view_.texts[kAccountUrlEdit], L"Acme");
  EXPECT_EQ(dlg_.GetAccountUrl(), L"Acme");
  EXPECT_EQ(opener_.Opened().back(), L"https://acme/forgot_password");
}

TEST_F(LoginDlg, OpeningFillsTheFieldsFromTheController)
{
  controller_.login = L"me";
  controller_.password = L"pw";
  controller_.account_url = L" Acme ";
  controller_.save_password = true;
  dlg_.OnInitDialog();
  EXPECT_TRUE(view_.centred);
  EXPECT_EQ(view_.icons, kProgramIcon);
  EXPECT_EQ(view_.texts[kAccountUrlEdit], L"https://acme");
  EXPECT_EQ(view_.texts[kEmailEdit], L"me");
  EXPECT_EQ(view_.texts[kPasswordEdit], L"pw");
  EXPECT_TRUE(view_.checked[kSavePasswordCheck]);
  // All three fields came from the controller, so OK is available without any typing.
  EXPECT_TRUE(OkEnabled());
  // The sign-up link shows the service's information page.
  EXPECT_EQ(dlg_.GetSignUpLink()->GetUrl(), L"https://info.example.com/");
  EXPECT_EQ(dlg_.GetSignUpLink()->GetControl(), FakeView::Window(kSignUpLink));
}

TEST_F(LoginDlg, CancelEndsWithoutStoringButTheSavePasswordChoiceStays)
{
  controller_.login = L"me";
  controller_.password = L"pw";
  dlg_.OnInitDialog();
  Type(L"acme", L"you", L"secret");
  view_.checked[kSavePasswordCheck] = true;
  // The check box reaches the controller on its own click, before OK or Cancel, which is why the
  // choice outlives the cancel.
  dlg_.OnCommand(kSavePasswordCheck);
  dlg_.OnCommand(win32::IDCANCEL);
  EXPECT_EQ(view_.end_code, win32::IDCANCEL);
  EXPECT_TRUE(controller_.save_password);
  // Still the old values, although "you" and "secret" were typed.
  EXPECT_EQ(controller_.login, L"me");
  EXPECT_EQ(controller_.password, L"pw");
  EXPECT_TRUE(controller_.account_url.empty());
  EXPECT_TRUE(controller_.created.empty());
}

// The base dialog alone: OK stores the e-mail and password at once.
class BaseDlg : public COnlineLoginDlg {
public:
  // Takes the link template as an argument and sets it in the constructor, before a test opens the
  // dialog.
  BaseDlg(IOnlineLoginDlgController& controller, IOnlineLoginView& view, const std::wstring& linkTemplate)
      : COnlineLoginDlg(controller, view)
  {
    SetLinkTemplate(linkTemplate);
  }
};

TEST_F(LoginDlg, TheBaseFocusesTheFirstMissingField)
{
  const struct {
    const wchar_t* login;
    const wchar_t* password;
    int focused;
  } cases[] = {{L"", L"", kEmailEdit}, {L"me", L"", kPasswordEdit}, {L"me", L"pw", kEmailEdit}, {L"", L"pw", kEmailEdit}};
  // The focus goes to the password only when the login is there and the password is not; with both
  // or neither given it goes to the e-mail.
  for (const auto& c : cases) {
    controller_.login = c.login;
    controller_.password = c.password;
    // A fresh view and dialog for each row keep focus and button state from carrying over.
    FakeView view;
    BaseDlg dlg(controller_, view, L"");
    dlg.OnInitDialog();
    EXPECT_EQ(view.focused, c.focused) << c.login << "/" << c.password;
    // The first character of a literal is zero only when the text is empty, so OK is expected
    // exactly when both are given.
    EXPECT_EQ(view.IsEnabled(win32::IDOK), *c.login && *c.password) << c.login << "/" << c.password;
  }
}

TEST_F(LoginDlg, TheBaseStoresTheLoginOnOkAndOpensItsOwnPages)
{
  controller_.host = L"svc.example.com";
  FakeView view;
  // The placeholder occurs twice and both places must receive the controller's host.
  BaseDlg dlg(controller_, view, L"https://{HOST}/signup?from={HOST}");
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.GetServiceInfoUrl(), L"https://svc.example.com/signup?from=svc.example.com");
  EXPECT_FALSE(view.IsEnabled(win32::IDOK));
  // Written directly, because the Edit helper would put the text into the fixture's view.
  view.texts[kEmailEdit] = L"me";
  dlg.OnEditChange(kEmailEdit);
  EXPECT_FALSE(view.IsEnabled(win32::IDOK));
  view.texts[kPasswordEdit] = L"pw";
  dlg.OnEditChange(kPasswordEdit);
  EXPECT_TRUE(view.IsEnabled(win32::IDOK));
  // False tells the caller that the edit is not one this dialog handles.
  EXPECT_FALSE(dlg.OnEditChange(kAccountUrlEdit)) << "the base has no account URL";

  // The base opens /retrieve_password on the controller's host, whereas the derived dialog opens
  // /forgot_password on the typed account address.
  dlg.GetRetrievePasswordLink()->OnActivate();
  EXPECT_EQ(opener_.Opened(), std::vector<std::wstring>{L"https://svc.example.com/retrieve_password"});

  // No request and no RunPosted are needed: the base stores the values and ends within the
  // command.
  dlg.OnCommand(win32::IDOK);
  EXPECT_EQ(controller_.login, L"me");
  EXPECT_EQ(controller_.password, L"pw");
  EXPECT_EQ(view.end_code, win32::IDOK);

  // A template without the placeholder comes back unchanged, and the host "h" is not used.
  EXPECT_EQ(COnlineLoginDlg::FormatLinkUrl(L"https://fixed.example.com/", L"h"), L"https://fixed.example.com/");
}

// A custom link that is not the dialog's retrieve-password link opens its address.
TEST_F(LoginDlg, AnotherCustomLinkOpensItsAddress)
{
  // The link knows the dialog but is not its retrieve-password link, so activating it must not
  // lead to the account question.
  COnlineLoginDlg::CCustomHyperLink link(&dlg_);
  link.Attach(FakeView::Window(1000), L"https://x.example.com/");
  link.OnActivate();
  EXPECT_EQ(opener_.Opened(), std::vector<std::wstring>{L"https://x.example.com/"});
  EXPECT_EQ(view_.account_dlg_runs, 0);
}

}  // namespace
