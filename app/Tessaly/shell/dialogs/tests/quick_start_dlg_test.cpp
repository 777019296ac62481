/*
 * Tests the quick start dialog, whose page is a movie that talks to it through two requests: one
 * for its set-up and one for a clicked link. On the set-up request the dialog asks the page for
 * its size, resizes and centres the window, and sends the texts and recent quizzes in an init
 * call. Links that choose a quiz or open a file picker are posted and take effect only when
 * RunPosted is called; web links go to the opener at once. A choice reaches the listener, which
 * reads it from the dialog. Recent quizzes must be in the registry before Open.
 */
#include "shell/quick_start_dlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <kmtutils/product_web_settings.h>
#include <kmtutils/reg_key.h>
#include <libflashplayer/flash_function.h>
#include <libflashplayer/scripted_movie.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_file_dialogs.h>
#include <ui/fake_timers.h>
#include <ui/installed.h>
#include <ui/opener.h>
#include <win32/constants.h>

#include "map_translator.h"
#include "pinned_product_web.h"

namespace {

using libflashplayer::CExternalInterfaceCall;
using libflashplayer::CFlashArgument;
using libflashplayer::CScriptedMovie;

const ui::HWND kWindow = reinterpret_cast<ui::HWND>(0x2001);

// Logs the window calls in one list, so that tests can check their order as well as their
// presence.
class CFakeView : public IQuickStartDlgView {
public:
  explicit CFakeView(std::shared_ptr<CScriptedMovie> movie) : movie_(std::move(movie)) {}
  ui::HWND GetWindow() const override { return kWindow; }
  libflashplayer::IFlashControlSite* GetControlSite() override { return movie_.get(); }
  void ResizeClient(int width, int height) override
  {
    events.push_back(L"size " + std::to_wstring(width) + L"x" + std::to_wstring(height));
  }
  void CentreInParent() override { events.push_back(L"centre"); }
  void HideWindow() override { events.push_back(L"hide"); }
  bool Exists() const override { return exists; }
  void DestroyWindow() override
  {
    events.push_back(L"destroy");
    // Stays false after a close. A test that makes a second choice with the same view has to set
    // it back to true.
    exists = false;
  }
  void PostQuit(int code) override { events.push_back(L"quit " + std::to_wstring(code)); }

