// The main frame's view over the editor window: the start, the quit on a failed start, the
// right clicks and the context-menu key for the movie, sizing and the editor's end.

#include "editor/child_view.h"

#include "editor_window_fixture.h"

#include <gtest/gtest.h>

#include <thread>

#include <internet/connected_state.h>
#include <internet/fake_internet.h>
#include <libupdate/update_checker.h>
#include <libupdate/update_dialog_views.h>
#include <libupdate/update_dlg.h>

#include "fake_update_view.h"

namespace {

using namespace editor_test;

// The view's window: records what the presenter does and hands out the editor's fake view.
class FakeChildWindow : public IChildViewWindow {
public:
  // Keeps references only, so the fake view and the log must outlive this window. The fixture
  // provides both, and the presenter owns the window.
  explicit FakeChildWindow(FakeView& editorView, std::vector<std::wstring>& log) : editorView_(editorView), log_(log) {}

  void SetClient(IChildViewClient* client) override { client_ = client; }
  bool Create(ui::HWND parent) override
  {
    // Succeeds for any non-null parent. The outcome is kept because CreateEditorView hands out the
    // view only after a successful creation.
    log_.push_back(L"Create");
    created_ = parent != nullptr;
    return created_;
  }
  // A made-up value that this fake never dereferences.
  ui::HWND GetHandle() const override { return reinterpret_cast<ui::HWND>(0x70); }
  DialogRect GetClientRect() const override { return client; }
  // The request is logged even when it fails. The returned pointer stays the fixture's, so the
  // presenter must not delete it; before a successful Create the result is null.
  IEditQuizWndView* CreateEditorView(const DialogRect& rect) override
  {
    log_.push_back(L"CreateEditorView(" + Rect(rect) + L")");
    return created_ ? &editorView_ : nullptr;
  }
  void MoveEditorView(const DialogRect& rect) override { log_.push_back(L"MoveEditorView(" + Rect(rect) + L")"); }
  void DestroyEditorView() override { log_.push_back(L"DestroyEditorView"); }
  void PostQuit() override { log_.push_back(L"PostQuit"); }
  // Reports the destruction back to the presenter inside the call. This is how DestroyWindow on
  // the view ends in the presenter's OnDestroy.
  void Destroy() override
  {
    log_.push_back(L"Destroy");
    if (client_)
      client_->OnDestroy();
  }

  IChildViewClient* Client() const { return client_; }
  // Public so that a test can change it before sending OnSize: the presenter then reads the new
  // rectangle through GetClientRect.
  DialogRect client{0, 0, 640, 480};

private:
  // Writes left, top, width and height, so {0, 0, 640, 480} becomes "0,0,640,480". The last two
  // numbers are sizes, not the right and bottom edges.
  static std::wstring Rect(const DialogRect& r)
  {
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.width) + L"," +
           std::to_wstring(r.height);
  }
  FakeView& editorView_;
  std::vector<std::wstring>& log_;
  IChildViewClient* client_ = nullptr;
  bool created_ = false;
};

class ChildViewTest : public QuizStateTest {
protected:
  // The raw pointer is taken before the window moves into the presenter, since the unique_ptr is
  // empty afterwards. It dangles once child_ has been reset.
  ChildViewTest()
  {
    auto window = std::make_unique<FakeChildWindow>(view_, log_);
    window_ = window.get();
    child_ = std::make_unique<CChildViewFree>(std::move(window));
  }

  // The context carries pointers to the fixture's own members, so it must not outlive the test.
  // The start file is the one value that callers vary.
  mainframe::EditorStartContext Context(const std::wstring& startFile = L"")
  {
    mainframe::EditorStartContext context;
    context.settings = &settings_;
    context.info = &info_;
    context.core = &core_;
    context.startFile = startFile;
    context.services = &services_;
    return context;
  }

