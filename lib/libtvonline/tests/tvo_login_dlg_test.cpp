#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libpxonline/online_exception.h>
#include <libtvonline/account_url.h>
#include <libtvonline/tvo_login_dlg.h>
#include <pyxtal_commons/message_catalogues.h>
#include <pyxtal_commons/translated_catalogues.h>
#include <ui/fake_message_box.h>
#include <win32/constants.h>

namespace {

using namespace libtvonline;

// Records requests; each client knows the URL it was made for.
class FakeClient : public IHttpService {
public:
  explicit FakeClient(std::wstring url, std::vector<std::wstring>& log) : url_(std::move(url)), log_(log) {}
  void Login(const std::wstring& email, const std::wstring& password, const std::wstring& accountUrl) override
  {
    log_.push_back(L"login " + url_ + L" " + email + L" " + password + L" " + accountUrl);
  }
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
    log_.push_back(L"subscription " + url_ + L" " + email + L" " + password + L" " + accountUrl);
  }

private:
  std::wstring url_;
  std::vector<std::wstring>& log_;
};

class FakeController : public IOnlineLoginDlgController {
public:
  std::wstring login, password, account_url;
  bool save_password = false;
  std::vector<std::wstring> created;  // service URL and product id of each new client
  std::vector<std::wstring> requests;

  std::wstring GetLogin() override { return login; }
  void SetLogin(const std::wstring& v) override { login = v; }
  std::wstring GetPassword() override { return password; }
  void SetPassword(const std::wstring& v) override { password = v; }
  bool GetSavePassword() override { return save_password; }
  void SetSavePassword(bool v) override { save_password = v; }
  std::wstring GetHost() override { return L""; }
  std::wstring GetAccountUrl() override { return account_url; }
  void SetAccountUrl(const std::wstring& v) override { account_url = v; }
  std::wstring GetStageText(std::int32_t stage) override { return libpxonline::GetOnlineStageText(stage); }
  boost::shared_ptr<IHttpService> CreateHttpService(IHttpServiceProgress*, const std::wstring& serviceUrl,
                                                    const std::wstring& productId) override
  {
    created.push_back(serviceUrl + L" " + productId);
    return boost::shared_ptr<IHttpService>(new FakeClient(serviceUrl, requests));
  }
};

class FakeView : public ITVOLoginView {
public:
  std::wstring url_text;
  bool edits = true;
  bool ok = true;
  int end_code = 0;
  std::vector<std::wstring> opened;
  bool answer_account_dlg = false;
  std::wstring account_dlg_text;
  int account_dlg_runs = 0;

  ui::HWND GetWindow() override { return nullptr; }
  void SetAccountUrlText(const std::wstring& url) override { url_text = url; }
  void EnableEdits(bool enable) override { edits = enable; }
  void EnableOk(bool enable) override { ok = enable; }
  void EndDialog(int code) override { end_code = code; }
  bool AskAccountUrl(std::wstring& url) override
  {
    ++account_dlg_runs;
    url = account_dlg_text;
    return answer_account_dlg;
  }
  void OpenInBrowser(const std::wstring& url) override { opened.push_back(url); }
};

class LoginDlg : public testing::Test {
protected:
  void SetUp() override
  {
    SetOnlineServiceSettings({L"example.com", L"https://info.example.com/"});
    const auto translator = libi18n::CreateMessageTranslator(L"" PYXTAL_TEST_MESSAGES);
    ASSERT_TRUE(translator);
    libi18n::SetGlobalTranslator(translator);
    pyxtal_commons::SetMessagesCommon(&common_);
    pyxtal_commons::SetMessagesOnline(&online_);
  }
  void TearDown() override
  {
    pyxtal_commons::SetMessagesCommon(nullptr);
    pyxtal_commons::SetMessagesOnline(nullptr);
    libi18n::SetGlobalTranslator(nullptr);
    ResetOnlineServiceSettings();
  }

  // Runs what the listener posted, as the UI thread would.
  void RunPosted()
  {
    while (!posted_.empty()) {
      auto task = std::move(posted_.front());
      posted_.pop_front();
      task();
    }
  }

  void Type(const std::wstring& url, const std::wstring& email, const std::wstring& password)
  {
    dlg_.OnAccountUrlChanged(url);
    dlg_.OnEmailChanged(email);
    dlg_.OnPasswordChanged(password);
  }

  std::vector<std::wstring> BoxTexts() const
  {
    std::vector<std::wstring> texts;
    for (const auto& call : box_.Calls()) texts.push_back(call.text);
    return texts;
  }

  pyxtal_commons::CMessagesCommon common_;
  pyxtal_commons::CMessagesOnline online_;
  ui::CFakeMessageBox box_;
  ui::CScopedMessageBox installed_{box_};
  FakeController controller_;
  FakeView view_;
  std::deque<std::function<void()>> posted_;
  CTVOLoginDlg dlg_{controller_, view_, [this](std::function<void()> task) { posted_.push_back(std::move(task)); }};
};

TEST_F(LoginDlg, AnInvalidUrlShowsItsBoxAndSendsNothing)
{
  Type(L"https://team.example.com/x", L"me@x.org", L"pw");
  dlg_.OnOkCommand();
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"bad URL"});
  EXPECT_TRUE(controller_.created.empty());
  EXPECT_TRUE(controller_.requests.empty());
  EXPECT_TRUE(view_.edits);
  EXPECT_EQ(view_.end_code, 0);
}

