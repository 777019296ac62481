// The publish dialog's rules and its controller, with the real page controllers over a live
// settings object and a fake window: the destinations and the tabs they bring, the header
// caption, Publish and Cancel with the registry, and the online checks with a fake service
// client that answers on a thread of its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <kmtutils/product_web_settings.h>
#include <libtvonline/account_url.h>
#include <libtvonline/exception.h>
#include <libtvonline/online_login_dlg_controller.h>
#include <publish/publish_controller.h>
#include <publish/publish_dialog_views.h>
#include <publish/publish_dlg.h>
#include <publish/settings_keys.h>
#include <pyxtal_commons/message_catalogues.h>
#include <pyxtal_commons/translated_catalogues.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_message_box.h>
#include <ui/fake_timers.h>
#include <ui/opener.h>
#include <win32/constants.h>

#include "publish_dialog_fakes.h"
#include "publish_test_support.h"

namespace {

using namespace publish;
using publish_tests::FakeDlgView;

// The texts the tests compare against. The names in braces are placeholders that are filled in
// before the text is shown, so a test expects the finished form: {MIN} and {MAX} in the width
// message become "from 4 to 2560".
const char kMessages[] =
    "<message id=\"IDS_PUBLISH_QUIZ_TO_MY_COMPUTER\">Publish to my computer</message>"
    "<message id=\"IDS_PUBLISH_QUIZ_TO_FTP\">Publish by FTP</message>"
    "<message id=\"IDS_PUBLISH_QUIZ_TO_EMAIL\">Publish by e-mail</message>"
    "<message id=\"IDS_PUBLISH_QUIZ_TO_TVONLINE\">Publish online</message>"
    "<message id=\"IDS_PUBLISH_QUIZ_TO_MY_COMPUTER_LMS\">LMS package on my computer</message>"
    "<message id=\"IDS_PUBLISH_QUIZ_TO_FTP_LMS\">LMS package by FTP</message>"
    "<message id=\"IDS_PUBLISH_QUIZ_TO_EMAIL_LMS\">LMS package by e-mail</message>"
    "<message id=\"IDS_PUBLISH_QUIZ_TO_WORD\">Publish to Word</message>"
    "<message id=\"IDS_PUBLISH_WIZARD_WEB\">Web</message>"
    "<message id=\"IDS_PUBLISH_WIZARD_TVO\">Online</message>"
    "<message id=\"IDS_PUBLISH_WIZARD_LMS\">LMS</message>"
    "<message id=\"IDS_PUBLISH_WIZARD_WORD\">Word</message>"
    "<message id=\"IDS_GENERAL_PAGE_TITLE\">General</message>"
    "<message id=\"IDS_COMPRESSION_PAGE_TITLE\">Quality</message>"
    "<message id=\"IDS_SCORM_PAGE_TITLE\">LMS</message>"
    "<message id=\"IDS_WIDTH_IS_INVALID\">The width must be a number from {MIN} to {MAX}.</message>"
    "<message id=\"IDC_COURSE_TITLE_EMPTY\">Please enter the course title.</message>"
    "<message id=\"IDC_LESSON_TITLE_EMPTY\">Please enter the lesson title.</message>"
    "<message id=\"IDC_ONLINE_ERROR_EMPTY_NAME\">Please enter a title.</message>"
    "<message id=\"IDC_ONLINE_PERMISSIONS_REWRITE\">You may not replace this item.</message>"
    "<message id=\"IDC_ONLINE_ERROR_RESOURCE_EXISTS\">\"{NAME}\" already exists. Replace it?</message>"
    "<message id=\"IDS_ONLINE_UPDATE_ACCOUNT_SUBSCRIPTION\">Update your subscription now?</message>"
    "<message id=\"IDC_ONLINE_BAD_LOGIN_PASSWORD_URL\">Wrong e-mail, password or account URL.</message>"
    "<message id=\"IDC_ONLINE_SERVER_ERROR\">The service failed. Code: {CODE} {MESSAGE}</message>"
    "<message id=\"IDC_ONLINE_NETWORK_ERROR\">No connection. Error: {CODE}</message>";

// One request the fake client received.
struct Request {
  // The address the client was created with, which shows which client a request went through.
  std::wstring serviceUrl;
  std::wstring what;
  // In the order the client method takes them. Left empty for registrations and uploads.
  std::vector<std::wstring> arguments;
};

// The service as the tests script it: each request is answered on a thread of its own, which
// the request waits for, so the answer is posted before the request returns.
struct FakeService {
  // Held by Send while it appends to the requests. Tests read the list without it, once the
  // request has returned and its thread has been joined.
  std::mutex mutex;
  std::vector<Request> requests;
  std::vector<std::wstring> clients;
  // Runs on the request's worker thread. Left empty, a request is recorded and never answered. It
  // may capture a test's locals by reference, because the request does not return before it has
  // finished.
  std::function<void(libtvonline::IHttpServiceProgress&, const Request&)> answer;
  // Set, every request is refused as a client without its worker thread refuses it.
  bool refuse = false;
};

// Turns each call of the service interface into a Request and passes it to Send. It holds
// references to the service script and to the listener, so both must outlive it.
class FakeClient : public libtvonline::IHttpService {
public:
  FakeClient(FakeService& service, libtvonline::IHttpServiceProgress& listener, std::wstring url)
      : service_(service), listener_(listener), url_(std::move(url))
  {
  }
  void Login(const std::wstring& email, const std::wstring& password, const std::wstring& accountUrl) override
  {
    Send(L"login", {email, password, accountUrl});
  }
  void GetStorage(const std::wstring& loginKey) override { Send(L"storage", {loginKey}); }
  void RegisterPresentation(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&, bool,
                            std::uint32_t, bool) override
  {
    Send(L"register presentation", {});
  }
  void RegisterQuiz(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&, std::uint32_t,
                    bool) override
  {
    Send(L"register quiz", {});
  }
  void UploadPresentation(const std::wstring&, const std::wstring&) override { Send(L"upload", {}); }
  void UploadQuiz(const std::wstring&, const std::wstring&) override { Send(L"upload", {}); }
  void GetUpdateAccountSubscriptionUrl(const std::wstring& email, const std::wstring& password,
                                       const std::wstring& accountUrl) override
  {
    Send(L"subscription", {email, password, accountUrl});
  }

private:
  // Records the request, then refuses or answers it. Recording comes first, so refused and
  // unanswered requests can still be counted. The lock ends with its block, so the answer runs
  // without holding it.
  void Send(const wchar_t* what, std::vector<std::wstring> arguments)
  {
    Request request{url_, what, std::move(arguments)};
    {
      std::lock_guard lock(service_.mutex);
      service_.requests.push_back(request);
    }
    // Thrown on the caller's own thread, from inside the request, so the controller meets this
    // failure as an exception and not as a call to its listener.
    if (service_.refuse) throw libtvonline::CException(L"send http request");
    if (!service_.answer) return;
    // A second thread makes the listener's methods run where the real ones would, away from the
    // thread that owns the dialog. Joining at once keeps the tests free of waiting and keeps the
    // captured pointer valid.
    std::thread worker([this, request] { service_.answer(listener_, request); });
    worker.join();
  }
  FakeService& service_;
  libtvonline::IHttpServiceProgress& listener_;
  std::wstring url_;
};

// The controller under test with only the creation of its service client replaced; its rules stay
// those of Base. The fake answers through the controller itself, which is the client's listener.
template <class Base>
class TestController : public Base {
public:
  TestController(ISettingsStandalone& settings, FakeService& service) : Base(settings), service_(service) {}

protected:
  boost::shared_ptr<libtvonline::IHttpService> CreateHttpService(const std::wstring& serviceUrl,
                                                                 const std::wstring&) override
  {
    // Recorded at creation and not at each request, so the list shows whether a client was reused
    // or made again.
    service_.clients.push_back(serviceUrl);
    return boost::shared_ptr<libtvonline::IHttpService>(new FakeClient(service_, *this, serviceUrl));
  }

private:
  FakeService& service_;
};

// The login dialog as the test scripts it.
class ScriptedViews : public IPublishDialogViews {
public:
  // These two dialogs play no part in the tests, so they answer as if the user had cancelled.
  int RunFtpSettingsDialog(ui::HWND, CFtpSettingsDialog&) override { return win32::IDCANCEL; }
  int RunFtpAccountDlg(ui::HWND, CFtpAccountDlg&) override { return win32::IDCANCEL; }
  int RunTVOLoginDlg(ui::HWND parent, libtvonline::IOnlineLoginDlgController& controller) override
  {
    // Noted before the script runs, so an empty list proves that the login dialog was never
    // opened.
    parents.push_back(parent);
    // Without a script the login is cancelled.
    return loginScript ? loginScript(controller) : win32::IDCANCEL;
  }
  std::function<int(libtvonline::IOnlineLoginDlgController&)> loginScript;
  std::vector<ui::HWND> parents;
};

// A dialog that records what the controller asks of it, for the cases the real dialog never
// meets (a page that may not be left).
class RecordingDlg : public IPublishDlg {
public:
  void EnablePublishButton(bool) override {}
  void SetCaption(const std::wstring& text) override { caption = text; }
  // Records the request, then gives the scripted answer. False stands for a page that refuses to
  // be left.
  bool SelectPage(int page) override
  {
    pagesAsked.push_back(page);
    return selectPageAnswer;
  }
  void SelectDestination(int destination) override { selectedDestinations.push_back(destination); }
  void Close(int result) override { closed.push_back(result); }
  void EnableInput(bool enable) override { input = enable; }
  ui::HWND GetHwnd() override { return nullptr; }
  void ShowLmsPage(bool show) override { lms.push_back(show); }
  void ShowCompressionPage(bool show) override { compression.push_back(show); }
  bool selectPageAnswer = true;
  // A marker that tells "never set" from "set to an empty text", which is what the controller does
  // for an unknown destination.
  std::wstring caption = L"<unset>";
  std::vector<int> pagesAsked, selectedDestinations, closed;
  // One entry per call, so an empty list means the controller never touched that tab.
  std::vector<bool> lms, compression;
  bool input = true;
};

// Reads from the registry and not from the settings object, so it shows what has really been
// saved. A missing key reads as "<no key>".
std::wstring Stored(const wchar_t* name) { return publish_tests::StringValue(GetPublishRegistryKey(), name); }

class PublishDialog : public ::testing::Test {
protected:
  // Gives the settings a title, a file name and a folder, so that publishing to the computer has
  // nothing to complain about and a test spoils just the value it is about. The three catalogues
  // are installed as global pointers to members of this fixture.
  PublishDialog()
  {
    settings_.GetQuizSpecificSettings().SetQuizTitle(L"Capitals of Europe");
    settings_.GetQuizSpecificSettings().SetFileName(L"capitals");
    settings_.GetDestinationSettings().SetOutputFolder((scratch_.path() / "out").wstring());
    pyxtal_commons::SetMessagesCommon(&common_);
    pyxtal_commons::SetMessagesOnline(&online_);
    pyxtal_commons::SetMessagesLms(&lms_);
  }
  // The globals point at members, so they must be cleared here, while those members still exist.
  // The views installed before this test are put back for the same reason.
  ~PublishDialog() override
  {
    pyxtal_commons::SetMessagesCommon(nullptr);
    pyxtal_commons::SetMessagesOnline(nullptr);
    pyxtal_commons::SetMessagesLms(nullptr);
    SetPublishDialogViews(previousViews_);
  }