  // The view made and the editor started over a good installation.
  void Start(const std::wstring& startFile = L"")
  {
    // The movies must be installed before the editor is created; without them the start fails and
    // the view posts a quit, as the MissingMoviesQuit case shows.
    InstallMovies();
    // A failed ASSERT leaves just this helper, not the calling test, which would then run on
    // without an editor.
    ASSERT_TRUE(child_->CreateWindow(reinterpret_cast<ui::HWND>(0x60)));
    child_->CreateEditor(Context(startFile));
  }

  std::vector<std::wstring> log_;
  FakeChildWindow* window_ = nullptr;
  libLumbrel::CCore core_;
  // Declared last, so it is destroyed first: the window it owns holds a reference to log_, and the
  // start context pointed at core_.
  std::unique_ptr<CChildViewFree> child_;
};

TEST_F(ChildViewTest, TheEditorFillsTheViewAndGetsTheContext)
{
  info_.SetTitles(L"Quizzes", L"Preview");
  const fs::path recent = scratch_.write("quizzes/recent.quiz", "PK");
  {
    // The inner block ends the key's lifetime before the editor starts and reads the list.
    kmtutils::reg_key key;
    ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, publish::GetAppRegistryKey() + L"\\Recent Quizzes",
                         kmtutils::KEY_READ | kmtutils::KEY_WRITE),
              0);
    ASSERT_TRUE(key.SetStringValue(recent.wstring(), L"Item0"));
  }
  // The page never reports OnApplicationLoaded in this test, so the start file is merely
  // remembered and its path need not exist.
  Start(L"/q/start.quiz");
  // Shown: the recent quizzes went to the application's list.
  EXPECT_EQ(services_.Calls(), std::vector<std::wstring>{L"AddToRecentFiles(" + recent.wstring() + L")"});
  // The whole log is compared, which also proves that a good start posts no quit.
  EXPECT_EQ(log_, (std::vector<std::wstring>{L"Create", L"CreateEditorView(0,0,640,480)"}));
  const std::shared_ptr<CEditQuizWnd> editor = child_->GetEditor();
  ASSERT_TRUE(editor);
  EXPECT_EQ(child_->GetEditQuizWnd(), std::static_pointer_cast<mainframe::IEditQuizWnd>(editor));
  EXPECT_NE(dynamic_cast<CEditQuizWndFree*>(editor.get()), nullptr) << "the edition's editor";
  EXPECT_EQ(editor->GetFileToOpen(), L"/q/start.quiz");
  EXPECT_EQ(editor->GetAppTitle(), L"Quizzes");
  EXPECT_NE(editor->GetPlayer(), nullptr);
  // The stage of the installed editor movie (11000 x 8000 twips).
  EXPECT_EQ(child_->GetMinimumSize().cx, 550);
  // The expected sizes are the stage divided by 20 twips per pixel: 11000 / 20 = 550 and 8000 / 20
  // = 400.
  EXPECT_EQ(child_->GetMinimumSize().cy, 400);
  EXPECT_EQ(info_.GetResult(), 1);
}

// One start: the result found in the record, whether the movies are there, and whether the view
// must post a quit.
struct StartResultCase {
  const char* test;
  int preset;   // the record's result before the start
  bool movies;  // the installation has its movies
  bool quits;
};

class StartResults : public ChildViewTest, public testing::WithParamInterface<StartResultCase> {};

TEST_P(StartResults, OneHundredOrMoreEndsTheProgram)
{
  const StartResultCase& c = GetParam();
  // Set before the start, as an earlier step of the program would leave it. The view decides by
  // the value it finds once the editor's start is over.
  info_.SetResult(c.preset);
  if (c.movies)
    InstallMovies();
  ASSERT_TRUE(child_->CreateWindow(reinterpret_cast<ui::HWND>(0x60)));
  child_->CreateEditor(Context());
  // Counting allows for the other log entries and also catches a quit posted twice. The result is
  // printed on failure because it is what decides.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), L"PostQuit"), c.quits ? 1 : 0) << info_.GetResult();
}

