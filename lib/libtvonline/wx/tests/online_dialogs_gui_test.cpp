/*
 * Runs the three dialogs with the real toolkit on a display, while the message box, the opener and
 * the service are fakes. ShowModal blocks a test's body, so the steps for an open dialog go to
 * WhenOpen beforehand and run inside the modal loop; the checks after ShowModal look at the end
 * code and at what the fakes recorded. A login travels from the OK click through the controller's
 * client to a worker thread and returns through the event loop, so its result shows only after
 * events have been processed.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <customcontrols/hyperlink_view.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libtvonline/account_url.h>
#include <libtvonline/online_dialog_views.h>
#include <ui/fake_message_box.h>
#include <ui/opener.h>
#include <ui/wx_ui.h>
#include <ui/wx_window.h>
#include <win32/constants.h>

#include "wx_test_app.h"

#include "../../tests/online_test_support.h"

namespace {

using ui::testing::Click;
using ui::testing::WhenOpen;

using namespace libtvonline;

class CMapTranslator : public pyxtal_commons::IDlgTranslator {
public:
  bool HasTranslation(const std::wstring& text) const override { return texts.contains(text); }
  std::wstring Translate(const std::wstring& text) const override { return texts.at(text); }
  // The German text for "Manage uploaded quiz" is much longer than the original, which makes the
  // manage dialog widen that button.
  std::map<std::wstring, std::wstring> texts{
      {L"Torvane Online Account Details", L"Kontodaten"},
      {L"Save password", L"Kennwort speichern"},
      {L"Manage uploaded quiz", L"Hochgeladenes Quiz in der Kontoverwaltung bearbeiten"},
      {L"Close window", L"Schliessen"},
  };
};

// Answers every request from a thread of its own, as the service client's worker does.
class ThreadClient : public IHttpService {
public:
  enum class Outcome { kSuccess, kNetworkFailure };
  ThreadClient(IHttpServiceProgress* listener, Outcome outcome) : listener_(listener), outcome_(outcome) {}
  // A std::thread destroyed while joinable ends the program, and a worker uses listener_ until it
  // returns. Joining on the UI thread does not lock up, as the listener only queues its work for
  // that thread.
  ~ThreadClient() override
  {
    for (std::thread& worker : workers_) worker.join();
  }
  void Login(const std::wstring& email, const std::wstring&, const std::wstring&) override
  {
    // Recorded on the calling thread before the worker starts, so it needs no lock.
    logins.push_back(email);
    workers_.emplace_back([this] {
      {
        // The id is stored before the listener hears anything, so it is set by the time the dialog
        // closes. The inner block frees the mutex before the call.
        std::lock_guard lock(mutex);
        answered_on = std::this_thread::get_id();
      }
      // The failure's 4 and "refused" come back in the box text "Network error 4 (send request to
      // server: refused).", together with the text of GetStageText.
      if (outcome_ == Outcome::kSuccess)
        listener_->OnLoginSuccessful(L"key");
      else
        listener_->OnRequestFailed(4, L"refused");
    });
  }
  void GetStorage(const std::wstring&) override {}
  void RegisterPresentation(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&, bool,
                            std::uint32_t, bool) override
  {
  }
  void RegisterQuiz(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&, std::uint32_t,
                    bool) override
  {
  }
  void UploadPresentation(const std::wstring&, const std::wstring&) override {}
  void UploadQuiz(const std::wstring&, const std::wstring&) override {}
  void GetUpdateAccountSubscriptionUrl(const std::wstring&, const std::wstring&, const std::wstring&) override {}

  std::vector<std::wstring> logins;
  std::mutex mutex;
  std::thread::id answered_on;

private:
  IHttpServiceProgress* listener_;
  Outcome outcome_;
  std::vector<std::thread> workers_;
};

class Controller : public onlinetest::FieldsController {
public:
  ThreadClient::Outcome outcome = ThreadClient::Outcome::kSuccess;
  // Not owned: the shared pointer that CreateHttpService returns owns the client, so tests read it
  // while the view still exists. Null means that no service was asked for.
  ThreadClient* client = nullptr;

  std::wstring GetStageText(std::int32_t) override { return L"send request to server"; }
  boost::shared_ptr<IHttpService> CreateHttpService(IHttpServiceProgress* listener, const std::wstring&,
                                                    const std::wstring&) override
  {
    client = new ThreadClient(listener, outcome);
    return boost::shared_ptr<IHttpService>(client);
  }
};

// Types into an edit as the user would: the change notification follows.
void TypeInto(wxWindow* edit, const wxString& text)
{
  auto* box = dynamic_cast<wxTextCtrl*>(edit);
  ASSERT_NE(box, nullptr);
  // SetValue sends the text event that OnText waits for; ChangeValue would leave the rules
  // unaware.
  box->SetValue(text);
}

// Members are destroyed in reverse order, so each fake is declared before the object that installs
// it and outlives the installation. The translator and the controller outlive the views, which are
// locals of the tests and borrow them.
class OnlineDialogsGui : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::testing::StartToolkit()) << "no display"; }


  onlinetest::ScopedOnlineMessages messages_;
  ui::CFakeMessageBox box_;
  ui::CScopedMessageBox installedBox_{box_};
  ui::CFakeOpener opener_;
  ui::CScopedInstall<ui::IOpener> installedOpener_{opener_};
  ui::CWxTextMetrics metrics_;
  ui::CScopedInstall<ui::ITextMetrics> installedMetrics_{metrics_};
  CMapTranslator translator_;
  Controller controller_;
};

TEST_F(OnlineDialogsGui, ALoginAnsweredOnAnotherThreadClosesTheDialogWithOk)
{
  controller_.login = L"me@example.org";
  controller_.password = L"pw";
  // Has capitals and no scheme; the dialog shows and later stores it in lower case with https in
  // front.
  controller_.account_url = L"Team.Example.com";
  controller_.save_password = true;
  CTVOLoginDlgView view(nullptr, controller_, &translator_);
  bool checked = false;
  WhenOpen([&] {
    checked = true;
    EXPECT_TRUE(view.IsShownOnScreen());
    EXPECT_EQ(view.GetTitle(), "Kontodaten");
    EXPECT_EQ(view.GetControlWindow(kSavePasswordCheck)->GetLabel(), "Kennwort speichern");
    EXPECT_TRUE(static_cast<wxCheckBox*>(view.GetControlWindow(kSavePasswordCheck))->GetValue());
    EXPECT_EQ(static_cast<wxTextCtrl*>(view.GetControlWindow(kAccountUrlEdit))->GetValue(),
              "https://team.example.com");
    EXPECT_EQ(static_cast<wxTextCtrl*>(view.GetControlWindow(kEmailEdit))->GetValue(), "me@example.org");
    EXPECT_TRUE(view.GetControlWindow(win32::IDOK)->IsEnabled());
    // The sign-up link shows the service's page.
    auto* signUp = dynamic_cast<customcontrols::CHyperLinkView*>(view.GetControlWindow(kSignUpLink));
    ASSERT_NE(signUp, nullptr);
    EXPECT_EQ(signUp->Link().GetUrl(), L"https://info.example.com/");

    // Emptying the password turns OK off; typing it again turns it on.
    TypeInto(view.GetControlWindow(kPasswordEdit), "");
    EXPECT_FALSE(view.GetControlWindow(win32::IDOK)->IsEnabled());
    TypeInto(view.GetControlWindow(kPasswordEdit), "secret");
    EXPECT_TRUE(view.GetControlWindow(win32::IDOK)->IsEnabled());
    Click(view.GetControlWindow(win32::IDOK));
    // The answer waits in the event queue until this step returns, so the inputs are still off
    // here even if the worker is already done.
    EXPECT_FALSE(view.GetControlWindow(kEmailEdit)->IsEnabled()) << "inputs wait for the answer";
  });
  // No step ends this dialog: it closes when the queued answer runs and the rules end it with
  // IDOK.
  EXPECT_EQ(view.ShowModal(), win32::IDOK);
  EXPECT_TRUE(checked);
  ASSERT_NE(controller_.client, nullptr);
  EXPECT_EQ(controller_.client->logins, std::vector<std::wstring>{L"me@example.org"});
  {
    std::lock_guard lock(controller_.client->mutex);
    EXPECT_NE(controller_.client->answered_on, std::this_thread::get_id());
    // A default id would also differ from this thread's, so this line proves that a worker really
    // answered.
    EXPECT_NE(controller_.client->answered_on, std::thread::id());
  }
  EXPECT_EQ(controller_.login, L"me@example.org");
  EXPECT_EQ(controller_.password, L"secret");
  EXPECT_EQ(controller_.account_url, L"https://team.example.com");
  EXPECT_TRUE(box_.Calls().empty());
}

TEST_F(OnlineDialogsGui, AFailureShowsItsBoxAndKeepsTheDialogOpen)
{
  controller_.outcome = ThreadClient::Outcome::kNetworkFailure;
  CTVOLoginDlgView view(nullptr, controller_, &translator_);
  WhenOpen([&] {
    TypeInto(view.GetControlWindow(kAccountUrlEdit), "acme");
    TypeInto(view.GetControlWindow(kEmailEdit), "me@example.org");
    TypeInto(view.GetControlWindow(kPasswordEdit), "pw");
    Click(view.GetControlWindow(win32::IDOK));
    // The failure comes back through the event loop; then the user cancels.
    EXPECT_TRUE(ui::testing::PumpUntil([&] { return !box_.Calls().empty(); }));
    // PumpUntil runs the queued failure within this step. The dialog is still modal afterwards and
    // its inputs are on again, so the user could try once more.
    EXPECT_TRUE(view.IsModal());
    EXPECT_TRUE(view.GetControlWindow(kEmailEdit)->IsEnabled());
    EXPECT_TRUE(view.GetControlWindow(win32::IDOK)->IsEnabled());
    Click(view.GetControlWindow(win32::IDCANCEL));
  });
  EXPECT_EQ(view.ShowModal(), win32::IDCANCEL);
  ASSERT_EQ(box_.Calls().size(), 1u);
  EXPECT_EQ(box_.Calls()[0].text, L"Network error 4 (send request to server: refused).");
  EXPECT_EQ(box_.Calls()[0].owner, ui::ToHwnd(&view));
  EXPECT_TRUE(controller_.login.empty());
}

TEST_F(OnlineDialogsGui, AnOutcomeThatArrivesAfterTheDialogClosedIsDropped)
{
  auto view = std::make_unique<CTVOLoginDlgView>(nullptr, controller_, &translator_);
  // Without an e-mail typed here the last check would hold even if the outcome did run.
  TypeInto(view->GetControlWindow(kEmailEdit), "me@example.org");
  TypeInto(view->GetControlWindow(kPasswordEdit), "pw");
  // Posted from another thread while the dialog was still there.
  std::thread worker([&] { view->GetRules().OnLoginSuccessful(L"key"); });
  // The join keeps the UI thread out of its event loop, so the outcome is queued but has not run
  // when the view is destroyed on the next line.
  worker.join();
  view.reset();
  bool idle = false;
  // Queued behind the outcome, and such calls run in order, so once idle is true the outcome has
  // had its turn.
  wxTheApp->CallAfter([&] { idle = true; });
  EXPECT_TRUE(ui::testing::PumpUntil([&] { return idle; }));
  EXPECT_TRUE(controller_.login.empty());
}

TEST_F(OnlineDialogsGui, TheForgottenPasswordLinkAsksForTheAccountInItsOwnDialog)
{
  controller_.login = L"me@example.org";
  CTVOLoginDlgView view(nullptr, controller_, &translator_);
  WhenOpen([&] {
    // The account-URL dialog opens over the login dialog: OK waits for a valid text.
    WhenOpen([&] {
      // The template id 322 lies below 30000, so ToWxWindowId left it unchanged and the window is
      // found by it.
      auto* ask = dynamic_cast<CEnterAccountUrlDlgView*>(wxWindow::FindWindowById(kEnterAccountUrlTemplate));
      ASSERT_NE(ask, nullptr);
      EXPECT_TRUE(ask->IsShownOnScreen());
      EXPECT_EQ(ask->GetParent(), &view);
      EXPECT_FALSE(ask->GetControlWindow(win32::IDOK)->IsEnabled());
      TypeInto(ask->GetControlWindow(kEnterAccountUrlEdit), "a.b.example.com");
      EXPECT_FALSE(ask->GetControlWindow(win32::IDOK)->IsEnabled());
      TypeInto(ask->GetControlWindow(kEnterAccountUrlEdit), "Acme");
      EXPECT_TRUE(ask->GetControlWindow(win32::IDOK)->IsEnabled());
      Click(ask->GetControlWindow(win32::IDOK));
    });
    auto* link = dynamic_cast<customcontrols::CHyperLinkView*>(view.GetControlWindow(kRetrievePasswordLink));
    ASSERT_NE(link, nullptr);
    // Opens the account-URL dialog and returns only when that has closed, which is why the step
    // for it was registered first. The typed text is then in the login dialog's edit as entered.
    link->Link().OnLButtonUp();
    EXPECT_EQ(static_cast<wxTextCtrl*>(view.GetControlWindow(kAccountUrlEdit))->GetValue(), "Acme");
    Click(view.GetControlWindow(win32::IDCANCEL));
  });
  EXPECT_EQ(view.ShowModal(), win32::IDCANCEL);
  EXPECT_EQ(opener_.Opened(), std::vector<std::wstring>{L"https://acme/forgot_password"});
  EXPECT_EQ(controller_.client, nullptr) << "the link sends nothing";
}

TEST_F(OnlineDialogsGui, TheManageDialogFitsItsButtonsAndEndsWithEachChoice)
{
  const struct {
    const char* name;
    std::function<void(CTorvaneOnlineManageDlgView&)> act;
    int code;
  } cases[] = {
      {"Esc", [](CTorvaneOnlineManageDlgView& v) {
         ui::testing::SendKey(v.GetControlWindow(kManageRememberCheck), WXK_ESCAPE, wxEVT_CHAR_HOOK);
       }, win32::IDCANCEL},
      {"Close window", [](CTorvaneOnlineManageDlgView& v) { Click(v.GetControlWindow(kManageCloseButton)); },
       kManageCloseButton},
      {"Manage uploaded quiz", [](CTorvaneOnlineManageDlgView& v) { Click(v.GetControlWindow(win32::IDOK)); },
       win32::IDOK},
  };
  for (const auto& c : cases) {
    CTorvaneOnlineManageDlgView view(nullptr, false, &translator_);
    WhenOpen([&] {
      EXPECT_TRUE(view.IsShownOnScreen()) << c.name;
      wxWindow* manage = view.GetControlWindow(win32::IDOK);
      wxWindow* close = view.GetControlWindow(kManageCloseButton);
      const int minWidth = view.ConvertDialogToPixels(wxSize(50, 0)).x;
      // "Close window" keeps the template's right edge; the translated "Manage" text widens
      // its button, which ends at the template's gap left of "Close window".
      EXPECT_EQ(close->GetRect().GetRight() + 1, view.ConvertDialogToPixels(wxPoint(251, 0)).x) << c.name;
      EXPECT_GE(close->GetSize().x, minWidth) << c.name;
      // In the template "Manage uploaded quiz" ends at 123 + 74 = 197 and "Close window" starts at
      // 201, so the gap is four units.
      const int gap = view.ConvertDialogToPixels(wxPoint(201, 0)).x - view.ConvertDialogToPixels(wxPoint(197, 0)).x;
      EXPECT_EQ(manage->GetRect().GetRight() + 1 + gap, close->GetRect().GetLeft()) << c.name;
      EXPECT_GT(manage->GetSize().x, manage->GetTextExtent(manage->GetLabel()).x) << c.name;
      EXPECT_GT(manage->GetSize().x, view.ConvertDialogToPixels(wxSize(74, 0)).x) << c.name;
      // SetValue sends no event, so the rules can learn of the tick only by reading the box.
      static_cast<wxCheckBox*>(view.GetControlWindow(kManageRememberCheck))->SetValue(true);
      c.act(view);
    });
    EXPECT_EQ(view.ShowModal(), c.code) << c.name;
    // Holds for Esc too: cancelling keeps the box's state.
    EXPECT_TRUE(view.GetRules().GetRememberChoice()) << c.name;
  }
}

// The caption and the labels of the window and its children; edits hold no template text.
void CollectTexts(wxWindow* window, std::vector<std::wstring>& texts)
{
  if (const auto* top = dynamic_cast<wxTopLevelWindow*>(window))
    texts.push_back(ui::FromWx(top->GetTitle()));
  else if (dynamic_cast<wxTextCtrl*>(window) == nullptr && !window->GetLabel().empty())
    texts.push_back(ui::FromWx(window->GetLabel()));
  for (wxWindow* child : window->GetChildren()) CollectTexts(child, texts);
}

TEST_F(OnlineDialogsGui, EveryTemplateTextHasATranslationInTheLanguageFile)
{
  const auto language = libi18n::CreateMessageTranslator(TESSALY_SOURCE_ROOT L"/lng/language.xml");
  ASSERT_TRUE(language);
  libi18n::SetGlobalTranslator(language);
  const pyxtal_commons::CTranslator translator;

  // The dialogs are built but not shown, and their texts are looked up as source texts, so they
  // must still be untranslated here.
  CTVOLoginDlgView login(nullptr, controller_, &translator);
  CEnterAccountUrlDlgView ask(nullptr, &translator);
  CTorvaneOnlineManageDlgView manage(nullptr, false, &translator);
  std::vector<std::wstring> texts;
  for (wxWindow* dialog : std::initializer_list<wxWindow*>{&login, &ask, &manage}) CollectTexts(dialog, texts);
  // Nine from the login dialog (caption, three labels, two links, check box, two buttons), four
  // from the account-URL dialog and five from the manage dialog. Texts that occur twice, such as
  // "OK", count twice, and a control added with a text changes the sum.
  ASSERT_EQ(texts.size(), 18u) << "captions and labels of the three templates";
  for (const std::wstring& text : texts) EXPECT_TRUE(translator.HasTranslation(text)) << ui::ToWx(text);
}

}  // namespace