  std::vector<std::wstring> events;
  bool exists = true;

private:
  std::shared_ptr<CScriptedMovie> movie_;
};

// Reads the choice inside the callback, at the moment a real listener would, and keeps it for the
// test.
class RecordingListener : public IQuickStartDlgListener {
public:
  void OnQuickStartDlgClosed() override
  {
    ++calls;
    // The order is new, graded, import; the expected arrays below rely on it.
    seen = {dialog->IsNewQuizRequested(), dialog->IsGradedQuizRequested(), dialog->IsImportRequested()};
    file = dialog->GetFileName();
  }
  // Not owned. MakeDialog sets it again for each new dialog, since the old pointer would dangle.
  const CQuickStartDlg* dialog = nullptr;
  int calls = 0;
  std::array<bool, 3> seen{};
  std::wstring file;
};

// The type is set by hand next to the value, so the argument is a double even for a whole number
// such as 500.
CFlashArgument Number(double value)
{
  CFlashArgument argument;
  argument.type = CFlashArgument::kDouble;
  argument.doubleValue = value;
  return argument;
}

// The request the page makes for a clicked link, with the link's id as its only argument.
CExternalInterfaceCall Link(const std::wstring& id)
{
  CExternalInterfaceCall call(L"OnLinkClick");
  call.AddString(id);
  return call;
}

class QuickStart : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The dialog will not open without this page; the missing page test deletes it again.
    std::filesystem::create_directories(install_.path() / "quickstart");
    std::ofstream(install_.path() / "quickstart" / "quickstart.html") << "<html></html>";
    PinProductWeb([](kmtutils::ProductWebSettings& settings) {
      // Three different addresses, in the order in which the facebook, twitter and linkedin links
      // use them.
      settings.follow_us_pages = {L"https://one.example/p", L"https://two.example/p", L"https://three.example/p"};
    });
    // The width has a fraction so that the size test can tell truncation (700) from rounding
    // (701).
    movie_->Answer(L"getSize", CFlashArgument(std::map<std::wstring, CFlashArgument>{{L"w", Number(700.9)},
                                                                                       {L"h", Number(500)}})
                                   .ToFlashType());
    MakeDialog();
  }
  void MakeDialog()
  {
    // The old dialog goes before the new one is made, so two fixture dialogs never exist at once
    // on the same movie and view.
    dialog_.reset();
    dialog_ = std::make_unique<CQuickStartDlg>(std::make_shared<CQuickStartDlgController>(nullptr, install_.path()),
                                               &QuickStartTextKeys(), &listener_, &translator_);
    listener_.dialog = dialog_.get();
  }
  // The pinned web settings are not part of the fixture object, so they have to be reset by hand
  // after each test.
  void TearDown() override { kmtutils::ResetProductWebSettings(); }

  // Adds or overwrites the named values and leaves others alone, so a second call in the same test
  // builds on the first.
  void SetRecent(const std::map<std::wstring, std::wstring>& values)
  {
    kmtutils::reg_key key;
    ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, L"Software\\Torvane\\Free Examora 6\\Recent Quizzes",
                         kmtutils::KEY_WRITE),
              0);
    for (const auto& [name, value] : values) ASSERT_TRUE(key.SetStringValue(value, name.c_str()));
  }
  // Creates the file as well, because a recent entry whose file is missing is left out of the
  // list.
  std::wstring Quiz(const std::string& name)
  {
    const auto path = quizzes_.path() / name;
    std::ofstream(path) << "quiz";
    return path.wstring();
  }
  // Opens the page and lets it ask for its set-up; the page's "init" call afterwards.
  const CExternalInterfaceCall* Open()
  {
    // Expected and not asserted, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(dialog_->OnInitDialog(&view_));
    movie_->Request(CExternalInterfaceCall(L"OnInitializationRequest"));
    for (const auto& record : movie_->Record().calls)
      if (record.call && record.call->GetFunctionName() == L"init") return record.call.get();
    return nullptr;
  }

  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder install_;
  testsupport::ScratchFolder quizzes_;
  // Declared before view_, whose initialiser takes a copy of this pointer.
  std::shared_ptr<CScriptedMovie> movie_ = CScriptedMovie::Create();
  CFakeView view_{movie_};
  // Only two keys have a translation; for the others the dialog has to fall back to the key
  // itself.
  CMapTranslator translator_{{{L"QUIZ_QUICKSTART_RECENT_ITEM", L"{INDEX}: {FILE_NAME}"},
                                             {L"QUIZ_QUICKSTART_BROWSE", L"Durchsuchen"}}};
  RecordingListener listener_;
  ui::CFakeTimers timers_;
  ui::CScopedInstall<ui::ITimers> installTimers_{timers_};
  ui::CFakeFileDialogs files_;
  ui::CScopedInstall<ui::IFileDialogs> installFiles_{files_};
  ui::CFakeOpener opener_;
  ui::CScopedInstall<ui::IOpener> installOpener_{opener_};
  // Declared last and so destroyed first, while the listener, the translator and the installed
  // fakes it uses still exist.
  std::unique_ptr<CQuickStartDlg> dialog_;
};

TEST_F(QuickStart, InitSendsTheTextsAndTheRecentQuizzesThatExist)
{
  // Item2 names a file that was never created and is dropped. The number shown counts the entries
  // that are left, from 0, not the registry's own numbering, so Item1 becomes "0: a".
  SetRecent({{L"Item1", Quiz("a.quiz")}, {L"Item2", (quizzes_.path() / "gone.quiz").wstring()}});
  const CExternalInterfaceCall* init = Open();
  ASSERT_NE(init, nullptr);
  ASSERT_EQ(init->GetArgumentCount(), 4u);
  const auto& texts = init->GetObjectArgument(0);
  EXPECT_EQ(texts.GetCount(), 15u);
  EXPECT_EQ(texts.Get(L"QUIZ_QUICKSTART_BROWSE")->AsString(), L"Durchsuchen");
  EXPECT_EQ(texts.Get(L"QUIZ_QUICKSTART_IMPORT")->AsString(), L"QUIZ_QUICKSTART_IMPORT") << "no translation: the key";
  const auto& items = init->GetArrayArgument(1);
  ASSERT_EQ(items.GetCount(), 1u);
  EXPECT_EQ(items.GetAt(0)->AsString(), L"0: a");
  EXPECT_TRUE(init->GetBooleanArgument(2));
  EXPECT_TRUE(init->GetBooleanArgument(3));
  EXPECT_EQ(dialog_->GetRecentPaths(), std::vector<std::wstring>{(quizzes_.path() / "a.quiz").wstring()});
}