// 99 and 100 stand on either side of the limit. The third case begins with a harmless 1, so the
// quit there comes from the code that the failed start itself records.
INSTANTIATE_TEST_SUITE_P(Table, StartResults,
                         testing::Values(StartResultCase{"NinetyNineGoesOn", 99, true, false},
                                         StartResultCase{"OneHundredQuits", 100, true, true},
                                         StartResultCase{"MissingMoviesQuit", 1, false, true}),
                         [](const testing::TestParamInfo<StartResultCase>& info) { return std::string(info.param.test); });

// The two outcomes are separate: an input can be kept from further handling without being passed
// to the movie, as the menu key's press is.
struct ViewInputCase {
  const char* test;
  EDialogInput input;
  bool swallowed;
  bool reachesMovie;
};

class ViewInput : public ChildViewTest, public testing::WithParamInterface<ViewInputCase> {};

TEST_P(ViewInput, RightClicksAndTheMenuKeyGoToTheMovie)
{
  Start();
  // The start may already have called the movie, so the input is judged by how many calls it adds.
  const std::size_t before = view_.movie->Record().calls.size();
  EXPECT_EQ(child_->PreTranslateInput(GetParam().input), GetParam().swallowed);
  const auto& calls = view_.movie->Record().calls;
  ASSERT_EQ(calls.size(), before + (GetParam().reachesMovie ? 1 : 0));
  if (GetParam().reachesMovie) {
    EXPECT_EQ(calls.back().call->GetFunctionName(), L"ProcessRightMouseClick");
  }
}

// One press of the menu key gives a down and an up. Both are swallowed but just the up reaches the
// movie, so the menu is requested once per press.
INSTANTIATE_TEST_SUITE_P(Table, ViewInput,
                         testing::Values(ViewInputCase{"RightDown", EDialogInput::kRightButtonDown, true, true},
                                         ViewInputCase{"RightDoubleClick", EDialogInput::kRightButtonDoubleClick, true, true},
                                         ViewInputCase{"MenuKeyUp", EDialogInput::kContextMenuKeyUp, true, true},
                                         ViewInputCase{"MenuKeyDownIsLost", EDialogInput::kContextMenuKeyDown, true, false},
                                         ViewInputCase{"EscapeIsNotTaken", EDialogInput::kEscapeKeyDown, false, false},
                                         ViewInputCase{"OtherKeyIsNotTaken", EDialogInput::kOtherKey, false, false}),
                         [](const testing::TestParamInfo<ViewInputCase>& info) { return std::string(info.param.test); });

// Calls the view's entry points between CreateWindow and CreateEditor, a state in which each has
// to cope with a null editor.
TEST_F(ChildViewTest, WithoutAnEditorNothingHappensAndClicksAreStillSwallowed)
{
  ASSERT_TRUE(child_->CreateWindow(reinterpret_cast<ui::HWND>(0x60)));
  EXPECT_TRUE(child_->PreTranslateInput(EDialogInput::kRightButtonDown));
  EXPECT_TRUE(child_->PreTranslateInput(EDialogInput::kContextMenuKeyUp));
  child_->OnSize();
  child_->ActivateEditor();
  child_->OnEditorEscape();
  EXPECT_EQ(child_->GetMinimumSize().cx, 0);
  EXPECT_EQ(child_->GetEditQuizWnd(), nullptr);
  // No MoveEditorView appears although OnSize was called: there was nothing to move.
  EXPECT_EQ(log_, std::vector<std::wstring>{L"Create"});
  EXPECT_TRUE(view_.movie->Record().calls.empty());
}