  // Opens the base or this edition's dialog over the settings, as the editor's command does.
  template <class Controller, class Dialog>
  struct Opened {
    Opened(ISettingsStandalone& settings, FakeService& service, FakeDlgView& view)
        : controller(settings, service), dialog(controller, view)
    {
      // Must come before OnInitDialog, which creates the pages, and CreatePage reaches the page
      // controllers through this pointer.
      view.controller = &controller;
      dialog.OnInitDialog();
    }
    // Declared before the dialog, which uses it: members are built in this order and destroyed in
    // reverse, so the dialog goes first.
    TestController<Controller> controller;
    Dialog dialog;
  };
  using Base = Opened<CPublishController, CPublishDlg>;
  using Free = Opened<CPublishControllerFree, CPublishDlgFree>;

  // Finds a destination's place in the column, which differs between the editions. Gives -1 when
  // the edition does not offer it.
  int IndexOf(const FakeDlgView& view, int destination)
  {
    for (std::size_t i = 0; i < view.destinations.size(); ++i)
      if (view.destinations[i].id == destination) return static_cast<int>(i);
    return -1;
  }
  // Does what a click does: the button becomes the selected one, then the dialog is told. A
  // destination that is not offered fails the test, but the assertion returns only from this
  // helper and the test goes on.
  void Choose(CPublishDlg& dialog, FakeDlgView& view, int destination)
  {
    const int index = IndexOf(view, destination);
    ASSERT_GE(index, 0);
    view.SelectDestinationButton(index);
    dialog.OnDestinationClicked(index);
  }
  // Writes the present settings to the scratch registry, for tests that need saved values to load
  // or to fall back to.
  void Store()
  {
    settings_.Save();
  }
  std::vector<std::wstring> BoxTexts() const
  {
    std::vector<std::wstring> texts;
    for (const auto& call : boxes_.Calls()) texts.push_back(call.text);
    return texts;
  }