TEST_F(LoginDlg, AValidUrlIsNormalisedAndSentAndSuccessStoresTheLogin)
{
  Type(L" http://Team.Example.com ", L"me@x.org", L"pw");
  dlg_.OnOkCommand();
  EXPECT_EQ(view_.url_text, L"https://team.example.com");
  EXPECT_FALSE(view_.edits);
  EXPECT_FALSE(view_.ok);
  EXPECT_EQ(controller_.created,
            std::vector<std::wstring>{L"https://team.example.com/restapi.php " + MakeOnlineProductId()});
  EXPECT_EQ(controller_.requests, std::vector<std::wstring>{L"login https://team.example.com/restapi.php me@x.org pw "
                                                            L"https://team.example.com"});

  dlg_.OnLoginSuccessful(L"key");
  EXPECT_EQ(view_.end_code, 0) << "the outcome waits for the UI thread";
  RunPosted();
  EXPECT_EQ(controller_.login, L"me@x.org");
  EXPECT_EQ(controller_.password, L"pw");
  EXPECT_EQ(controller_.account_url, L"https://team.example.com");
  EXPECT_EQ(view_.end_code, win32::IDOK);
  EXPECT_TRUE(box_.Calls().empty());
}

TEST_F(LoginDlg, AnExpiredSubscriptionAsksAndYesAsksTheSameClientForThePage)
{
  Type(L"acme", L"me@x.org", L"pw");
  dlg_.OnOkCommand();
  box_.QueueAnswer(win32::IDYES);
  dlg_.OnServiceError(21, L"expired");
  RunPosted();
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"update subscription?"});
  EXPECT_FALSE(view_.edits);
  ASSERT_EQ(controller_.created.size(), 1u);
  ASSERT_EQ(controller_.requests.size(), 2u);
  EXPECT_EQ(controller_.requests[1], L"subscription https://acme/restapi.php me@x.org pw https://acme");

  // Only an https page from the answer is opened; either way the user may edit again.
  dlg_.OnUpdateAccountSubscription(L"http://pay.example.com/");
  RunPosted();
  EXPECT_TRUE(view_.opened.empty());
  EXPECT_TRUE(view_.edits);
  dlg_.OnUpdateAccountSubscription(L"https://pay.example.com/");
  RunPosted();
  EXPECT_EQ(view_.opened, std::vector<std::wstring>{L"https://pay.example.com/"});

  box_.QueueAnswer(win32::IDNO);
  dlg_.OnServiceError(21, L"expired");
  RunPosted();
  EXPECT_EQ(controller_.requests.size(), 2u);
  EXPECT_TRUE(view_.edits);
  EXPECT_TRUE(view_.ok);
  EXPECT_EQ(view_.end_code, 0);
}

struct FailureCase {
  const char* name;
  std::function<void(CTVOLoginDlg&)> fail;
  std::wstring box;
};

TEST_F(LoginDlg, EachFailureShowsItsBoxAndGivesTheInputsBack)
{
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
    box_.Clear();
    Type(L"acme", L"me@x.org", L"pw");
    dlg_.OnOkCommand();
    ASSERT_FALSE(view_.edits) << c.name;
    c.fail(dlg_);
    RunPosted();
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{c.box}) << c.name;
    EXPECT_TRUE(view_.edits) << c.name;
    EXPECT_TRUE(view_.ok) << c.name;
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
    Type(c.url, c.email, c.password);
    EXPECT_EQ(view_.ok, c.ok) << c.url << "/" << c.email << "/" << c.password;
  }
}

TEST_F(LoginDlg, OneClientPerHost)
{
  Type(L"acme", L"me", L"pw");
  dlg_.OnOkCommand();
  dlg_.OnRequestFailed(3, L"");
  RunPosted();
  dlg_.OnAccountUrlChanged(L"ACME/");
  dlg_.OnOkCommand();
  dlg_.OnAccountUrlChanged(L"other.example.com");
  dlg_.OnOkCommand();
  EXPECT_EQ(controller_.created.size(), 2u);
  EXPECT_EQ(controller_.requests.size(), 3u);
  EXPECT_EQ(controller_.requests[2].rfind(L"login https://other.example.com/restapi.php ", 0), 0u)
      << controller_.requests[2];
}

TEST_F(LoginDlg, ForgottenPasswordLink)
{
  dlg_.OnAccountUrlChanged(L"Team.example.com");
  dlg_.OnRetrievePasswordLink();
  EXPECT_EQ(view_.account_dlg_runs, 0);
  EXPECT_EQ(view_.opened, std::vector<std::wstring>{L"https://team.example.com/forgot_password"});

  // An invalid address asks first; a cancelled question opens nothing.
  view_.opened.clear();
  dlg_.OnAccountUrlChanged(L"a.b.example.com");
  dlg_.OnRetrievePasswordLink();
  EXPECT_EQ(view_.account_dlg_runs, 1);
  EXPECT_TRUE(view_.opened.empty());

  view_.answer_account_dlg = true;
  view_.account_dlg_text = L"Acme";
  dlg_.OnRetrievePasswordLink();
  EXPECT_EQ(view_.account_dlg_runs, 2);
  EXPECT_EQ(view_.url_text, L"Acme");
  EXPECT_EQ(dlg_.GetAccountUrl(), L"Acme");
  EXPECT_EQ(view_.opened, std::vector<std::wstring>{L"https://acme/forgot_password"});
}

TEST_F(LoginDlg, OpeningFillsTheFieldsFromTheController)
{
  controller_.login = L"me";
  controller_.password = L"pw";
  controller_.account_url = L" Acme ";
  dlg_.OnInitControls();
  EXPECT_EQ(view_.url_text, L"https://acme");
  EXPECT_TRUE(view_.ok);
  EXPECT_EQ(dlg_.GetServiceInfoUrl(), L"https://info.example.com/");
  dlg_.OnSavePasswordChanged(true);
  EXPECT_TRUE(controller_.save_password);
}

}  // namespace