// The page's control hears the dialog's handlers as its requests; any other request of the
// page, such as the editor's or a dialog's, reaches nothing.
TEST_F(QuickStart, OnlyThePagesOwnRequestsReachTheDialog)
{
  ASSERT_TRUE(dialog_->OnInitDialog(&view_));
  EXPECT_EQ(movie_->Record().declared, std::optional(std::vector<std::wstring>{L"OnInitializationRequest", L"OnLinkClick"}));
  CExternalInterfaceCall open(L"FileDialog_ShowOpenDialog");
  open.AddString(L"*.quiz");
  // A dropped request gives the page no answer and never reaches the dialog.
  EXPECT_FALSE(movie_->Request(open).has_value());
  EXPECT_FALSE(movie_->Request(CExternalInterfaceCall(L"SaveQuizAs")).has_value());
  EXPECT_EQ(movie_->Record().dropped.size(), 2u);
  EXPECT_TRUE(movie_->Record().calls.empty()) << "nothing was asked of the page";
  // The page's own request still gets through and asks the page for its set-up.
  movie_->Request(CExternalInterfaceCall(L"OnInitializationRequest"));
  EXPECT_EQ(movie_->Record().dropped.size(), 2u);
  EXPECT_FALSE(movie_->Record().calls.empty());
}

// Only the part after the last dot goes, so report.final.quiz keeps its inner dot, and a name
// without a dot stays whole.
TEST_F(QuickStart, FileNamesLoseTheirFolderAndLastExtension)
{
  struct Case {
    std::string file;
    std::wstring shown;
  };
  const Case cases[] = {{"report.final.quiz", L"0: report.final"}, {"plain", L"0: plain"}, {"x.quiz", L"0: x"}};
  for (const Case& c : cases) {
    // The empty Item0 is skipped and takes no number. Item3 is overwritten in each round, so there
    // is one entry every time.
    SetRecent({{L"Item0", L""}, {L"Item3", Quiz(c.file)}});
    const auto items = dialog_->LoadRecentItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], c.shown);
  }
}

TEST_F(QuickStart, SizeFromThePageIsTruncatedAndCentred)
{
  Open();
  // The size comes first, so that the window is centred with its final size.
  EXPECT_EQ(view_.events, (std::vector<std::wstring>{L"size 700x500", L"centre"}));
}

// The size is used only if both values are there, are numbers and are not negative. The four
// answers are a text, a missing height, a width given as text and a width of -4; each leaves the
// window's size alone, and it is still centred.
TEST_F(QuickStart, MalformedSizeAnswersKeepTheTemplateSize)
{
  using Map = std::map<std::wstring, CFlashArgument>;
  const CFlashArgument answers[] = {
      CFlashArgument(std::wstring(L"700x500")),
      CFlashArgument(Map{{L"w", Number(700)}}),
      CFlashArgument(Map{{L"w", CFlashArgument(std::wstring(L"700"))}, {L"h", Number(500)}}),
      CFlashArgument(Map{{L"w", Number(-4)}, {L"h", Number(500)}}),
  };
  ASSERT_TRUE(dialog_->OnInitDialog(&view_));
  for (const CFlashArgument& answer : answers) {
    // Replaces the previous answer. The same open dialog takes a set-up request again in each
    // round, so it need not be opened anew.
    movie_->Answer(L"getSize", answer.ToFlashType());
    view_.events.clear();
    movie_->Request(CExternalInterfaceCall(L"OnInitializationRequest"));
    EXPECT_EQ(view_.events, std::vector<std::wstring>{L"centre"});
  }
}

// Both links ask for a new quiz and differ only in the graded flag. The page is still inside its
// own call when the request arrives, so the close is posted; RunPosted then tells the listener
// once, and the window is hidden before it is destroyed.
TEST_F(QuickStart, NewQuizLinksCloseOnceAfterTheCall)
{
  struct Case {
    std::wstring link;
    bool graded;
  };
  for (const Case& c : {Case{L"createGradedQuiz", true}, Case{L"createSurveyQuiz", false}}) {
    MakeDialog();
    Open();
    movie_->Request(Link(c.link));
    EXPECT_EQ(listener_.calls, 0) << "never inside the page's call";
    timers_.RunPosted();
    EXPECT_EQ(listener_.calls, 1);
    EXPECT_EQ(listener_.seen, (std::array<bool, 3>{true, c.graded, false}));
    // The events before these two are the size and centring from Open.
    EXPECT_EQ(std::vector<std::wstring>(view_.events.end() - 2, view_.events.end()),
              (std::vector<std::wstring>{L"hide", L"destroy"}));
    listener_.calls = 0;
    view_.events.clear();
    view_.exists = true;
  }
}