  // The order of these members matters. The scratch hives come first, so the registry is already
  // redirected when the settings are built; the folder comes before the HOME guard that uses its
  // path; and each fake comes before the object that installs it, so it is uninstalled before it
  // is destroyed.
  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder scratch_;
  testsupport::EnvironmentGuard home_{"HOME", (scratch_.path() / "home").c_str()};
  publish_tests::ScopedTranslator translator_{kMessages};
  CSettingsStandalone settings_;
  FakeService service_;
  FakeDlgView view_;
  ui::CFakeMessageBox boxes_;
  ui::CScopedInstall<ui::IMessageBox> installBoxes_{boxes_};
  // Holds back posted calls until a test runs them with RunPosted, which lets a test look at the
  // dialog between a request and the handling of its answer.
  ui::CFakeTimers timers_;
  ui::CScopedInstall<ui::ITimers> installTimers_{timers_};
  ui::CFakeOpener opener_;
  ui::CScopedInstall<ui::IOpener> installOpener_{opener_};
  pyxtal_commons::CMessagesCommon common_;
  pyxtal_commons::CMessagesOnline online_;
  pyxtal_commons::CMessagesLms lms_;
  ScriptedViews views_;
  // Installs the scripted views and keeps the ones they replace. It must stay after views_, whose
  // address it hands over.
  IPublishDialogViews* previousViews_ = SetPublishDialogViews(&views_);
};

// Walks one open dialog through all four destinations. LMS and Word are reached twice, from
// different neighbours, so tabs have to be taken away as well as added: Word removes Quality and
// LMS, and the step from Word to LMS brings both back.
TEST_F(PublishDialog, EachDestinationBringsItsTabsCaptionAndWebType)
{
  // Mail, so that the first step has something to reset: a change of destination puts the web type
  // back to the local folder. The header shows this too, going from "Publish by e-mail" to the
  // texts for the computer.
  settings_.GetDestinationSettings().SetWebType(kWebMail);
  Store();
  Base opened(settings_, service_, view_);
  EXPECT_EQ(view_.TabTitles(), (std::vector<std::wstring>{L"General", L"Quality"}));
  EXPECT_EQ(view_.header, L"Publish by e-mail");
  EXPECT_EQ(view_.selectedDestination, 0);
  EXPECT_EQ(view_.SelectedTitle(), L"General");

  struct Step {
    int destination;
    std::vector<std::wstring> tabs;
    int webType;
    const wchar_t* header;
  };
  const Step steps[] = {
      {kDestinationWord, {L"General"}, kWebLocalFolder, L"Publish to Word"},
      {kDestinationLms, {L"General", L"Quality", L"LMS"}, kWebLocalFolder, L"LMS package on my computer"},
      {kDestinationWeb, {L"General", L"Quality"}, kWebLocalFolder, L"Publish to my computer"},
      {kDestinationOnline, {L"General", L"Quality"}, kWebLocalFolder, L"Publish online"},
      {kDestinationLms, {L"General", L"Quality", L"LMS"}, kWebLocalFolder, L"LMS package on my computer"},
      {kDestinationWord, {L"General"}, kWebLocalFolder, L"Publish to Word"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.destination);
    Choose(opened.dialog, view_, step.destination);
    EXPECT_EQ(view_.TabTitles(), step.tabs);
    EXPECT_EQ(settings_.GetDestinationSettings().GetDestinationType(), step.destination);
    EXPECT_EQ(settings_.GetDestinationSettings().GetWebType(), step.webType);
    EXPECT_EQ(view_.header, step.header);
    EXPECT_EQ(view_.SelectedTitle(), L"General") << "a destination change shows the General page first";
  }
}

// The controller asks the dialog for the General page before it changes anything. When that is
// refused, it has only to select the stored destination again in the column: the type, the tabs
// and the caption have not been touched.
TEST_F(PublishDialog, ARefusedPageChangeReselectsTheStoredDestination)
{
  settings_.GetDestinationSettings().SetDestinationType(kDestinationLms);
  TestController<CPublishController> controller(settings_, service_);
  RecordingDlg dialog;
  controller.SetDialog(&dialog);
  dialog.selectPageAnswer = false;
  controller.SetDestinationType(kDestinationWord);
  EXPECT_EQ(dialog.pagesAsked, (std::vector<int>{kGeneralPage}));
  EXPECT_EQ(dialog.selectedDestinations, (std::vector<int>{kDestinationLms}));
  EXPECT_EQ(settings_.GetDestinationSettings().GetDestinationType(), kDestinationLms);
  EXPECT_TRUE(dialog.lms.empty());
  EXPECT_TRUE(dialog.compression.empty());
  EXPECT_EQ(dialog.caption, L"<unset>");
  // The dialog was declared after the controller and is destroyed first, so the controller must
  // let go of it here.
  controller.SetDialog(nullptr);
}

TEST_F(PublishDialog, TheCaptionNamesEachDestinationAndWebType)
{
  struct Case {
    int destination, webType;
    const wchar_t* caption;
  };
  // The web type counts only for destinations 0 and 2, where 0, 1 and 2 mean computer, FTP and
  // mail, and another value gives an empty caption. Online (1) and Word (3) ignore it, so even 7
  // or 9 keeps their text. An unknown destination, such as 4 or -1, gives an empty caption.
  const Case cases[] = {
      {0, 0, L"Publish to my computer"},  {0, 1, L"Publish by FTP"},      {0, 2, L"Publish by e-mail"},
      {0, 3, L""},                        {1, 0, L"Publish online"},      {1, 2, L"Publish online"},
      {1, 7, L"Publish online"},          {2, 0, L"LMS package on my computer"}, {2, 1, L"LMS package by FTP"},
      {2, 2, L"LMS package by e-mail"},   {2, -1, L""},                  {3, 1, L"Publish to Word"},
      {3, 9, L"Publish to Word"},         {4, 0, L""},                   {-1, 0, L""},
  };
  TestController<CPublishController> controller(settings_, service_);
  RecordingDlg dialog;
  controller.SetDialog(&dialog);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.destination) + "/" + std::to_string(c.webType));
    // Written straight into the settings, because choosing a destination through the controller
    // would reset the web type the case needs.
    settings_.GetDestinationSettings().SetDestinationType(c.destination);
    settings_.GetDestinationSettings().SetWebType(c.webType);
    controller.OnDestinationChanged();
    EXPECT_EQ(dialog.caption, c.caption);
  }
  controller.SetDialog(nullptr);
}