TEST_F(ChildViewTest, ResizingMovesTheEditorOverTheClientAreaAndKeepsTheQuickStartCentred)
{
  Start();
  view_.movie->Request(Request(L"OnApplicationLoaded"));
  // Without a start file, the loaded page leads to the quick-start page, but through a timer;
  // advancing by zero runs what is already due.
  timers_.Advance(milliseconds(0));
  ASSERT_TRUE(child_->GetEditor()->IsQuickStartOpen());
  // The two rectangles differ on purpose. The editor is moved in client coordinates from 0,0,
  // while the quick-start page is centred over the screen rectangle from 10,20, so mixing them up
  // would show.
  window_->client = {0, 0, 1024, 700};
  view_.screen = {10, 20, 1024, 700};
  window_->Client()->OnSize();
  EXPECT_EQ(log_.back(), L"MoveEditorView(0,0,1024,700)");
  EXPECT_EQ(services_.Calls().back(), L"CentreQuickStart(10,20,1024,700)");
}

TEST_F(ChildViewTest, ActivatingEnablesAndEscapeReachesTheEditor)
{
  Start();
  // Disabled first, so that the later check proves ActivateEditor did something.
  child_->GetEditor()->EnableMovieWindow(false);
  ASSERT_FALSE(view_.enabled);
  child_->ActivateEditor();
  EXPECT_TRUE(view_.enabled);
  child_->OnEditorEscape();
  // Escape merely arms the close timer. The close itself would follow when the clock advances,
  // which this test leaves undone.
  EXPECT_TRUE(child_->GetEditor()->IsTimerArmed(kTimerClose));
}

TEST_F(ChildViewTest, TheEditorObjectOutlivesItsWindowUntilTheViewGoes)
{
  Start();
  // A weak pointer observes the lifetime without extending it; a shared one here would make the
  // last check fail.
  const std::weak_ptr<CEditQuizWnd> editor = child_->GetEditor();
  child_->DestroyWindow();
  EXPECT_EQ(child_->GetEditQuizWnd(), nullptr);
  EXPECT_FALSE(editor.expired()) << "kept for code still running on it";
  EXPECT_EQ(editor.lock()->GetPlayer(), nullptr) << "its window has gone";
  EXPECT_EQ(std::count(log_.begin(), log_.end(), L"DestroyEditorView"), 1);
  // A second destruction report changes nothing.
  window_->Client()->OnDestroy();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), L"DestroyEditorView"), 1);
  // The view holds the last owning reference. From here window_ dangles too, so the second
  // OnDestroy had to be sent before this line.
  child_.reset();
  EXPECT_TRUE(editor.expired());
}

}  // namespace

namespace {

// Runs each update dialog through a recording view; what it shows once its check is over is
// kept for the test.
class RecordingUpdateViews : public libupdate::IUpdateDialogViews {
public:
  // The callback ends the running check. It is handed in because the checker and the timers belong
  // to the fixture.
  explicit RecordingUpdateViews(std::function<void()> finishCheck) : finishCheck_(std::move(finishCheck)) {}
  int RunUpdateDialog(ui::HWND parent, libupdate::CUpdateDlg& dialog) override
  {
    ++runs;
    owner = parent;
    updatetest::FakeUpdateView view;
    dialog.Attach(&view);
    dialog.OnInitDialog();
    // Read before the check is finished, because the status line is overwritten by the outcome.
    checkingText = view.texts[libupdate::kUpdateStatusLine];
    finishCheck_();
    // Copied while still attached: the view is local to this call, and the dialog is detached
    // before it goes out of scope.
    shown = view;
    dialog.Detach();
    return 2;
  }
  int runs = 0;
  ui::HWND owner = nullptr;
  std::wstring checkingText;
  updatetest::FakeUpdateView shown;

private:
  std::function<void()> finishCheck_;
};

// The update check over the scripted network, with the computer offline: no request leaves.
class ChildViewUpdates : public ChildViewTest {
protected:
  // The expected dialog texts come from the language file. The L prefix makes the macro's string
  // literal wide when the two are joined.
  ChildViewUpdates() { libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(L"" TESSALY_LANGUAGE_FILE)); }
  ~ChildViewUpdates() override
  {
    // Put back while views_ still exists, since the body of a destructor runs before the members
    // are destroyed.
    libupdate::SetUpdateDialogViews(previousViews_);
    libi18n::SetGlobalTranslator(nullptr);
  }