// With no file queued the picker counts as cancelled, and nothing is reported. With one queued,
// browse and import both report the chosen file with the graded flag set and the new flag clear;
// only the import flag and the picker's title tell them apart.
TEST_F(QuickStart, BrowseAndImport)
{
  Open();
  movie_->Request(Link(L"browse"));
  timers_.RunPosted();  // cancelled
  EXPECT_EQ(listener_.calls, 0);
  ASSERT_EQ(files_.FileRequests().size(), 1u);
  EXPECT_EQ(files_.FileRequests()[0].title, L"Open");
  ASSERT_EQ(files_.FileRequests()[0].filters.size(), 1u);
  EXPECT_EQ(files_.FileRequests()[0].filters[0].patterns, L"*.quiz");

  const std::wstring chosen = Quiz("picked.quiz");
  files_.QueueFiles(std::vector<std::wstring>{chosen});
  movie_->Request(Link(L"browse"));
  timers_.RunPosted();
  EXPECT_EQ(listener_.calls, 1);
  EXPECT_EQ(listener_.seen, (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(listener_.file, chosen);

  // The first choice destroyed the view. It has to exist again before the same dialog can make a
  // second one.
  view_.exists = true;
  files_.QueueFiles(std::vector<std::wstring>{chosen});
  movie_->Request(Link(L"import"));
  timers_.RunPosted();
  EXPECT_EQ(listener_.calls, 2);
  EXPECT_EQ(listener_.seen, (std::array<bool, 3>{false, true, true}));
  ASSERT_EQ(files_.FileRequests().size(), 3u);
  EXPECT_EQ(files_.FileRequests()[2].title, L"Import");
}

// The number in a link is the place in the list as shown, not in the registry: with Item2 dropped,
// a is 0 and b, stored as Item4, is 1. So recent_2 is already past the end. Negative, missing or
// non-numeric places and unknown links open nothing.
TEST_F(QuickStart, RecentLinksOpenTheItemShown)
{
  const std::wstring a = Quiz("a.quiz");
  const std::wstring b = Quiz("b.quiz");
  SetRecent({{L"Item1", a}, {L"Item2", (quizzes_.path() / "gone.quiz").wstring()}, {L"Item4", b}});
  Open();
  struct Case {
    std::wstring link;
    std::wstring opens;  // empty: nothing
  };
  const Case cases[] = {
      {L"recent_5", L""}, {L"recent_2", L""}, {L"recent_-1", L""}, {L"recent_x", L""},
      {L"recent_", L""},  {L"about", L""},    {L"recent_1", b},     {L"recent_0", a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.link.begin(), c.link.end()));
    listener_.calls = 0;
    // A case that opened a quiz destroyed the view, so each round starts with it back.
    view_.exists = true;
    movie_->Request(Link(c.link));
    timers_.RunPosted();
    EXPECT_EQ(listener_.calls, c.opens.empty() ? 0 : 1);
    if (!c.opens.empty()) {
      EXPECT_EQ(listener_.file, c.opens);
    }
  }
}

// Web links open during the request itself, post nothing and leave the dialog open. Only the start
// of each address is compared, because the value after the last equals sign is not fixed by this
// test.
TEST_F(QuickStart, PageLinksReachTheOpener)
{
  Open();
  struct Case {
    std::wstring link;
    std::wstring starts;
  };
  const Case cases[] = {
      {L"help", L"https://web.example.test/go/docs/examora/6.0?uid="},
      {L"support", L"https://web.example.test/go/support?p=examorafree&v="},
      {L"community", L"https://web.example.test/go/community?uid="},
      {L"facebook", L"https://one.example/p?uid="},
      {L"twitter", L"https://two.example/p?uid="},
      {L"linkedin", L"https://three.example/p?uid="},
  };
  for (const Case& c : cases) {
    // Exactly one page must open for each link, so the count is taken before the request.
    const std::size_t before = opener_.Opened().size();
    movie_->Request(Link(c.link));
    ASSERT_EQ(opener_.Opened().size(), before + 1) << std::string(c.link.begin(), c.link.end());
    EXPECT_TRUE(opener_.Opened().back().starts_with(c.starts)) << std::string(c.link.begin(), c.link.end());
  }
  EXPECT_EQ(timers_.RunPosted(), 0);
  EXPECT_EQ(listener_.calls, 0);
}

// A call without an argument, one with a number as its id and a cut-off piece of XML neither post
// a step nor open a page.
TEST_F(QuickStart, MalformedLinkCallsAreIgnored)
{
  Open();
  CExternalInterfaceCall none(L"OnLinkClick");
  CExternalInterfaceCall number(L"OnLinkClick");
  number.AddInteger(3);
  movie_->Request(none);
  movie_->Request(number);
  movie_->Request(std::wstring(L"<invoke name=\"OnLinkClick\""));
  EXPECT_EQ(timers_.RunPosted(), 0);
  EXPECT_TRUE(opener_.Opened().empty());
}

// The page is looked for when the dialog opens, so deleting it after SetUp is enough. The quit is
// posted before the window is destroyed, and nothing is sized or centred.
TEST_F(QuickStart, MissingPageEndsTheProgramWith112)
{
  std::filesystem::remove(install_.path() / "quickstart" / "quickstart.html");
  EXPECT_FALSE(dialog_->OnInitDialog(&view_));
  EXPECT_EQ(view_.events, (std::vector<std::wstring>{L"quit 112", L"destroy"}));
}

// A control that cannot be created ends the program in the same way as a missing page, but with
// the code 101.
TEST_F(QuickStart, HostFailureEndsTheProgramWithTheBaseCode)
{
  movie_->SetResult(CScriptedMovie::EStep::kCreateControl, win32::E_FAIL);
  EXPECT_FALSE(dialog_->OnInitDialog(&view_));
  EXPECT_EQ(view_.events, (std::vector<std::wstring>{L"quit 101", L"destroy"}));
}

// Steps that are already posted still run after the window has gone, as the count of 2 shows, but
// they must not open a picker or call the listener. The second half does the same with the dialog
// object itself destroyed before the timers run.
TEST_F(QuickStart, ClosedByTheEditorWindowReportsNothing)
{
  Open();
  movie_->Request(Link(L"createGradedQuiz"));
  movie_->Request(Link(L"browse"));
  // The window goes first; the dialog object follows later.
  dialog_->OnDestroy();
  EXPECT_EQ(timers_.RunPosted(), 2);
  EXPECT_TRUE(files_.FileRequests().empty());
  // Sent after the window went but while the dialog object still exists.
  movie_->Request(Link(L"import"));
  dialog_.reset();
  timers_.RunPosted();
  EXPECT_TRUE(files_.FileRequests().empty());
  EXPECT_EQ(listener_.calls, 0);
}

// The editor window may destroy the page while it is told of the choice.
class DestroyingListener : public IQuickStartDlgListener {
public:
  void OnQuickStartDlgClosed() override
  {
    ++calls;
    // Copied first, since the file name can no longer be asked for after the reset below. That
    // reset destroys the dialog while its own call to the listener is still running, so the dialog
    // must not touch its members afterwards.
    file = dialog->GetFileName();
    dialog.reset();
  }
  std::unique_ptr<CQuickStartDlg> dialog;
  int calls = 0;
  std::wstring file;
};

TEST_F(QuickStart, TheListenerMayDestroyTheDialog)
{
  const std::wstring a = Quiz("a.quiz");
  SetRecent({{L"Item0", a}});
  DestroyingListener listener;
  // Owned by the listener and separate from the fixture's dialog, which is never opened in this
  // test, so the shared movie and view serve this one alone.
  listener.dialog = std::make_unique<CQuickStartDlg>(
      std::make_shared<CQuickStartDlgController>(nullptr, install_.path()), &QuickStartTextKeys(), &listener,
      &translator_);
  ASSERT_TRUE(listener.dialog->OnInitDialog(&view_));
  movie_->Request(CExternalInterfaceCall(L"OnInitializationRequest"));
  movie_->Request(Link(L"recent_0"));
  // The step returns into code whose dialog has just been destroyed; the test passes only if that
  // return does no harm.
  timers_.RunPosted();
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(listener.file, a);
  EXPECT_EQ(listener.dialog, nullptr);
}

}  // namespace