// The free edition has no online destination, and its Quality tab is missing for the web and LMS
// destinations as well, where the base edition shows it.
TEST_F(PublishDialog, ThisEditionOffersWebLmsAndWordWithoutAQualityTab)
{
  Free opened(settings_, service_, view_);
  // Asserted, since the loop below indexes three entries.
  ASSERT_EQ(view_.destinations.size(), 3u);
  const int ids[] = {kDestinationWeb, kDestinationLms, kDestinationWord};
  const wchar_t* titles[] = {L"Web", L"LMS", L"Word"};
  const int icons[] = {36072, 20066, 20075};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(view_.destinations[i].id, ids[i]);
    EXPECT_EQ(view_.destinations[i].title, titles[i]);
    EXPECT_EQ(view_.destinations[i].icon, icons[i]);
  }
  EXPECT_EQ(view_.TabTitles(), (std::vector<std::wstring>{L"General"}));
  Choose(opened.dialog, view_, kDestinationLms);
  EXPECT_EQ(view_.TabTitles(), (std::vector<std::wstring>{L"General", L"LMS"}));
  Choose(opened.dialog, view_, kDestinationWord);
  EXPECT_EQ(view_.TabTitles(), (std::vector<std::wstring>{L"General"}));
  EXPECT_EQ(opened.dialog.GetHeaderColor(), kFreeHeaderColor);
}

// The two LMS titles are filled independently: an empty one takes the quiz title set by the
// fixture, and one that already has a text keeps it. Filling one never overwrites the other.
TEST_F(PublishDialog, EmptyLmsTitlesStartFromTheQuizTitle)
{
  struct Case {
    const wchar_t* course;
    const wchar_t* lesson;
    const wchar_t* courseAfter;
    const wchar_t* lessonAfter;
  };
  const Case cases[] = {
      {L"", L"", L"Capitals of Europe", L"Capitals of Europe"},
      {L"Geography", L"", L"Geography", L"Capitals of Europe"},
      {L"", L"Week 3", L"Capitals of Europe", L"Week 3"},
      {L"Geography", L"Week 3", L"Geography", L"Week 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.course) + L"|" + c.lesson));
    auto record = settings_.GetQuizSpecificSettings().GetLmsSettings();
    record->SetCourseTitle(c.course);
    record->SetLessonTitle(c.lesson);
    TestController<CPublishControllerFree> controller(settings_, service_);
    // The titles are filled here, so no dialog has to be open.
    controller.CreateSubControllers();
    // Fetched again, so the checks read the record the settings hold now and not one taken before
    // the call.
    record = settings_.GetQuizSpecificSettings().GetLmsSettings();
    EXPECT_EQ(record->GetCourseTitle(), c.courseAfter);
    EXPECT_EQ(record->GetLessonTitle(), c.lessonAfter);
  }
}

// Spoils one value at a time and expects one message, the tab that holds the field brought to the
// front, and nothing written. The dialog stays open, so the user can correct the value and try
// again.
TEST_F(PublishDialog, ARefusingValidationKeepsTheDialogOpenAndSavesNothing)
{
  struct Case {
    const char* name;
    std::function<void(ISettingsStandalone&)> spoil;
    const wchar_t* message;
    const wchar_t* tab;
  };
  const Case cases[] = {
      {"movie width", [](ISettingsStandalone& s) { s.GetOutputSettings().SetMovieWidth(0); },
       L"The width must be a number from 4 to 2560.", L"General"},
      {"course title",
       [](ISettingsStandalone& s) {
         s.GetDestinationSettings().SetDestinationType(kDestinationLms);
         s.GetQuizSpecificSettings().GetLmsSettings()->SetCourseTitle(L"");
       },
       L"Please enter the course title.", L"LMS"},
      {"lesson title",
       [](ISettingsStandalone& s) {
         s.GetDestinationSettings().SetDestinationType(kDestinationLms);
         s.GetQuizSpecificSettings().GetLmsSettings()->SetLessonTitle(L"");
       },
       L"Please enter the lesson title.", L"LMS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDlgView view;
    Base opened(settings_, service_, view);
    // Undoes what the first case leaves behind. Without it the width could stop the later cases
    // before their LMS titles are looked at; 640 lies within the allowed 4 to 2560.
    settings_.GetOutputSettings().SetMovieWidth(640);
    // Done after opening, so that nothing the opening loads or fills in can repair the value.
    c.spoil(settings_);
    // The case wrote the destination past the controller, so no LMS tab has appeared yet. Choosing
    // it through the controller brings the tab that the validation has to show.
    if (settings_.GetDestinationSettings().GetDestinationType() == kDestinationLms)
      opened.controller.SetDestinationType(kDestinationLms);
    boxes_.Clear();
    opened.dialog.OnCommand(kPublishButton);
    EXPECT_TRUE(view.ended.empty());
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{c.message}));
    EXPECT_EQ(view.SelectedTitle(), c.tab);
    // The fixture's values were never stored in this test, so not even the key may exist.
    EXPECT_EQ(Stored(L"DestinationType"), L"<no key>");
    // Drops the spoiled values and ends this round before the next dialog opens over the same
    // settings.
    opened.dialog.OnCommand(kCancelButton);
  }
}

TEST_F(PublishDialog, PublishSavesThenClosesWithOne)
{
  // The online destination is left out, as it closes only after the service has answered.
  for (const int destination : {kDestinationWeb, kDestinationLms, kDestinationWord}) {
    SCOPED_TRACE(destination);
    FakeDlgView view;
    Base opened(settings_, service_, view);
    Choose(opened.dialog, view, destination);
    std::wstring storedAtClose;
    // Reads the registry from inside EndDialog. Checking after the command would not show whether
    // the values were saved before or after closing.
    view.onEnd = [&](int) { storedAtClose = Stored(L"OutputFolder"); };
    opened.dialog.OnCommand(kPublishButton);
    EXPECT_EQ(view.ended, (std::vector<int>{kPublishDlgPublished}));
    EXPECT_EQ(opened.dialog.GetResult(), kPublishDlgPublished);
    EXPECT_EQ(storedAtClose, (scratch_.path() / "out").wstring()) << "saved before the dialog closes";
    EXPECT_TRUE(boxes_.Calls().empty());
  }
}