  // Waits for the checker's thread, then hands its result over as the UI thread would.
  void FinishCheck()
  {
    // The check runs on a real thread, which the fake timers cannot advance, so it is polled in
    // real time. After ten seconds the wait gives up and the test fails on its expectations
    // instead of hanging.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (made_ && made_->IsChecking() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    timers_.RunPosted();
  }

  internet::CFakeInternet network_;
  internet::ScopedConnectedStateProbe offline_{[] { return false; }};
  // Not owned: the updater belongs to the editor. It stays null when no factory was set, which
  // FinishCheck allows for.
  libupdate::CUpdater* made_ = nullptr;
  RecordingUpdateViews views_{[this] { FinishCheck(); }};
  // The initializer installs the recording views and keeps the ones they replace. It has to follow
  // views_, which must be constructed before it is installed.
  libupdate::IUpdateDialogViews* previousViews_ = libupdate::SetUpdateDialogViews(&views_);
};

TEST_F(ChildViewUpdates, EachEditorGetsTheFactorysCheckerAndItsUpdateCommandOpensTheDialog)
{
  int made = 0;
  // Set before Start, because the editor receives its checker while it is being created.
  child_->SetUpdaterFactory([&] {
    ++made;
    auto updater = std::make_unique<libupdate::CUpdater>(nullptr);
    // Remembered before ownership passes to the editor.
    made_ = updater.get();
    return updater;
  });
  Start();
  ASSERT_EQ(made, 1);
  const std::shared_ptr<CEditQuizWnd> editor = child_->GetEditor();
  ASSERT_EQ(editor->GetUpdater(), made_);
  // Shown, the window started the scheduled check; offline, it shows nothing by itself.
  FinishCheck();
  EXPECT_EQ(made_->GetResult()->GetStatus(), libupdate::kStatusOffline);
  EXPECT_EQ(views_.runs, 0);

  // The ribbon's update command: the dialog over the editor checks again and says why it cannot.
  editor->OnUpdate();
  // The command is deferred through a timer, so the dialog opens here and not inside OnUpdate. The
  // whole dialog, its check included, has run when this returns.
  timers_.Advance(milliseconds(0));
  ASSERT_EQ(views_.runs, 1);
  EXPECT_EQ(views_.owner, view_.GetHandle());
  // Captured before the check ended; the texts below are those left after it.
  EXPECT_EQ(views_.checkingText, L"Checking for updates...");
  EXPECT_EQ(views_.shown.texts[libupdate::kUpdateStatusLine],
            L"Your computer is not connected to the Internet. Please connect and try again.");
  EXPECT_TRUE(views_.shown.visible[libupdate::kUpdateStatusLine]);
  EXPECT_EQ(views_.shown.texts[libupdate::kUpdateActionButton], L"Check now");
  EXPECT_TRUE(views_.shown.visible[libupdate::kUpdateActionButton]);

  // The page's own Update button does the same.
  view_.movie->Request(Request(L"Update"));
  timers_.Advance(milliseconds(0));
  EXPECT_EQ(views_.runs, 2);
  EXPECT_EQ(views_.shown.texts[libupdate::kUpdateStatusLine],
            L"Your computer is not connected to the Internet. Please connect and try again.");
  // Covers the scheduled check as well as both dialogs: offline is found out before a request is
  // made.
  EXPECT_TRUE(network_.Exchanges().empty());
}

TEST_F(ChildViewUpdates, WithoutAFactoryTheUpdateCommandOpensNothing)
{
  Start();
  ASSERT_EQ(child_->GetEditor()->GetUpdater(), nullptr);
  child_->GetEditor()->OnUpdate();
  // Runs the deferred command, so that the zero below does not merely mean it is still waiting.
  timers_.Advance(milliseconds(0));
  EXPECT_EQ(views_.runs, 0);
}

}  // namespace