TEST_F(PublishDialog, CancelThrowsAwayTheEditsForTheNextOpening)
{
  // Cancel goes back to the stored values, so there have to be some.
  Store();
  {
    // The block ends the first dialog and its controller before a second pair is opened over the
    // same settings.
    Base opened(settings_, service_, view_);
    Choose(opened.dialog, view_, kDestinationWord);
    // Changed behind the page's back, to show that Cancel reverts the whole settings object and
    // not only what went through the dialog.
    settings_.GetDestinationSettings().SetOutputFolder(L"/elsewhere");
    opened.dialog.OnCommand(kCancelButton);
    EXPECT_EQ(view_.ended, (std::vector<int>{kPublishDlgCancelled}));
    // Already restored by Cancel itself, before the next opening.
    EXPECT_EQ(settings_.GetDestinationSettings().GetDestinationType(), kDestinationWeb);
  }
  FakeDlgView again;
  Base reopened(settings_, service_, again);
  EXPECT_EQ(settings_.GetDestinationSettings().GetOutputFolder(), (scratch_.path() / "out").wstring());
  EXPECT_EQ(again.selectedDestination, 0);
  EXPECT_EQ(again.header, L"Publish to my computer");
  EXPECT_EQ(Stored(L"DestinationType"), L"0") << "Cancel saved nothing";
}

// The online destination with a complete account, unless a test changes it.
class OnlinePublish : public PublishDialog {
protected:
  // Stores the account as well as setting it, so that it is still there when an opening or a
  // Cancel reads the stored values.
  OnlinePublish()
  {
    IOnlineSettings& online = settings_.GetOnlineSettings();
    online.SetLogin(L"ann@example.org");
    online.SetPassword(L"secret");
    online.SetAccountUrl(L"Team.Example.com");
    settings_.GetDestinationSettings().SetDestinationType(kDestinationOnline);
    Store();
  }
  // Answers as the scripted service does and runs the posted answers.
  void PublishAndAnswer(CPublishDlg& dialog)
  {
    // The request has been answered by the time this returns, but the controller has only posted
    // the answer. RunPosted then handles it, including what follows from it: a login answer leads
    // to the storage request, whose own answer is handled in the same run.
    dialog.OnCommand(kPublishButton);
    timers_.RunPosted();
  }
  // Builds an account's contents with two quizzes, of which the second is the one the test is
  // about. Without a value for write the permission stays unset, which stands for a service that
  // did not say.
  static libtvonline::ResourceListPtr Storage(const std::wstring& title, std::optional<bool> write, std::uint32_t id)
  {
    auto list = boost::shared_ptr<libtvonline::ResourceList>(new libtvonline::ResourceList());
    boost::shared_ptr<libtvonline::CPermissions> permissions(new libtvonline::CPermissions());
    if (write) permissions->SetWrite(*write);
    // An entry with another title and null permissions, placed first, so the search has to pass
    // over it without using them.
    list->push_back(boost::shared_ptr<libtvonline::IResource>(
        new libtvonline::CResource(L"Other quiz", 3, {}, L"https://team.example.com/3", L"quiz", 0)));
    list->push_back(boost::shared_ptr<libtvonline::IResource>(
        new libtvonline::CResource(title, id, permissions, L"https://team.example.com/x", L"quiz", 0)));
    return list;
  }
  // Logs in and answers the storage request with the list.
  void AnswerWithStorage(libtvonline::ResourceListPtr storage)
  {
    // Holds the list by shared pointer, so it stays alive while the answer is installed. Requests
    // other than these two get no answer.
    service_.answer = [storage](libtvonline::IHttpServiceProgress& listener, const Request& request) {
      if (request.what == L"login") listener.OnLoginSuccessful(L"key-1");
      if (request.what == L"storage") listener.OnStorage(storage);
    };
  }
};

TEST_F(OnlinePublish, ACompleteAccountLogsInWithoutTheLoginDialog)
{
  std::wstring urlAtLogin;
  // Notes the address but calls nothing on the listener, so the dialog stays in its waiting state
  // and the disabled controls can be checked. Reading the settings from the worker is fine, as the
  // dialog's thread is blocked until it ends.
  service_.answer = [&](libtvonline::IHttpServiceProgress&, const Request& request) {
    if (request.what == L"login") urlAtLogin = settings_.GetOnlineSettings().GetAccountUrl();
  };
  Base opened(settings_, service_, view_);
  // A key left from an earlier login, which a new login must clear before it gets an answer.
  settings_.GetOnlineSettings().SetLoginKey(L"old key");
  opened.dialog.OnCommand(kPublishButton);
  EXPECT_TRUE(views_.parents.empty()) << "no login dialog";
  ASSERT_EQ(service_.requests.size(), 1u);
  EXPECT_EQ(service_.requests[0].what, L"login");
  EXPECT_EQ(service_.requests[0].arguments,
            (std::vector<std::wstring>{L"ann@example.org", L"secret", L"https://team.example.com"}));
  EXPECT_EQ(urlAtLogin, L"https://team.example.com") << "stored normalised before the login";
  EXPECT_EQ(settings_.GetOnlineSettings().GetLoginKey(), L"");
  EXPECT_EQ(view_.enabled[kPublishButton], false);
  EXPECT_EQ(view_.enabled[kPublishTabs], false);
  EXPECT_EQ(view_.enabled[kPublishDestinationList], false);
  // Asked with count, since operator[] would add the entry it is looking for.
  EXPECT_EQ(view_.enabled.count(kCancelButton), 0u) << "Cancel stays usable";
  EXPECT_TRUE(view_.ended.empty());
}

// Cancelling the login dialog must leave the publish dialog as it was, with no request sent and no
// control touched. Confirming it goes straight on to the login with the values typed.
TEST_F(OnlinePublish, AMissingAccountValueRunsTheLoginDialogFirst)
{
  settings_.GetOnlineSettings().SetPassword(L"");
  Base opened(settings_, service_, view_);
  // Emptied a second time because the fixture stored a password, which opening the dialog may have
  // loaded again.
  settings_.GetOnlineSettings().SetPassword(L"");
  views_.loginScript = [](libtvonline::IOnlineLoginDlgController&) { return win32::IDCANCEL; };
  opened.dialog.OnCommand(kPublishButton);
  EXPECT_EQ(views_.parents, (std::vector<ui::HWND>{view_.window}));
  EXPECT_TRUE(service_.requests.empty());
  // Not even disabled and enabled again: the login dialog comes before the input is switched off.
  EXPECT_TRUE(view_.enabled.empty()) << "the dialog is unchanged";

  views_.loginScript = [](libtvonline::IOnlineLoginDlgController& login) {
    login.SetPassword(L"typed");
    return win32::IDOK;
  };
  opened.dialog.OnCommand(kPublishButton);
  ASSERT_EQ(service_.requests.size(), 1u);
  // The second login argument is the password.
  EXPECT_EQ(service_.requests[0].arguments[1], L"typed");
}

// After the login the controller looks for the quiz title among the stored items, and the outcome
// depends on the match, its write permission and the user's answer. Each case gives all three and
// expects the message boxes, the way the dialog ended and the recorded replace target.
TEST_F(OnlinePublish, TheTitleIsCheckedAgainstTheStorage)
{
  struct Case {
    const char* name;
    std::wstring quizTitle;
    std::wstring storedTitle;
    std::optional<bool> write;
    std::vector<int> answers;
    std::vector<std::wstring> boxes;
    std::vector<int> ended;
    bool replace;
    std::int32_t resourceId;
  };
  // Titles are compared without regard to case, after breaks and tabs have become spaces and the
  // ends have been trimmed: "  Capitals\tof Europe " matches "CAPITALS OF EUROPE". A title of
  // breaks alone counts as empty. An unknown permission is treated like a refused one, and only a
  // permitted match leads to the question.
  const Case cases[] = {
      {"only breaks", L"\r\n\t \r\n", L"Capitals", true, {}, {L"Please enter a title."}, {}, false, 0},
      {"no match", L"Capitals", L"Rivers", true, {}, {}, {kPublishDlgPublished}, false, 0},
      {"case differs, no write", L"  Capitals\tof Europe ", L"CAPITALS OF EUROPE", false, {},
       {L"You may not replace this item."}, {}, false, 0},
      {"case differs, permission unknown", L"Capitals", L"capitals", std::nullopt, {},
       {L"You may not replace this item."}, {}, false, 0},
      {"case differs, replaced", L"Capitals\nof Europe", L"capitals OF europe", true, {win32::IDOK},
       {L"\"Capitals of Europe\" already exists. Replace it?"}, {kPublishDlgPublished}, true, 42},
      {"case differs, not replaced", L"Capitals", L"CAPITALS", true, {win32::IDCANCEL},
       {L"\"Capitals\" already exists. Replace it?"}, {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDlgView view;
    Base opened(settings_, service_, view);
    settings_.GetQuizSpecificSettings().SetQuizTitle(c.quizTitle);
    // A leftover target from an earlier publish. The cases that end without a replacement expect
    // its flag to be cleared, which would go unnoticed if it started out false.
    settings_.GetOnlineSettings().GetReplaceTarget() = ReplaceTarget{7, true};
    // The wanted item has id 42 and the other entry 3, so a replacement that picked the wrong
    // entry would show.
    AnswerWithStorage(Storage(c.storedTitle, c.write, 42));
    boxes_.Clear();
    for (const int answer : c.answers) boxes_.QueueAnswer(answer);
    PublishAndAnswer(opened.dialog);
    EXPECT_EQ(settings_.GetOnlineSettings().GetLoginKey(), L"key-1");
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(view.ended, c.ended);
    if (c.ended.empty()) {
      EXPECT_TRUE(view.enabled[kPublishButton]) << "usable again";
    }
    const ReplaceTarget& target = settings_.GetOnlineSettings().GetReplaceTarget();
    // With an empty title the check stops before it reaches the replace target, so there is
    // nothing to compare in that case.
    if (c.boxes.size() == 1 && c.quizTitle.find_first_not_of(L"\r\n\t ") == std::wstring::npos) continue;
    EXPECT_EQ(target.replace, c.replace);
    // The id means something only when an item is to be replaced.
    if (c.replace) {
      EXPECT_EQ(target.resourceId, c.resourceId);
    }
    settings_.GetDestinationSettings().SetDestinationType(kDestinationOnline);
  }
}

TEST_F(OnlinePublish, ServiceErrorsShowTheirMessageAndMostGiveTheDialogBack)
{
  struct Case {
    std::uint32_t code;
    int answer;  // to the subscription question
    std::vector<std::wstring> boxes;
    bool inputBack;
    bool asksUrl;
  };
  // Code 21 asks about the subscription: Yes sends a second request, for the page's address, and
  // No gives the dialog back. Codes 16 and 22 share the text about a wrong login. Another code,
  // such as 5, is shown with its number and the service's own message.
  const Case cases[] = {
      {21, win32::IDYES, {L"Update your subscription now?"}, false, true},
      {21, win32::IDNO, {L"Update your subscription now?"}, true, false},
      {16, 0, {L"Wrong e-mail, password or account URL."}, true, false},
      {22, 0, {L"Wrong e-mail, password or account URL."}, true, false},
      {5, 0, {L"The service failed. Code: 5 quota exceeded"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FakeDlgView view;
    Base opened(settings_, service_, view);
    // The service script is shared by all the cases, so requests from the one before would spoil
    // the count.
    service_.requests.clear();
    service_.answer = [code = c.code](libtvonline::IHttpServiceProgress& listener, const Request& request) {
      // Only the login is answered. After Yes the subscription request stays open, which is why
      // that case expects the controls to be still disabled.
      if (request.what == L"login") listener.OnServiceError(code, L"quota exceeded");
    };
    boxes_.Clear();
    if (c.answer != 0) boxes_.QueueAnswer(c.answer);
    PublishAndAnswer(opened.dialog);
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(view.enabled[kPublishButton], c.inputBack);
    EXPECT_EQ(view.enabled[kPublishTabs], c.inputBack);
    EXPECT_EQ(service_.requests.size(), c.asksUrl ? 2u : 1u);
    if (c.asksUrl) {
      EXPECT_EQ(service_.requests[1].what, L"subscription");
      EXPECT_EQ(service_.requests[1].arguments,
                (std::vector<std::wstring>{L"ann@example.org", L"secret", L"https://team.example.com"}));
    }
    EXPECT_TRUE(view.ended.empty());
  }
}

TEST_F(OnlinePublish, ANetworkFailureNamesTheStageAndGivesTheDialogBack)
{
  struct Case {
    int stage;
    const wchar_t* text;
    bool refused;
    const wchar_t* box;
  };
  // The box shows the stage number, then in brackets the stage's name and, if there is one, the
  // detail after a colon: stage 4 with "timed out" gives "4 (send request to server: timed out)",
  // while stage 6 without a detail gives just the name.
  const Case cases[] = {
      {4, L"timed out", false, L"No connection. Error: 4 (send request to server: timed out)"},
      {6, L"", false, L"No connection. Error: 6 (receive data from server)"},
      {0, L"", true, L"No connection. Error: 0 (send http request)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    FakeDlgView view;
    Base opened(settings_, service_, view);
    // In the refused case the client throws before it would answer, so the script below never
    // runs. The controller reports it as stage 0 and shows the text carried by the exception.
    service_.refuse = c.refused;
    service_.answer = [&c](libtvonline::IHttpServiceProgress& listener, const Request&) {
      listener.OnRequestFailed(c.stage, c.text);
    };
    boxes_.Clear();
    PublishAndAnswer(opened.dialog);
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{c.box}));
    EXPECT_TRUE(view.enabled[kPublishButton]);
    EXPECT_TRUE(view.enabled[kPublishDestinationList]);
    EXPECT_TRUE(view.ended.empty());
  }
}

TEST_F(OnlinePublish, OnlyAnHttpsSubscriptionPageOfTheServiceOpens)
{
  struct Case {
    const wchar_t* url;
    bool opens;
  };
  // Taken from the service settings, so the addresses below follow the configured domain.
  const std::wstring domain = libtvonline::GetOnlineServiceSettings().domain;
  const std::wstring good = L"https://team." + domain + L"/renew";
  const std::wstring plain = L"http://team." + domain + L"/renew";
  // Contains the service's domain but does not end with it. It shows that the end of the host name
  // is what counts, and that finding the domain somewhere in the address is not enough.
  const std::wstring lookalike = L"https://team." + domain + L".evil.test/renew";
  // The first three entries point into the strings above, which must therefore stay alive and
  // unchanged during the loop.
  const Case cases[] = {{good.c_str(), true},
                        {plain.c_str(), false},
                        {lookalike.c_str(), false},
                        {L"https://elsewhere.test/renew", false},
                        {L"file:///etc/passwd", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.url)));
    FakeDlgView view;
    Base opened(settings_, service_, view);
    // Assigned in place, because the fixture installed this very object. It empties the list of
    // opened pages for the next case.
    opener_ = ui::CFakeOpener();
    const std::wstring url = c.url;
    service_.answer = [url](libtvonline::IHttpServiceProgress& listener, const Request& request) {
      if (request.what == L"login") listener.OnServiceError(21, L"");
      if (request.what == L"subscription") listener.OnUpdateAccountSubscription(url);
    };
    // Yes to the subscription question, without which the address would never be requested.
    boxes_.QueueAnswer(win32::IDYES);
    PublishAndAnswer(opened.dialog);
    EXPECT_EQ(opener_.Opened().size(), c.opens ? 1u : 0u);
    if (c.opens) {
      EXPECT_EQ(opener_.Opened()[0], url);
    }
    // The dialog becomes usable again whether the page was opened or turned down.
    EXPECT_TRUE(view.enabled[kPublishButton]);
  }
}

// The controller keeps its clients by service address and reuses them. Three publishes over two
// different accounts therefore create two clients but send three requests.
TEST_F(OnlinePublish, EachServiceUrlHasOneClient)
{
  Base opened(settings_, service_, view_);
  service_.answer = [](libtvonline::IHttpServiceProgress& listener, const Request&) {
    // An error that gives the dialog back, so that Publish can be pressed again for the next
    // account.
    listener.OnServiceError(16, L"");
  };
  // The first and the third differ only in case and become the same address once normalised.
  const wchar_t* accounts[] = {L"team.example.com", L"https://other.example.com", L"TEAM.example.com"};
  for (const wchar_t* account : accounts) {
    settings_.GetOnlineSettings().SetAccountUrl(account);
    PublishAndAnswer(opened.dialog);
  }
  EXPECT_EQ(service_.clients, (std::vector<std::wstring>{libtvonline::MakeOnlineServiceUrl(L"https://team.example.com"),
                                                         libtvonline::MakeOnlineServiceUrl(L"https://other.example.com")}));
  EXPECT_EQ(opened.controller.GetServiceClientCount(), 2u);
  EXPECT_EQ(service_.requests.size(), 3u);
  EXPECT_EQ(service_.requests[2].serviceUrl, service_.clients[0]);
}

TEST_F(OnlinePublish, AnAnswerAfterCancelChangesNothing)
{
  struct Case {
    const char* name;
    std::function<void(libtvonline::IHttpServiceProgress&)> late;
  };
  const Case cases[] = {
      {"login", [](libtvonline::IHttpServiceProgress& l) { l.OnLoginSuccessful(L"late key"); }},
      {"storage", [](libtvonline::IHttpServiceProgress& l) { l.OnStorage({}); }},
      {"error", [](libtvonline::IHttpServiceProgress& l) { l.OnServiceError(5, L"late"); }},
      {"failure", [](libtvonline::IHttpServiceProgress& l) { l.OnRequestFailed(2, L"late"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDlgView view;
    Base opened(settings_, service_, view);
    service_.requests.clear();
    libtvonline::IHttpServiceProgress* listener = nullptr;
    // Keeps the listener and says nothing, so the request is still open when Cancel is pressed.
    // The pointer stays valid, as the controller lives to the end of the round.
    service_.answer = [&](libtvonline::IHttpServiceProgress& l, const Request&) { listener = &l; };
    opened.dialog.OnCommand(kPublishButton);
    ASSERT_NE(listener, nullptr);
    opened.dialog.OnCommand(kCancelButton);
    // Delivers the answer after the dialog has closed, from another thread as a slow service
    // would. The join makes sure that whatever it posts is waiting before RunPosted is called.
    std::thread worker([&] { c.late(*listener); });
    worker.join();
    boxes_.Clear();
    timers_.RunPosted();
    EXPECT_EQ(view.ended, (std::vector<int>{kPublishDlgCancelled}));
    EXPECT_TRUE(boxes_.Calls().empty());
    // The login had cleared the key, and the late one must not be stored.
    EXPECT_EQ(settings_.GetOnlineSettings().GetLoginKey(), L"");
    // Only the login. A late success must not go on to the storage request.
    EXPECT_EQ(service_.requests.size(), 1u);
    settings_.GetDestinationSettings().SetDestinationType(kDestinationOnline);
  }
}

// Each button opens the page at its own position in the configured list, with the dialog's window
// as owner.
TEST_F(PublishDialog, TheFollowUsButtonsOpenTheirPages)
{
  kmtutils::ProductWebSettings web = kmtutils::GetProductWebSettings();
  web.follow_us_pages = {L"https://one.example.com/", L"https://two.example.com/", L"https://three.example.com/"};
  kmtutils::SetProductWebSettings(web);
  Free opened(settings_, service_, view_);
  for (const StripButton& button : kStripButtons) EXPECT_TRUE(opened.dialog.OnStripButton(button.id));
  // An id that is not one of the strip's buttons is reported as not handled.
  EXPECT_FALSE(opened.dialog.OnStripButton(kPublishButton));
  // These settings are global, so they are put back for the tests that follow.
  kmtutils::ResetProductWebSettings();
  EXPECT_EQ(opener_.Opened(), (std::vector<std::wstring>{L"https://one.example.com/", L"https://two.example.com/",
                                                         L"https://three.example.com/"}));
  EXPECT_EQ(opener_.Owners(), (std::vector<ui::HWND>(3, view_.window)));
}

TEST(PublishDialogLook, ColoursFollowTheButtonFaceInTheClassicLook)
{
  struct Case {
    PublishColor face;
    bool themed;
    PublishDlgColors expected;
  };
  // In the classic look each colour channel is scaled from the face and rounded down: light and
  // light frame take 1.1 times, the dark frame 0.8 times. For 0xC8, which is 200, that gives 220
  // (0xDC) and 160 (0xA0). A channel stops at 255, so 0xF0 becomes 0xFF and not 264. With themes
  // on, background and light stay the same, but the frame has other colours.
  const Case cases[] = {
      {0xC8D0D4, false, {0xC8D0D4, 0xDCE4E9, 0xDCE4E9, 0xA0A6A9}},
      {0xF0F0F0, false, {0xF0F0F0, 0xFFFFFF, 0xFFFFFF, 0xC0C0C0}},
      {0x000000, false, {0x000000, 0x000000, 0x000000, 0x000000}},
      {0xC8D0D4, true, {0xC8D0D4, 0xDCE4E9, 0xD3CBC7, 0xB9ABA5}},
  };
  for (const Case& c : cases) {
    const PublishDlgColors colors = ComputePublishDlgColors(c.face, c.themed);
    EXPECT_EQ(colors.background, c.expected.background);
    EXPECT_EQ(colors.light, c.expected.light);
    EXPECT_EQ(colors.frameLight, c.expected.frameLight);
    EXPECT_EQ(colors.frameDark, c.expected.frameDark);
  }
  // For a start of 300 the text, the dash and the buttons are expected 35, 45 and 60 further on.
  const StripLayout strip = ComputeStripLayout(300);
  EXPECT_EQ(strip.textY, 335);
  EXPECT_EQ(strip.dashY, 345);
  EXPECT_EQ(strip.buttonY, 360);
  EXPECT_EQ(strip.textCentreX, 82 + 12 + 2);
  EXPECT_EQ(strip.dashX, 50);
}

}  // namespace

namespace {

// This edition from opening to the stored choice, as the editor's command runs it: LMS with
// the fresh record's SCORM 1.2, titles filled on the LMS page, then Publish.
TEST(PublishDialogEdition, ChoosingLmsAndPublishingStoresTheCommonValues)
{
  // Built from locals and not from the fixture, because this test runs the free edition's own
  // settings class and its controller without a replaced service client.
  testsupport::ScratchHives hives;
  testsupport::ScratchFolder scratch;
  publish_tests::ScopedTranslator translator{kMessages};
  pyxtal_commons::CMessagesCommon common;
  pyxtal_commons::CMessagesLms lms;
  pyxtal_commons::SetMessagesCommon(&common);
  pyxtal_commons::SetMessagesLms(&lms);
  ui::CFakeMessageBox boxes;
  ui::CScopedInstall<ui::IMessageBox> installBoxes{boxes};

  CSettingsStandaloneFree settings;
  settings.ResetQuizSpecificSettings();
  settings.GetQuizSpecificSettings().SetFileName(L"capitals");
  const std::wstring folder = (scratch.path() / "out").wstring();
  settings.GetDestinationSettings().SetOutputFolder(folder);
  ASSERT_EQ(settings.GetQuizSpecificSettings().GetLmsSettings()->GetLmsVersion(), libscorm::kLmsScorm12);

  CPublishControllerFree controller(settings);
  FakeDlgView view;
  // Needed before OnInitDialog, which creates the pages.
  view.controller = &controller;
  {
    CPublishDlgFree dialog(controller, view);
    dialog.OnInitDialog();
    // Position 1 is LMS, as this edition lists Web, LMS and Word in that order.
    view.SelectDestinationButton(1);
    dialog.OnDestinationClicked(1);
    ASSERT_EQ(view.TabTitles(), (std::vector<std::wstring>{L"General", L"LMS"}));

    // The quiz has no title yet, so the LMS page asks for one.
    dialog.OnCommand(kPublishButton);
    EXPECT_TRUE(view.ended.empty());
    EXPECT_EQ(view.SelectedTitle(), L"LMS");
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, L"Please enter the course title.");

    // Entered through the page's controller, the way typing in the fields would, so the values
    // have to find their own way into the record checked at the end.
    controller.GetLmsController()->SetCourseTitle(L"Geography");
    controller.GetLmsController()->SetLessonTitle(L"Capitals of Europe");
    dialog.OnCommand(kPublishButton);
    EXPECT_EQ(view.ended, (std::vector<int>{kPublishDlgPublished}));
  }
  const std::wstring key = GetPublishRegistryKey();
  EXPECT_EQ(publish_tests::StringValue(key, L"OutputFolder"), folder);
  kmtutils::reg_key stored;
  ASSERT_EQ(stored.Open(kmtutils::HKEY_CURRENT_USER, key, kmtutils::KEY_READ), 0);
  // The 99 is returned when the value is missing, so a value that was never written cannot be
  // mistaken for the expected 2 or 0.
  EXPECT_EQ(stored.GetDwordValue(L"DestinationType", 99), 2u);
  EXPECT_EQ(stored.GetDwordValue(L"WebType", 99), 0u);
  EXPECT_EQ(stored.GetDwordValue(L"BackgroundColor", 99), kDefaultBackgroundColor);
  for (const wchar_t* name : {L"DestinationType", L"WebType", L"BackgroundColor"})
    EXPECT_EQ(publish_tests::ValueType(key, name), win32::REG_DWORD) << testing::PrintToString(std::wstring(name));
  // A type of 0 here means that the value does not exist.
  EXPECT_EQ(publish_tests::ValueType(key, L"AutoSize"), 0u) << "this edition stores only the common values";
  const auto record = settings.GetQuizSpecificSettings().GetLmsSettings();
  EXPECT_EQ(record->GetCourseTitle(), L"Geography");
  EXPECT_EQ(record->GetLessonTitle(), L"Capitals of Europe");
  EXPECT_EQ(record->GetLmsVersion(), libscorm::kLmsScorm12);

  // The catalogues are locals of this test, so the global pointers must be cleared before they go
  // out of scope.
  pyxtal_commons::SetMessagesCommon(nullptr);
  pyxtal_commons::SetMessagesLms(nullptr);
}

}  // namespace
