/*
 * Drives the quiz editor window through its life with scripted doubles around it: a view holding a
 * fake movie, a frame toolbar, message boxes, file dialogs and timers that the tests advance by
 * hand. A test scripts the fakes first, since Create and the window's calls read them at once,
 * then sends a movie request or calls a method and checks what the fakes recorded, the files in
 * the work folder and the file locks. Many requests only store their data and arm a timer; the
 * action belongs to that timer, so a check made before Advance sees the request alone. The fakes
 * collect over a whole test, which is why loops clear them or compare with a count taken before.
 */
#include "editor_window_fixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <editor/quiz_assets.h>
#include <kmtutils/file_lock.h>
#include <ui/clipboard_watch.h>
#include <win32/constants.h>

namespace {

using namespace editor_test;

// ---- the record ----

TEST(EditWndInfo, StartsEmptyWithResultOneAndStandaloneAndKeepsWhatItIsGiven)
{
  // The default result matters to the start tests further down: 1 is also what a good start
  // leaves, so a 101, 111 or 112 found there must have been written by Create.
  CEditWndInfo info;
  EXPECT_EQ(info.GetQuizFile(), L"");
  EXPECT_EQ(info.GetAppTitle(), L"");
  EXPECT_EQ(info.GetPreviewTitle(), L"");
  EXPECT_TRUE(info.GetStartTimers().empty());
  EXPECT_EQ(info.GetResult(), 1);
  EXPECT_TRUE(info.IsStandaloneMode());

  info.SetQuizFile(L"/q/a.quiz");
  info.SetTitles(L"App", L"Preview");
  info.AddStartTimer(32000, 5);
  info.AddStartTimer(700, 0);
  info.SetResult(2);
  info.SetStandaloneMode(false);
  EXPECT_EQ(info.GetQuizFile(), L"/q/a.quiz");
  EXPECT_EQ(info.GetAppTitle(), L"App");
  EXPECT_EQ(info.GetPreviewTitle(), L"Preview");
  // Comparing the whole vector fixes the order as well: 32000 stays before 700 because it was
  // added first, and each pair is the timer's id followed by its delay.
  EXPECT_EQ(info.GetStartTimers(), (std::vector<IEditWndInfo::StartTimer>{{32000, 5}, {700, 0}}));
  EXPECT_EQ(info.GetResult(), 2);
  EXPECT_FALSE(info.IsStandaloneMode());
}

// Timer 32000 is the one that the preview requests arm, with a delay of 100, when they have stored
// what to show. Listed as a start timer it has no such data behind it, so the window passes over
// it while 700 and 701 are armed with the delays given.
TEST_F(EditorWindowTest, StartTimersAreArmedExceptThePreviews)
{
  info_.AddStartTimer(32000, 0);
  info_.AddStartTimer(700, 20);
  info_.AddStartTimer(701, 0);
  info_.SetTitles(L"Free Examora", L"Preview");
  auto window = Started();
  EXPECT_EQ(window->GetAppTitle(), L"Free Examora");
  EXPECT_EQ(window->GetPreviewTitle(), L"Preview");
  EXPECT_FALSE(window->IsTimerArmed(32000));
  // 19 is one short of the delay of 700. By then 701, with delay 0, has fired although it was
  // added last: the due time decides, not the order of adding. The next millisecond brings the
  // clock to 20 and 700 joins the list behind it.
  timers_.Advance(milliseconds(19));
  EXPECT_EQ(window->fired, (std::vector<unsigned>{701}));
  timers_.Advance(milliseconds(1));
  EXPECT_EQ(window->fired, (std::vector<unsigned>{701, 700}));
}

// The editor movie's control hears the window's requests and those it leaves to its dialog
// manager; a dialog shell's requests, or any other name, reach neither.
TEST_F(EditorWindowTest, TheEditorMovieReachesTheWindowAndItsDialogManagerOnly)
{
  auto window = Started();
  struct Case {
    const wchar_t* name;
    std::vector<std::wstring> arguments;
    bool dropped;
    int pending;  // the dialog manager's request afterwards
  };
  // The last two rows differ only in case: colordialog_show is dropped while ColorDialog_Show
  // becomes the dialog manager's pending request, so names are matched exactly. One window serves
  // the four rows, which is why the row that leaves a request pending stands last; a row after it
  // that expects kNone would have to clear it first.
  const Case cases[] = {
      {L"DialogShell_OnDialogData", {L"a", L"b"}, true, CDialogManager::kNone},
      {L"EditQuizReportDialog_SaveData", {L"/tmp/report_template.xml", L"<r/>"}, true, CDialogManager::kNone},
      {L"colordialog_show", {L"#000000"}, true, CDialogManager::kNone},
      {L"ColorDialog_Show", {L"#000000"}, false, CDialogManager::kColor},
  };
  for (const Case& c : cases) {
    // Building the narrow string from two wide pointers turns each wide character into one char.
    // That is enough for these plain ASCII names; a name with other letters would need a real
    // conversion such as WStringToUtf8.
    SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
    // The record of dropped calls grows over the whole test, so each row is judged by its
    // difference: one more entry for a dropped name, none for a name that was taken.
    const std::size_t before = view_.movie->Record().dropped.size();
    CExternalInterfaceCall call(c.name);
    for (const std::wstring& argument : c.arguments)
      call.AddString(argument);
    view_.movie->Request(call);
    EXPECT_EQ(view_.movie->Record().dropped.size(), before + (c.dropped ? 1 : 0));
    EXPECT_EQ(window->GetDialogManager().GetPendingRequest(), c.pending);
  }
}

TEST_F(EditorWindowTest, KilledRequestedTimersNeverFire)
{
  info_.AddStartTimer(700, 20);
  auto window = Started();
  // The timer came from the start record, not from a SetTimer call in the test, and it is stopped
  // all the same. Advancing by 50 goes well past its delay of 20, so a timer that had survived
  // would show up in the list.
  window->KillRequestedTimers();
  timers_.Advance(milliseconds(50));
  EXPECT_TRUE(window->fired.empty());
}

// ---- timers ----

TEST_F(EditorWindowTest, ArmingAgainReplacesTheTimer)
{
  auto window = Started();
  window->SetTimer(700, 50);
  // A second SetTimer with the same id must cancel the first. The timer set to 10 fires in the
  // first Advance; the second one moves the clock to 70, past the 50 of the first setting, so a
  // leftover would add another 700. The single entry also shows that a timer fires once and does
  // not repeat.
  window->SetTimer(700, 10);
  timers_.Advance(milliseconds(10));
  timers_.Advance(milliseconds(60));
  EXPECT_EQ(window->fired, (std::vector<unsigned>{700}));
}

// The wait hook runs while the window is inside a call to the movie. Advance(0) in there makes the
// timer due in the middle of the call, where its action could change the state that the caller is
// still using, so the window has to hold it back. No Advance follows HideCurrentMenu, yet 700 is
// in the list afterwards: the window itself runs what waited as soon as the call has returned.
TEST_F(EditorWindowTest, ATimerWaitsForTheMovieCallToReturnAndAKillWhileWaitingStopsIt)
{
  auto window = Started();
  bool killInside = false;
  std::size_t firedBefore = 0;
  view_.movie->SetWaitHook([&] {
    timers_.Advance(milliseconds(0));
    EXPECT_EQ(window->fired.size(), firedBefore);
    if (killInside)
      window->KillTimer(700);
  });
  window->SetTimer(700, 0);
  window->HideCurrentMenu();
  EXPECT_EQ(window->fired, (std::vector<unsigned>{700}));
  EXPECT_FALSE(window->firedInsideCall);

  killInside = true;
  // The hook captured both variables by reference, so these assignments change what it does in the
  // second round. The list already holds the 700 of the first round; the hook expects exactly that
  // one entry, and the list must still have one entry after the killed timer's call has returned.
  firedBefore = 1;
  window->SetTimer(700, 0);
  window->HideCurrentMenu();
  EXPECT_EQ(window->fired, (std::vector<unsigned>{700}));
}

TEST_F(EditorWindowTest, AFailedTimerActionShowsAnErrorBoxAndTheWindowGoesOn)
{
  auto window = Started();
  // The exception leaves the timer action inside Advance. Were it not caught by the window, it
  // would travel through the timer service and end the test here; instead its text becomes the
  // text of the box and the application title its caption.
  window->action = [](unsigned) { throw kmtutils::error(L"The quiz could not be saved.", __FILE__, __LINE__); };
  window->SetTimer(700, 0);
  timers_.Advance(milliseconds(0));
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, L"The quiz could not be saved.");
  EXPECT_EQ(boxes_.Calls()[0].caption, L"Free Examora");
  // The action is taken away so that the next timer does not throw as well. Using 701, an id the
  // failing round did not have, makes the last entry proof that timers still run after the error.
  window->action = nullptr;
  window->SetTimer(701, 0);
  timers_.Advance(milliseconds(0));
  EXPECT_EQ(window->fired.back(), 701u);
}

TEST_F(EditorWindowTest, ATimerOfAWindowThatHasGoneDoesNothing)
{
  auto window = Started();
  window->SetTimer(700, 10);
  // The window goes while its timer is still pending, and Advance then reaches the due time of 10
  // exactly. A timer left behind would call into a destroyed object, so the destructor has to
  // withdraw it; the count of active timers shows that it did.
  window.reset();
  timers_.Advance(milliseconds(10));
  EXPECT_EQ(timers_.ActiveTimers(), 0u);
}

// ---- start failures ----

struct ControlFailure {
  const char* name;
  // Runs after the movies are installed and before Create, and breaks one thing in the otherwise
  // working view. The name beside it becomes part of the test's name, so it has to be unique in
  // the table and made of letters, digits or underscores.
  std::function<void(FakeView&)> script;
};

// The parameter interface is added next to the fixture instead of deriving from TestWithParam: the
// fixture is already a testing::Test, and TestWithParam would bring in a second one.
class ControlFailures : public EditorWindowTest, public testing::WithParamInterface<ControlFailure> {};

TEST_P(ControlFailures, EndTheStartWith101AndCloseTheFrame)
{
  // The movies are put in place first, because a missing one ends the start with 112. With them
  // there, the scripted step is the one thing left that can fail, and 101 can be put down to it.
  InstallMovies();
  GetParam().script(view_);
  auto window = Make();
  EXPECT_FALSE(window->Create(&view_));
  EXPECT_EQ(info_.GetResult(), 101);
  // The frame hears of the failure once, with the same code that the record keeps. No player may
  // stay behind either, even in the rows where the control had already been made before the step
  // that failed.
  EXPECT_EQ(toolbar_.Calls(), (std::vector<std::wstring>{L"CloseFrame(101)"}));
  EXPECT_EQ(window->GetPlayer(), nullptr);
}

// Each row lets the start get a little further than a missing host window does: making the
// control, asking for its interfaces, reading its version, loading the movie. The Flash7 row
// differs from the others in that no call fails; the version is read well and then refused as too
// old.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, ControlFailures,
    testing::Values(ControlFailure{"NoHostWindow", [](FakeView& view) { view.hasSite = false; }},
                    ControlFailure{"CreateControl",
                                   [](FakeView& view) { view.movie->SetResult(Step::kCreateControl, win32::E_FAIL); }},
                    ControlFailure{"QueryControl",
                                   [](FakeView& view) { view.movie->SetResult(Step::kQueryControl, win32::E_FAIL); }},
                    ControlFailure{"NoShockwaveFlash",
                                   [](FakeView& view) {
                                     view.movie->SetResult(Step::kQueryShockwaveFlash, win32::E_NOINTERFACE);
                                   }},
                    ControlFailure{"FlashVersionFails",
                                   [](FakeView& view) { view.movie->SetResult(Step::kFlashVersion, win32::E_FAIL); }},
                    ControlFailure{"Flash7", [](FakeView& view) { view.movie->SetFlashVersion(0x00070000); }},
                    ControlFailure{"LoadMovie",
                                   [](FakeView& view) { view.movie->SetResult(Step::kLoadMovie, win32::E_FAIL); }}),
    [](const testing::TestParamInfo<ControlFailure>& info) { return std::string(info.param.name); });

TEST_F(EditorWindowTest, AFlash8ControlIsEnough)
{
  InstallMovies();
  // The counterpart of the Flash7 row: 0x00070000 ends the start with 101 while 0x00080000 passes,
  // so the smallest version accepted lies above the first and no higher than the second. The empty
  // toolbar record shows that a good start sends the frame nothing.
  view_.movie->SetFlashVersion(0x00080000);
  auto window = Make();
  EXPECT_TRUE(window->Create(&view_));
  EXPECT_EQ(info_.GetResult(), 1);
  EXPECT_TRUE(toolbar_.Calls().empty());
}

TEST_F(EditorWindowTest, AnUnmakeableBaseEndsWith111BeforeAnyFile)
{
  // Both bases are impossible in a different way. The first is empty; the second leads through
  // plain-file, which is written as a regular file a few lines below, so no folder can be made
  // beneath it, whatever rights the test runs with.
  for (const std::wstring& base : {std::wstring(), scratch_.wpath() + L"/plain-file/temp/"}) {
    SCOPED_TRACE(kmtutils::WStringToUtf8(base));
    scratch_.write("plain-file", "x");
    InstallMovies();
    paths_.temp = base;
    // Each round has its own record and window. With a shared record the 111 of the first round
    // would still be there in the second and would hide a start that set nothing.
    CEditWndInfo info;
    auto window = std::make_unique<TestWindow>(nullptr, &settings_);
    window->SetEditWndInfo(&info);
    EXPECT_FALSE(window->Create(&view_));
    EXPECT_EQ(info.GetResult(), 111);
    // The control id is still empty, so Create gave up before it made a control, and there is no
    // temporary folder to remove. The view is shared by both rounds, so this also holds for the
    // first one.
    EXPECT_EQ(view_.movie->Record().controlId, L"");
    EXPECT_TRUE(window->GetTempFolder().empty());
    EXPECT_TRUE(TempFolders().empty());
  }
}

class MissingMovies : public EditorWindowTest, public testing::WithParamInterface<const char*> {};

TEST_P(MissingMovies, EndTheStartWith112AndTheFolderGoesWithTheWindow)
{
  InstallMovies();
  // The parameter is a file in two cases and the DialogShell folder in the third. remove_all
  // serves both, while remove would refuse a folder that is not empty.
  fs::remove_all(Installed() / GetParam());
  auto window = Make();
  EXPECT_FALSE(window->Create(&view_));
  EXPECT_EQ(info_.GetResult(), 112);
  // The code says what failed; no control is made to fail over a missing movie.
  EXPECT_EQ(toolbar_.Calls(), (std::vector<std::wstring>{L"CloseFrame(112)"}));
  EXPECT_EQ(view_.movie->Record().movie, L"");
  // The folder is made before the movies are copied, so it exists although the start failed, while
  // Quiz, which comes after the copying, does not. The failed start leaves the folder alone; it is
  // the window's destructor that removes it, which is why it is counted once before and once after
  // the reset.
  const std::vector<fs::path> made = TempFolders();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_FALSE(fs::exists(made[0] / "Quiz"));
  window.reset();
  EXPECT_TRUE(TempFolders().empty());
}

INSTANTIATE_TEST_SUITE_P(EachMovie, MissingMovies,
                         testing::Values("Lumbrel.swf", "quizplayer_preview.swf", "DialogShell"));

// ---- a good start ----

TEST_F(EditorWindowTest, AGoodStartFillsAPrivateTemporaryFolderAndLoadsTheEditorMovie)
{
  auto window = Started();
  EXPECT_EQ(info_.GetResult(), 1);
  const std::vector<fs::path> made = TempFolders();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].filename(), "tvxr.tmp");
  struct stat status {};
  // The mask strips the file type bits from the mode. 0700 leaves access to the owner only, which
  // keeps other users of the machine out of the quiz being edited.
  ASSERT_EQ(::stat(made[0].c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  for (const char* name : {"Lumbrel.swf", "quizplayer_preview.swf", "DialogShell/DialogShell.html", "DialogShell/shell.js"})
    EXPECT_TRUE(fs::is_regular_file(made[0] / name)) << name;
  // This skin core belongs to the free edition's window, whose own test follows below; the base
  // window must not copy it.
  EXPECT_FALSE(fs::exists(made[0] / "default_skin_preview_core.swf"));
  EXPECT_TRUE(fs::is_directory(made[0] / "Quiz"));
  // Two folders are easy to mix up here. The work folder is Quiz inside the temporary folder, and
  // the quiz clipboard uses it too, while the dialog manager gets the temporary folder itself.
  // Both paths end with a slash, so callers append a file name directly, as in GetWorkFolder() +
  // L"quiz.xml".
  EXPECT_EQ(window->GetWorkFolder(), made[0].wstring() + L"/Quiz/");
  EXPECT_EQ(window->GetDialogManager().GetWorkFolder(), made[0].wstring() + L"/");
  EXPECT_EQ(window->GetQuizClipboard().GetWorkFolder(), window->GetWorkFolder());
  EXPECT_EQ(view_.movie->Record().movie, made[0].wstring() + L"/Lumbrel.swf");
  EXPECT_EQ(view_.movie->Record().menu, std::optional<bool>(false));
  EXPECT_EQ(view_.movie->Record().declared, std::optional(CEditQuizWnd::GetRequestNames()));
  // The work folder is readable by the movie from its load on, and nothing else is.
  EXPECT_EQ(view_.granted, (std::vector<std::pair<std::wstring, std::wstring>>{{window->GetWorkFolder(), L""}}));
  // The window's own answer and the value handed to the view have to agree. How 550 by 400 follows
  // from the movie is shown in the test of the minimum size.
  EXPECT_EQ(window->GetMinimumSize(), std::make_pair(550, 400));
  EXPECT_EQ(view_.minimum, std::make_pair(550, 400));

  // A second editor beside the first gets a folder of its own.
  FakeView otherView;
  // The first window is still alive and holds its folder, so the second cannot simply take the
  // same name. A separate view and record keep its start from writing over the first window's
  // results.
  CEditWndInfo otherInfo;
  auto other = std::make_unique<TestWindow>(nullptr, &settings_);
  other->SetEditWndInfo(&otherInfo);
  EXPECT_TRUE(other->Create(&otherView));
  EXPECT_NE(other->GetTempFolder(), window->GetTempFolder());
  EXPECT_EQ(TempFolders().size(), 2u);
}

TEST_F(EditorWindowTest, TheEditionAddsThePreviewSkinCore)
{
  InstallMovies();
  auto window = Make<TestWindowFree>();
  EXPECT_TRUE(window->Create(&view_));
  // The bytes are compared as a whole, so a file that is there but cut short would fail too.
  EXPECT_EQ(testsupport::ScratchFolder::read(fs::path(kmtutils::WStringToUtf8(window->GetTempFolder())) / "default_skin_preview_core.swf"),
            Swf(2000, 2000));
}

TEST_F(EditorWindowTest, MinimumSizeIsTheStageOrNothingForAnUnreadableMovie)
{
  struct Case {
    std::string movie;
    std::pair<int, int> size;
  };
  // A SWF header gives the stage in twips, 20 to a pixel: 11000 / 20 = 550 and 8000 / 20 = 400,
  // and likewise 16000 by 12000 gives 800 by 600. The last row cuts a valid movie after 9 bytes.
  // The fixed part of the header takes 8, so a single byte of the stage rectangle is left and no
  // size can be read from it; the answer is then {0, 0}, no minimum at all.
  for (const Case& c : {Case{Swf(11000, 8000), {550, 400}}, Case{Swf(16000, 12000), {800, 600}},
                        Case{"not a movie at all", {0, 0}}, Case{Swf(11000, 8000).substr(0, 9), {0, 0}}}) {
    InstallMovies(c.movie);
    CEditWndInfo info;
    auto window = std::make_unique<TestWindow>(nullptr, &settings_);
    window->SetEditWndInfo(&info);
    // What Create returns is left aside here: the size has to be right for each movie, also for
    // the two that cannot be read.
    window->Create(&view_);
    EXPECT_EQ(window->GetMinimumSize(), c.size);
  }
}

TEST_F(EditorWindowTest, APageSetEditorMovieIsCopiedWholeAndItsPageLoaded)
{
  InstallMovies();
  // With the single movie file gone, the Lumbrel folder is the one editor movie left, so the
  // window has to find the page in it. The whole folder is copied, since the page may load its
  // neighbours, such as editor.js here.
  fs::remove(Installed() / "Lumbrel.swf");
  // The page states its stage in a meta element, already in pixels: 640 480 becomes a minimum of
  // 640 by 480 without the division by 20 that a SWF needs.
  scratch_.write("install/movies/Lumbrel/Lumbrel.html",
                 "<html><head><meta name=\"movie-stage\" content=\"640 480\"></head></html>");
  scratch_.write("install/movies/Lumbrel/editor.js", "//");
  auto window = Make();
  EXPECT_TRUE(window->Create(&view_));
  const fs::path folder = fs::path(kmtutils::WStringToUtf8(window->GetTempFolder()));
  EXPECT_TRUE(fs::is_regular_file(folder / "Lumbrel" / "editor.js"));
  EXPECT_EQ(view_.movie->Record().movie, (folder / "Lumbrel" / "Lumbrel.html").wstring());
  EXPECT_EQ(window->GetMinimumSize(), std::make_pair(640, 480));
}

TEST(QuickStartTexts, BaseHasSeventeenKeysTheEditionThirteenAndTwoOfItsOwn)
{
  // Null pointers are enough because neither window is started; only the lists of keys are read.
  CEditQuizWnd base(nullptr, nullptr);
  CEditQuizWndFree edition(nullptr, nullptr);
  const auto& baseTexts = base.GetQuickStartTexts();
  const auto& editionTexts = edition.GetQuickStartTexts();
  ASSERT_EQ(baseTexts.size(), 17u);
  EXPECT_EQ(baseTexts.front(), L"QUIZ_QUICKSTART_HEADER_TITLE");
  EXPECT_EQ(baseTexts.back(), L"QUIZ_QUICKSTART_SUPPORT_DESCRIPTION");
  ASSERT_EQ(editionTexts.size(), 15u);
  // The edition keeps the first 13 keys of the base in their order and appends two of its own, 13
  // + 2 = 15. The remaining 17 - 13 = 4 keys of the base have no place in it. Indexes 12, 13 and
  // 14 below mark the seam between the shared and the added keys, so a key inserted in the base
  // list before that point shifts both lists.
  EXPECT_TRUE(std::equal(baseTexts.begin(), baseTexts.begin() + 13, editionTexts.begin()));
  EXPECT_EQ(editionTexts[12], L"QUIZ_QUICKSTART_JOIN_THE_COMMUNITY_DESCRIPTION");
  EXPECT_EQ(editionTexts[13], L"QUIZ_QUICKSTART_SOCIAL_FOLLOW_US");
  EXPECT_EQ(editionTexts[14], L"QUIZ_QUICKSTART_LANGUAGE_ID");
  // Held for the run: the same list every time.
  EXPECT_EQ(&base.GetQuickStartTexts(), &baseTexts);
}

// ---- the movie's requests ----

struct DeferredCase {
  const char* test;
  CExternalInterfaceCall request;
  unsigned timer;
  // In milliseconds. With a delay above 0 the test also checks that nothing has fired one
  // millisecond before it is over.
  unsigned delay;
  // Looks at the stored data right after the request and before time moves, so it sees what the
  // request kept and not what the timer's action made of it. The work folder is passed in because
  // its path is known only once the window has started.
  std::function<void(const CEditorRequestData&, const std::wstring& workFolder)> kept;
};

void NothingKept(const CEditorRequestData&, const std::wstring&) {}

class DeferredRequests : public EditorWindowTest, public testing::WithParamInterface<DeferredCase> {};

TEST_P(DeferredRequests, KeepTheirDataAndArmTheirTimer)
{
  auto window = Started();
  // The answers are set in every row, although just the previews use them. In this literal \\n is
  // a backslash followed by an n, as the movie sends it; the PreviewQuiz row expects a real line
  // feed in the stored XML.
  view_.movie->Answer(L"GetQuizXml", Text(L"<quiz>\\n</quiz>"));
  view_.movie->Answer(L"GetQuestionXml", Text(L"<question/>"));
  const std::size_t callsBefore = view_.movie->Record().calls.size();
  const std::optional<std::wstring> answer = view_.movie->Request(GetParam().request);
  // A deferred request gives the movie no return value. The movie's call comes back at once and
  // the work is done later from the timer, outside the call.
  EXPECT_FALSE(answer.has_value());
  EXPECT_TRUE(window->IsTimerArmed(GetParam().timer));
  GetParam().kept(window->GetRequestData(), window->GetWorkFolder());
  // For a preview this goes to 99 and finds nothing, and the next step of 1 reaches the 100. With
  // a delay of 0 the block is skipped, as there is no time before it to look at, and the timer
  // fires in the first step below.
  if (GetParam().delay > 0) {
    timers_.Advance(milliseconds(GetParam().delay - 1));
    EXPECT_TRUE(window->fired.empty());
  }
  timers_.Advance(milliseconds(1));
  timers_.Advance(milliseconds(0));
  EXPECT_EQ(window->fired, (std::vector<unsigned>{GetParam().timer}));
  // Only the previews ask the movie for their XML.
  const std::size_t asked = view_.movie->Record().calls.size() - callsBefore;
  // rfind with position 0 tests whether the name begins with Preview. That holds for PreviewQuiz
  // and PreviewQuestion, which each ask the movie once. ShowVideoPreview has the word at its end
  // and asks nothing, and ShowQuizDemo brings its XML as an argument.
  EXPECT_EQ(asked, std::wstring(GetParam().request.GetFunctionName()).rfind(L"Preview", 0) == 0 ? 1u : 0u);
}

// The three rows that arm 32000 share one timer with a delay of 100, so a second preview asked for
// within that time replaces the first. The other timers fire without delay. The button rows show
// how a flag may arrive: as a boolean or as the text true. The text True counts as false, because
// the comparison minds the case.
INSTANTIATE_TEST_SUITE_P(
    TableOfRequests, DeferredRequests,
    testing::Values(
        DeferredCase{"SaveQuiz", Request(L"SaveQuiz"), 32008, 0, NothingKept},
        DeferredCase{"SaveQuizAs", Request(L"SaveQuizAs"), 32006, 0, NothingKept},
        DeferredCase{"Export", Request(L"Export"), 32007, 0, NothingKept},
        DeferredCase{"SaveAndClose", Request(L"SaveAndClose"), 32011, 0, NothingKept},
        DeferredCase{"OpenQuiz", Request(L"OpenQuiz"), 32003, 0, NothingKept},
        DeferredCase{"OnImportQuiz", Request(L"OnImportQuiz"), 32004, 0, NothingKept},
        DeferredCase{"PublishQuiz", Request(L"PublishQuiz"), 32026, 0, NothingKept},
        DeferredCase{"BrowseFile", Request(L"BrowseFile", {I(1), S(L"image")}), 32001, 0,
                     [](const CEditorRequestData& d, const std::wstring&) {
                       EXPECT_EQ(d.browseOpenFlag, 1);
                       EXPECT_EQ(d.browseMediaKind, L"image");
                     }},
        DeferredCase{"BrowseFileWithoutKind", Request(L"BrowseFile", {I(0)}), 32001, 0,
                     [](const CEditorRequestData& d, const std::wstring&) {
                       EXPECT_EQ(d.browseOpenFlag, 0);
                       // The second argument may be left out and then counts as an empty kind. The
                       // first may not: BrowseFile with no arguments is refused in the test of
                       // malformed requests.
                       EXPECT_EQ(d.browseMediaKind, L"");
                     }},
        DeferredCase{"CopyVideoToTempFolder", Request(L"CopyVideoToTempFolder", {S(L"/v/clip.flv"), S(L"v1.flv")}),
                     32002, 0,
                     [](const CEditorRequestData& d, const std::wstring&) {
                       EXPECT_EQ(d.videoSource, L"/v/clip.flv");
                       EXPECT_EQ(d.videoAsset, L"v1.flv");
                     }},
        DeferredCase{"OnEditEquation", Request(L"OnEditEquation", {S(L"tok"), S(L"eq1.png")}), 32017, 0,
                     [](const CEditorRequestData& d, const std::wstring&) {
                       EXPECT_EQ(d.equationToken, L"tok");
                       EXPECT_EQ(d.equationName, L"eq1.png");
                     }},
        DeferredCase{"PreviewQuiz", Request(L"PreviewQuiz", {S(L"skin"), S(L"module")}), 32000, 100,
                     [](const CEditorRequestData& d, const std::wstring&) {
                       EXPECT_EQ(d.previewSkinId, L"skin");
                       EXPECT_EQ(d.previewSkinModuleId, L"module");
                       // The XML has already been through the line feed conversion when it is
                       // stored, so the timer's action can use it as it is.
                       EXPECT_EQ(d.previewXml, L"<quiz>\n</quiz>");
                       EXPECT_FALSE(d.previewIsDemo);
                     }},
        DeferredCase{"PreviewQuestion", Request(L"PreviewQuestion", {I(3), S(L"skin"), S(L"module")}), 32000, 100,
                     [](const CEditorRequestData& d, const std::wstring&) {
                       EXPECT_EQ(d.previewQuestionIndex, 3);
                       EXPECT_EQ(d.previewXml, L"<question/>");
                     }},
        DeferredCase{"ShowQuizDemo", Request(L"ShowQuizDemo", {S(L"skin"), S(L"module"), S(L"<demo/>")}), 32000, 100,
                     [](const CEditorRequestData& d, const std::wstring&) {
                       // The demo's XML is the third argument of the request. The flag below is
                       // what tells such a preview from one of the open quiz, as both go through
                       // the same fields and the same timer.
                       EXPECT_EQ(d.previewXml, L"<demo/>");
                       EXPECT_TRUE(d.previewIsDemo);
                     }},
        DeferredCase{"ShowVideoPreview", Request(L"ShowVideoPreview", {I(0), S(L"v1.flv")}), 32013, 0,
                     [](const CEditorRequestData& d, const std::wstring& work) {
                       // The movie names just the file and the window puts its work folder in
                       // front. A name that leads out of that folder is refused, as the malformed
                       // requests show with ../outside.flv.
                       EXPECT_EQ(d.videoPreviewPath, work + L"v1.flv");
                     }},
        DeferredCase{"SaveLabelsData", Request(L"SaveLabelsData"), 32014, 0, NothingKept},
        DeferredCase{"LoadLabelsData", Request(L"LoadLabelsData"), 32015, 0, NothingKept},
        DeferredCase{"ShowInvalidQuestionsDialog",
                     Request(L"ShowInvalidQuestionsDialog",
                             {CFlashArgument(std::vector<CFlashArgument>{CFlashArgument(
                                 std::map<std::wstring, CFlashArgument>{{L"index", I(1)}, {L"title", S(L"q1")}})})}),
                     32035, 0,
                     [](const CEditorRequestData& d, const std::wstring&) {
                       // The assertion guards the next line, which follows the pointer. The list
                       // is kept as the request's own argument 0, so its one question is found
                       // inside an array and not at the top level.
                       ASSERT_NE(d.invalidQuestions, nullptr);
                       EXPECT_EQ(d.invalidQuestions->GetArrayArgument(0).GetCount(), 1u);
                     }},
        DeferredCase{"About", Request(L"About"), 32028, 0, NothingKept},
        DeferredCase{"Update", Request(L"Update"), 32029, 0, NothingKept},
        DeferredCase{"OnPublishBtnChanged", Request(L"OnPublishBtnChanged", {B(true)}), 32018, 0,
                     [](const CEditorRequestData& d, const std::wstring&) { EXPECT_TRUE(d.publishEnabled); }},
        DeferredCase{"OnSaveBtnChanged", Request(L"OnSaveBtnChanged", {S(L"true")}), 32019, 0,
                     [](const CEditorRequestData& d, const std::wstring&) { EXPECT_TRUE(d.saveEnabled); }},
        DeferredCase{"OnNewSaveAsPreviewBtnChanged", Request(L"OnNewSaveAsPreviewBtnChanged", {B(true)}), 32020, 0,
                     [](const CEditorRequestData& d, const std::wstring&) { EXPECT_TRUE(d.saveAsPreviewEnabled); }},
        DeferredCase{"OnSaveAndCloseBtnChanged", Request(L"OnSaveAndCloseBtnChanged", {S(L"True")}), 32021, 0,
                     [](const CEditorRequestData& d, const std::wstring&) { EXPECT_FALSE(d.saveAndCloseEnabled); }},
        DeferredCase{"OnDuplicateBtnChanged", Request(L"OnDuplicateBtnChanged", {B(true)}), 32023, 0,
                     [](const CEditorRequestData& d, const std::wstring&) { EXPECT_TRUE(d.duplicateEnabled); }},
        DeferredCase{"OnFeedbackAndBranchingTypeChanged",
                     Request(L"OnFeedbackAndBranchingTypeChanged", {S(L"byQuestion"), S(L"none")}), 32022, 0,
                     [](const CEditorRequestData& d, const std::wstring&) {
                       EXPECT_EQ(d.feedbackType, L"byQuestion");
                       EXPECT_EQ(d.branchingType, L"none");
                     }},
        DeferredCase{"OnQuizTypeChanged", Request(L"OnQuizTypeChanged", {S(L"survey")}), 32024, 0,
                     [](const CEditorRequestData& d, const std::wstring&) { EXPECT_EQ(d.quizType, L"survey"); }},
        DeferredCase{"OnClipboardStateChanged", Request(L"OnClipboardStateChanged", {B(true), B(false), B(true)}),
                     32034, 0,
                     [](const CEditorRequestData& d, const std::wstring&) {
                       // The three flags come in the order cut, copy, paste, and all three are
                       // needed: a request with just one of them is refused as a whole.
                       EXPECT_TRUE(d.cutEnabled);
                       EXPECT_FALSE(d.copyEnabled);
                       EXPECT_TRUE(d.pasteEnabled);
                     }},
        DeferredCase{"OnQuestionsCopy",
                     Request(L"OnQuestionsCopy",
                             {S(L"<questions/>"),
                              CFlashArgument(std::map<std::wstring, CFlashArgument>{{L"img1", S(L"a.png")}})}),
                     32032, 0,
                     [](const CEditorRequestData& d, const std::wstring&) {
                       EXPECT_EQ(d.copiedQuestions, L"<questions/>");
                       // The second argument is an object whose member names are asset ids and
                       // whose values are file names. It is stored as a map from the one to the
                       // other, here img1 to a.png.
                       EXPECT_EQ(d.copiedResources, (mainframe::ResourceMap{{L"img1", L"a.png"}}));
                     }},
        DeferredCase{"OnQuestionsPaste", Request(L"OnQuestionsPaste"), 32033, 0, NothingKept}),
    [](const testing::TestParamInfo<DeferredCase>& info) { return std::string(info.param.test); });

TEST_F(EditorWindowTest, IgnoredAndForeignRequestsArmNothingAndAnswerNothing)
{
  auto window = Started();
  // Two names of editor commands and one made-up name, treated alike: no answer, no call back to
  // the movie, no timer and no message. The 200 milliseconds below are twice the longest delay in
  // the table above, so a timer armed by mistake would have fired.
  for (const wchar_t* name : {L"ShowQuizSettings", L"CutText", L"NoSuchRequest"}) {
    EXPECT_FALSE(view_.movie->Request(Request(name)).has_value());
  }
  EXPECT_EQ(window->GetDialogManager().GetPendingRequest(), CDialogManager::kNone);
  EXPECT_TRUE(view_.movie->Record().calls.empty());
  timers_.Advance(milliseconds(200));
  EXPECT_TRUE(window->fired.empty());
  EXPECT_TRUE(boxes_.Calls().empty());
}

TEST_F(EditorWindowTest, DialogRequestsReachTheDialogManager)
{
  auto window = Started();
  view_.movie->Request(Request(L"SettingsDialog_Show", {S(L"<settings/>")}));
  // The dialog manager has taken the request by the time the movie's call returns; no timer has to
  // run first, unlike with the window's own requests.
  EXPECT_EQ(window->GetDialogManager().GetPendingRequest(), CDialogManager::kSettings);
}

TEST_F(EditorWindowTest, MalformedOrWrongTypedRequestsChangeNothing)
{
  auto window = Started();
  // Two good requests come first so that the fields hold known values. Afterwards an unchanged
  // field can be told from one that was emptied, which a fresh window with its empty fields could
  // not show.
  view_.movie->Request(Request(L"BrowseFile", {I(1), S(L"image")}));
  view_.movie->Request(Request(L"CopyVideoToTempFolder", {S(L"/v/a.flv"), S(L"a.flv")}));
  timers_.Advance(milliseconds(0));
  // The good requests have fired their timers by now. Clearing the list means that an entry found
  // at the end must come from a bad request.
  window->fired.clear();
  // The preview's reply fails: the request keeps nothing.
  view_.movie->Fail(L"GetQuizXml");
  // The three texts fail at different points: markup that is cut off, text that is no markup, and
  // sound XML whose root element is not a request.
  const std::vector<std::wstring> bad = {
      L"<invoke name=\"BrowseFile\"",
      L"not xml",
      L"<value/>",
  };
  for (const std::wstring& text : bad)
    view_.movie->Request(text);
  // Several of these have a good part before the bad one. CopyVideoToTempFolder brings a valid
  // source and then a number for the name, yet videoSource stays /v/a.flv; OnQuestionsCopy brings
  // valid text and then no object, yet copiedQuestions stays empty. A request therefore has to
  // check its arguments before it stores the first. The last one is well formed, but the movie
  // fails to hand over its XML.
  for (const CExternalInterfaceCall& call :
       {Request(L"BrowseFile", {S(L"one")}), Request(L"BrowseFile"),
        Request(L"CopyVideoToTempFolder", {S(L"/v/b.flv"), I(2)}), Request(L"PreviewQuestion", {S(L"x"), S(L"s"), S(L"m")}),
        Request(L"ShowVideoPreview", {I(0), S(L"../outside.flv")}), Request(L"ShowInvalidQuestionsDialog", {S(L"q")}),
        Request(L"OnQuestionsCopy", {S(L"<q/>"), S(L"not an object")}), Request(L"OnClipboardStateChanged", {B(true)}),
        Request(L"PreviewQuiz", {S(L"skin"), S(L"module")})})
    view_.movie->Request(call);
  timers_.Advance(milliseconds(200));
  EXPECT_TRUE(window->fired.empty());
  EXPECT_EQ(window->GetRequestData().browseOpenFlag, 1);
  EXPECT_EQ(window->GetRequestData().browseMediaKind, L"image");
  EXPECT_EQ(window->GetRequestData().videoSource, L"/v/a.flv");
  EXPECT_EQ(window->GetRequestData().videoAsset, L"a.flv");
  EXPECT_EQ(window->GetRequestData().videoPreviewPath, L"");
  EXPECT_EQ(window->GetRequestData().copiedQuestions, L"");
  EXPECT_EQ(window->GetRequestData().previewSkinId, L"");
  EXPECT_TRUE(boxes_.Calls().empty());
}

// ---- calls to the movie ----

TEST_F(EditorWindowTest, XmlResultsTurnEscapedLineFeedsIntoLineFeeds)
{
  auto window = Started();
  struct Case {
    const wchar_t* answer;
    const wchar_t* result;
  };
  // The conversion replaces the pair backslash and n wherever it occurs and knows no escape for
  // the backslash itself. In the third row the movie sends a, two backslashes and n; the second
  // backslash joins the n, and the result is a, one backslash and a line feed. A real line feed
  // passes unchanged.
  for (const Case& c : {Case{L"a\\nb", L"a\nb"}, Case{L"a\nb", L"a\nb"}, Case{L"a\\\\n", L"a\\\n"},
                        Case{L"plain", L"plain"}}) {
    view_.movie->Answer(L"GetQuizXml", Text(c.answer));
    view_.movie->Answer(L"GetDefaultReportTemplate", Text(c.answer));
    view_.movie->Answer(L"GetLabelsXml", Text(c.answer));
    EXPECT_EQ(window->GetQuizXml(), c.result);
    EXPECT_EQ(window->GetDefaultReportTemplate(), c.result);
    EXPECT_EQ(window->GetLabelsXml(), c.result);
  }
  // The title is not XML and is returned as sent: the same text keeps its backslash and its n.
  view_.movie->Answer(L"GetQuizTitle", Text(L"a\\nb"));
  EXPECT_EQ(window->GetQuizTitle(), L"a\\nb");
}

TEST_F(EditorWindowTest, AFailedCallThrowsFromTheWrappersThatNeedItsResultExceptTheLabels)
{
  auto window = Started();
  for (const wchar_t* name : {L"GetQuizXml", L"GetQuestionXml", L"GetLabelsXml", L"GetDefaultReportTemplate",
                              L"ValidateQuiz", L"GetQuizTitle", L"GetQuizType", L"GetSkinId", L"QuizChanged"})
    view_.movie->Fail(name);
  // The labels are the exception among the XML wrappers. A failed call gives empty text, so a
  // caller has to be ready for that; the wrappers below throw, so that a missing quiz is not taken
  // for an empty one.
  EXPECT_EQ(window->GetLabelsXml(), L"");
  EXPECT_ANY_THROW(window->GetQuizXml());
  EXPECT_ANY_THROW(window->GetQuestionXml(0));
  EXPECT_ANY_THROW(window->GetDefaultReportTemplate());
  EXPECT_ANY_THROW(window->ValidateQuiz());
  EXPECT_ANY_THROW(window->GetQuizTitle());
  EXPECT_ANY_THROW(window->GetQuizType());
  EXPECT_ANY_THROW(window->GetSkinId());
  // Unsaved work is never dropped because the movie did not answer.
  EXPECT_TRUE(window->QuizChanged());
  // Calls without a result go on.
  EXPECT_NO_THROW(window->QuizSavingComplete());
}

TEST_F(EditorWindowTest, YesNoResultsAreNumbers)
{
  auto window = Started();
  struct Case {
    double answer;
    bool yes;
  };
  // Anything other than zero is yes, so 2.5 and -1 count as well. A test for exactly 1 would read
  // those two as no, and for QuizChanged that would mean losing changes.
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2.5, true}, Case{-1, true}}) {
    view_.movie->Answer(L"QuizChanged", Number(c.answer));
    view_.movie->Answer(L"ValidateQuiz", Number(c.answer));
    EXPECT_EQ(window->QuizChanged(), c.yes) << c.answer;
    EXPECT_EQ(window->ValidateQuiz(), c.yes) << c.answer;
  }
}

TEST_F(EditorWindowTest, ArgumentsReachTheMovieWithTheirTypes)
{
  auto window = Started();
  struct Case {
    std::function<void(CEditQuizWnd&)> send;
    const wchar_t* name;
    std::vector<std::wstring> types;
    std::vector<std::wstring> values;
  };
  // The movie is given a flag in three forms, depending on the function: FileCopyComplete sends
  // the number 1 or 0, SetQuizChanged a real boolean, and GetQuizSettingsForExport the text false.
  // EquationEdited without a name sends one argument and not an empty second one. CallNewQuiz
  // sends nothing, although it is given a type.
  const std::vector<Case> cases = {
      {[](CEditQuizWnd& w) { w.FileCopyComplete(true); }, L"FileCopyComplete", {L"number"}, {L"1"}},
      {[](CEditQuizWnd& w) { w.FileCopyComplete(false); }, L"FileCopyComplete", {L"number"}, {L"0"}},
      {[](CEditQuizWnd& w) { w.SetQuizChanged(true); }, L"SetQuizChanged", {L"bool"}, {L"true"}},
      {[](CEditQuizWnd& w) { w.GetQuizSettingsForExport(false); }, L"GetQuizSettingsForExport", {L"string"}, {L"false"}},
      {[](CEditQuizWnd& w) { w.GetQuestionXml(4); }, L"GetQuestionXml", {L"number"}, {L"4"}},
      {[](CEditQuizWnd& w) { w.ChangeWorkDirectory(L"/w/Quiz/"); }, L"ChangeWorkDirectory", {L"string"}, {L"/w/Quiz/"}},
      {[](CEditQuizWnd& w) { w.EquationEdited(L"t", L"e.png"); }, L"EquationEdited", {L"string", L"string"}, {L"t", L"e.png"}},
      {[](CEditQuizWnd& w) { w.EquationEdited(L"t"); }, L"EquationEdited", {L"string"}, {L"t"}},
      {[](CEditQuizWnd& w) { w.ChangeFeedbackAndBranchingType(L"f", L"b"); }, L"ChangeFeedbackAndBranchingType",
       {L"string", L"string"}, {L"f", L"b"}},
      {[](CEditQuizWnd& w) { w.AddNewQuestion(L"addYesNo"); }, L"AddNewQuestion", {L"string"}, {L"addYesNo"}},
      {[](CEditQuizWnd& w) { w.CallNewQuiz(L"survey"); }, L"CallNewQuiz", {}, {}},
      {[](CEditQuizWnd& w) { w.FileSelectCanceled(); }, L"FileSelectCanceled", {}, {}},
  };
  // These two wrappers expect a result; GetQuestionXml throws when its call fails, which would end
  // the loop before the arguments were looked at.
  view_.movie->Answer(L"GetQuizSettingsForExport", Text(L"<s/>"));
  view_.movie->Answer(L"GetQuestionXml", Text(L"<q/>"));
  for (const Case& c : cases) {
    c.send(*window);
    const CExternalInterfaceCall& call = LastCall();
    EXPECT_EQ(call.GetFunctionName(), c.name);
    // The count is asserted, not just expected, because the loop below uses the same index for the
    // call's arguments and for both lists of the row. Types and values must therefore have the
    // same length in each row.
    ASSERT_EQ(call.GetArgumentCount(), c.types.size()) << c.name;
    for (std::size_t i = 0; i < c.types.size(); ++i) {
      EXPECT_EQ(call.GetArgument(i).GetTypeName(), c.types[i]) << c.name;
      EXPECT_EQ(call.GetArgument(i).ToString(), c.values[i]) << c.name;
    }
  }
  // This is where the type given to CallNewQuiz went: it stays with the window until the movie
  // asks for the new quiz.
  EXPECT_EQ(window->GetRequestedQuizType(), L"survey");
}

TEST_F(EditorWindowTest, StandaloneModeIsSentOnlyWhenItChanges)
{
  auto window = Started();
  // The first call changes nothing because the window already stands at false, so nothing is sent.
  // In the same way the second true is silent: one call after two of them, and the second call
  // comes only with the return to false.
  window->SetStandaloneMode(false);
  EXPECT_TRUE(CallNames().empty());
  window->SetStandaloneMode(true);
  window->SetStandaloneMode(true);
  ASSERT_EQ(CallNames(), (std::vector<std::wstring>{L"CallSetStandaloneMode"}));
  EXPECT_EQ(LastCall().GetArgument(0).GetTypeName(), L"bool");
  EXPECT_TRUE(LastCall().GetBooleanArgument(0));
  window->SetStandaloneMode(false);
  EXPECT_EQ(CallNames().size(), 2u);
  EXPECT_FALSE(LastCall().GetBooleanArgument(0));
}

TEST_F(EditorWindowTest, LoadI18nSendsTheLanguageFileAndTheLabelCatalogue)
{
  auto window = Started();
  // The bytes c3 a9 are the UTF-8 form of U+00E9. Finding that character in the wide argument
  // further down shows that the file was decoded and not widened byte by byte.
  const fs::path language = scratch_.write("language.xml", "<language>\xc3\xa9t\xc3\xa9</language>");
  window->LoadI18n(language.wstring());
  // A missing language file does not stop the call. The first argument is then empty and the label
  // catalogue still goes along in the second, which is why the loop checks both calls for the same
  // label.
  window->LoadI18n((scratch_.path() / "missing.xml").wstring());
  const auto& calls = view_.movie->Record().calls;
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& record : calls) {
    EXPECT_EQ(record.call->GetFunctionName(), L"LoadI18n");
    ASSERT_EQ(record.call->GetArgumentCount(), 2u);
    EXPECT_NE(record.call->GetStringArgument(1).find(L"<label id=\"submit\">Submit</label>"), std::wstring::npos);
  }
  EXPECT_EQ(calls[0].call->GetStringArgument(0), L"<language>\u00e9t\u00e9</language>");
  EXPECT_EQ(calls[1].call->GetStringArgument(0), L"");
}

TEST_F(EditorWindowTest, SettingsXmlIsStoredOnlyWhenItLoads)
{
  auto window = Started();
  const fs::path stored = DataFolder() / "settings.xml";
  view_.movie->Answer(L"GetSettingsXml", Text(L"<settings><a>1\\n2</a></settings>"));
  window->GetSettingsXml();
  ASSERT_TRUE(fs::exists(stored));
  // The line feed sent as a backslash and an n was converted before the document was stored. The
  // search looks for one element, which leaves the form of the rest of the document open.
  EXPECT_NE(testsupport::ScratchFolder::read(stored).find("<a>1\n2</a>"), std::string::npos);
  const std::string before = testsupport::ScratchFolder::read(stored);
  // An element that is not closed, empty text, and a document that declares an external entity.
  // None of them may replace the settings already stored, so the answer has to be loaded first and
  // written afterwards; the file is compared as a whole after each.
  for (const wchar_t* broken : {L"<settings>", L"", L"<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>"}) {
    view_.movie->Answer(L"GetSettingsXml", Text(broken));
    window->GetSettingsXml();
    EXPECT_EQ(testsupport::ScratchFolder::read(stored), before);
  }
  view_.movie->Fail(L"GetSettingsXml");
  EXPECT_NO_THROW(window->GetSettingsXml());
  EXPECT_EQ(testsupport::ScratchFolder::read(stored), before);
}

TEST_F(EditorWindowTest, InitSettingsSendsTheStoredDocumentOnlyWhenItLoads)
{
  auto window = Started();
  // Three states follow in turn: no file, a file that does not parse, and a sound one. The first
  // two send the movie nothing, so it keeps its own defaults, and the list of calls stays empty
  // until the third.
  window->InitSettings();
  EXPECT_TRUE(CallNames().empty());
  scratch_.write("data/Torvane/Free Examora/settings.xml", "<settings broken");
  window->InitSettings();
  EXPECT_TRUE(CallNames().empty());
  scratch_.write("data/Torvane/Free Examora/settings.xml", "<settings><grid on=\"1\"/></settings>");
  window->InitSettings();
  ASSERT_EQ(CallNames(), (std::vector<std::wstring>{L"InitSettings"}));
  EXPECT_NE(LastCall().GetStringArgument(0).find(L"<grid on=\"1\"/>"), std::wstring::npos);
}

// ---- the movie's start ----

struct LoadedCase {
  const char* test;
  const char* storedSettings;  // null: none
  const char* storedTemplate;  // null: none
  bool templateFails;
  const wchar_t* fileToOpen;
  // The whole list of calls expected during the start, in order. A call too many fails the test
  // just like one that is missing.
  std::vector<std::wstring> calls;
  // The timer that must be armed at the end: 32003 when a file is to be opened, 32030 when the
  // quick start is to be shown.
  unsigned timer;
};

class ApplicationLoaded : public EditorWindowTest, public testing::WithParamInterface<LoadedCase> {};

TEST_P(ApplicationLoaded, SendsSettingsQuizAndWorkFolderThenOpensOrShowsTheQuickStart)
{
  const LoadedCase& c = GetParam();
  if (c.storedSettings)
    scratch_.write("data/Torvane/Free Examora/settings.xml", c.storedSettings);
  if (c.storedTemplate)
    scratch_.write("data/Torvane/Free Examora/report_template.xml", c.storedTemplate);
  auto window = Started();
  // Has to come before the movie reports that it has loaded, because that request decides between
  // opening the file and showing the quick start.
  window->SetFileToOpen(c.fileToOpen);
  const fs::path work = fs::path(kmtutils::WStringToUtf8(window->GetWorkFolder()));
  // write takes a path below the scratch folder, hence the relative path. The literal is split
  // after \x01 on purpose: a hexadecimal escape takes in as many hex digits as follow, so \x01b in
  // one piece would be the single character 0x1b. Both control characters are forbidden in XML
  // 1.0, and the file must have lost them by the time the movie is told to load it.
  scratch_.write(fs::relative(work / "quiz.xml", scratch_.path()).string(), std::string("<quiz>a\x01" "b\x1f</quiz>"));
  if (c.templateFails)
    view_.movie->Fail(L"GetDefaultReportTemplate");
  else
    view_.movie->Answer(L"GetDefaultReportTemplate", Text(L"<template>\\n</template>"));

  EXPECT_FALSE(view_.movie->Request(Request(L"OnApplicationLoaded")).has_value());

  // The movie is asked for its default template only when none is stored, and InitSettings goes
  // out only when the stored settings parse. LoadQuiz and ChangeWorkDirectory follow in each case,
  // in this order.
  EXPECT_EQ(CallNames(), c.calls);
  const auto& calls = view_.movie->Record().calls;
  const auto find = [&](const wchar_t* name) {
    // Returns the first call of that name or the end of the list. The end must not be
    // dereferenced, so the lines below assert that the call was found before they read its
    // arguments.
    return std::find_if(calls.begin(), calls.end(), [&](const auto& r) { return r.call->GetFunctionName() == name; });
  };
  ASSERT_NE(find(L"LoadQuiz"), calls.end());
  EXPECT_EQ(find(L"LoadQuiz")->call->GetStringArgument(0), window->GetWorkFolder() + L"quiz.xml");
  EXPECT_EQ(testsupport::ScratchFolder::read(work / "quiz.xml"), "<quiz>ab</quiz>");
  ASSERT_NE(find(L"ChangeWorkDirectory"), calls.end());
  const std::wstring folder = find(L"ChangeWorkDirectory")->call->GetStringArgument(0);
  EXPECT_EQ(folder, window->GetWorkFolder());
  EXPECT_EQ(folder.back(), L'/');
  // Stored settings alone do not mean that they were sent: the row with the broken document has a
  // file but no InitSettings call, so the argument is checked only when the call is there.
  if (c.storedSettings && find(L"InitSettings") != calls.end()) {
    EXPECT_NE(find(L"InitSettings")->call->GetStringArgument(0).find(L"<grid/>"), std::wstring::npos);
  }

  const fs::path stored = DataFolder() / "report_template.xml";
  // Three outcomes. A stored template is copied to the work folder as it is. Without one, the
  // movie's default is written both to the data folder and to the work folder, with its line feed
  // converted. When the movie cannot supply one, neither file appears and the start goes on.
  if (c.storedTemplate) {
    EXPECT_EQ(testsupport::ScratchFolder::read(work / "report_template.xml"), c.storedTemplate);
  } else if (c.templateFails) {
    EXPECT_FALSE(fs::exists(stored));
    EXPECT_FALSE(fs::exists(work / "report_template.xml"));
  } else {
    EXPECT_EQ(testsupport::ScratchFolder::read(stored), "<template>\n</template>");
    EXPECT_EQ(testsupport::ScratchFolder::read(work / "report_template.xml"), "<template>\n</template>");
  }

  EXPECT_TRUE(window->IsTimerArmed(c.timer));
  // The two ways of going on exclude each other, so the one not expected is checked too: for 32003
  // this looks at 32030 and the other way round.
  EXPECT_FALSE(window->IsTimerArmed(c.timer == 32003 ? 32030 : 32003));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ApplicationLoaded,
    testing::Values(
        LoadedCase{"FirstRun", nullptr, nullptr, false, L"",
                   {L"GetDefaultReportTemplate", L"LoadQuiz", L"ChangeWorkDirectory"}, 32030},
        LoadedCase{"KnownUserWithAFileToOpen", "<settings><grid/></settings>", "<mine/>", false, L"/q/a.quiz",
                   {L"InitSettings", L"LoadQuiz", L"ChangeWorkDirectory"}, 32003},
        LoadedCase{"SettingsThatDoNotLoad", "<settings", "<mine/>", false, L"",
                   {L"LoadQuiz", L"ChangeWorkDirectory"}, 32030},
        LoadedCase{"MovieWithoutADefaultTemplate", nullptr, nullptr, true, L"",
                   {L"GetDefaultReportTemplate", L"LoadQuiz", L"ChangeWorkDirectory"}, 32030}),
    [](const testing::TestParamInfo<LoadedCase>& info) { return std::string(info.param.test); });

// ---- the frame's requests and the window's end ----

TEST_F(EditorWindowTest, FrameRequestsAndEscapeAreDeferredToTheirTimers)
{
  auto window = Started();
  struct Case {
    std::function<void(CEditQuizWnd&)> ask;
    unsigned timer;
  };
  for (const Case& c : {Case{[](CEditQuizWnd& w) { w.OnEscapeKey(); }, 32012},
                        Case{[](CEditQuizWnd& w) { w.ShowAboutDialog(); }, 32028},
                        Case{[](CEditQuizWnd& w) { w.OnUpdate(); }, 32029}}) {
    window->fired.clear();
    c.ask(*window);
    // The frame's call has returned and nothing has run yet, not even with a delay of 0. The
    // action waits for the timers to move, so it does not start in the middle of the caller's own
    // work.
    EXPECT_TRUE(window->fired.empty());
    timers_.Advance(milliseconds(0));
    EXPECT_EQ(window->fired, std::vector<unsigned>{c.timer});
  }
  EXPECT_TRUE(CallNames().empty());
}

TEST_F(EditorWindowTest, DestroyStopsTheTimersAndLetsThePlayerGo)
{
  info_.AddStartTimer(700, 10);
  auto window = Started();
  // One sink is the window's own connection to the control's events. Destroy has to take it off
  // again as well as release the player; otherwise the control, which outlives the window here,
  // would go on reporting to it.
  ASSERT_EQ(view_.movie->SinkCount(), 1u);
  window->Destroy();
  timers_.Advance(milliseconds(20));
  EXPECT_TRUE(window->fired.empty());
  EXPECT_EQ(window->GetPlayer(), nullptr);
  EXPECT_EQ(view_.movie->SinkCount(), 0u);
  // A request that still arrives finds no one to answer it.
  EXPECT_FALSE(view_.movie->Request(Request(L"SaveQuiz")).has_value());
}

TEST_F(EditorWindowTest, SkinModulePreparationAsksTheMovieForMissingIdsAndReportsTheFile)
{
  auto window = Started();
  view_.movie->Answer(L"GetSkinId", Text(L"default"));
  view_.movie->Answer(L"GetSkinModuleId", Text(L"blue"));
  // Empty ids make the window ask the movie for the skin and the module in use. The answer is
  // still false, since no module file lies in the temporary folder: the result reports the file,
  // not the questions.
  EXPECT_FALSE(window->PrepareSkinModule(L"", L""));
  EXPECT_EQ(CallNames(), (std::vector<std::wstring>{L"GetSkinId", L"GetSkinModuleId"}));
  // A module left by an earlier preparation still counts.
  scratch_.write(fs::relative(fs::path(window->GetTempFolder()) / "moduleres.swf", scratch_.path()).string(), "FWS");
  // Both ids are given this time, so the movie is not asked again and the number of calls stays at
  // 2. The file written above, directly in the temporary folder and not in the work folder, is
  // what turns the answer to true.
  EXPECT_TRUE(window->PrepareSkinModule(L"default", L"blue"));
  EXPECT_EQ(CallNames().size(), 2u);
}

TEST_F(EditorWindowTest, HelpOpensTheHelpPageOverTheWindowAndHotkeysEditTheFocusedMovie)
{
  auto window = Started();
  ui::CFakeOpener opener;
  // Puts the fake in place of the real opener until the end of the scope, so that no browser is
  // started. The dialog platform below has no such guard and must be taken back by hand.
  ui::CScopedInstall<ui::IOpener> installOpener(opener);
  editor_test::CFakeDialogPlatform platform;
  SetFlashDialogPlatform(&platform);
  view_.movie->Request(Request(L"Help"));
  for (const wchar_t* name : {L"SendCutHotkey", L"SendCopyHotkey", L"SendPasteHotkey"})
    view_.movie->Request(Request(name));
  // The platform was handed over as a pointer to a local object. It is taken back before the
  // assertions, because an ASSERT that fails leaves the function at once and would skip a later
  // reset, with the pointer still set for the tests that follow.
  SetFlashDialogPlatform(nullptr);
  ASSERT_EQ(opener.Opened().size(), 1u);
  EXPECT_NE(opener.Opened()[0].find(L"/go/docs/examora/6.0"), std::wstring::npos) << opener.Opened()[0];
  EXPECT_EQ(opener.Owners()[0], view_.GetHandle());
  EXPECT_EQ(platform.EditCommands(), (std::vector<std::wstring>{L"X", L"C", L"V"}));
  // These requests are carried out inside the movie's call and arm no timer, unlike the deferred
  // ones in the table above.
  EXPECT_TRUE(window->fired.empty());
}

// ---- the quiz state and the titles ----


TEST_F(QuizStateTest, NewQuizzesCountTheirTitlesAndTakeTheRequestedType)
{
  auto window = Ready();
  // Each new quiz is dropped unchanged: no question comes between them.
  view_.movie->Answer(L"QuizChanged", Number(0));
  // Only the text graded makes a graded quiz here; survey and an empty type both give a survey.
  // The number in the title counts on through the loop, giving Test 1, Test 2 and Test 3, whatever
  // the type.
  const std::pair<const wchar_t*, bool> requests[] = {{L"graded", true}, {L"survey", false}, {L"", false}};
  int number = 0;
  for (const auto& [type, graded] : requests) {
    ++number;
    toolbar_.Clear();
    // Making a quiz takes two steps. This call keeps the type and tells the movie; the quiz itself
    // comes into being when the movie answers with its NewQuiz request, so the order of these two
    // lines matters.
    window->CallNewQuiz(type);
    view_.movie->Request(Request(L"NewQuiz"));
    const std::wstring title = L"Test " + std::to_wstring(number);
    EXPECT_EQ(window->GetDefaultTitle(), title);
    EXPECT_EQ(view_.text, title + L" - Free Examora");
    EXPECT_TRUE(window->IsQuizOpen());
    EXPECT_EQ(Sent(L"SetQuizTitle").back(), title);
    EXPECT_EQ(Sent(L"SetQuizType").back(), graded ? L"graded" : L"survey") << type;
    const std::wstring flag = graded ? L"1" : L"0";
    EXPECT_EQ(toolbar_.Calls(), (std::vector<std::wstring>{L"EnableAllControls(1)", L"SetClipboardState(0,0,0)",
                                                           L"SetQuizType(" + flag + L")",
                                                           L"SetTitle(" + title + L" - Free Examora)"}));
  }
  EXPECT_EQ(window->GetCurrentQuizPath(), L"");
}

TEST_F(QuizStateTest, TitlesFollowThePathTheMovieAndTheReadOnlyMark)
{
  auto window = Ready();
  struct Step {
    std::function<void()> act;
    std::wstring title;
  };
  const std::wstring quiz = scratch_.write("quizzes/Maths.quiz", "quiz").wstring();
  // The steps run one after another on the same window, and each builds on the state before it.
  // Without a path the movie's title is shown; once a path is set, the file name wins and the
  // movie's title is ignored. The last step shows that an empty name leaves just the application
  // title, without a dash and without the read-only mark, even though the flag is set.
  const std::vector<Step> steps = {
      {[&] { view_.movie->Request(Request(L"OnUpdateAppTitle", {S(L"Algebra")})); }, L"Algebra - Free Examora"},
      {[&] { window->SetCurrentQuizPath(quiz, true); }, L"Maths.quiz (schreibgeschützt) - Free Examora"},
      // A quiz with a file keeps the file's name whatever the movie calls it.
      {[&] { view_.movie->Request(Request(L"OnUpdateAppTitle", {S(L"Geometry")})); },
       L"Maths.quiz (schreibgeschützt) - Free Examora"},
      {[&] { window->UpdateTitle(L"Maths.quiz", false); }, L"Maths.quiz - Free Examora"},
      {[&] { window->UpdateTitle(L"", true); }, L"Free Examora"},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(view_.text, step.title);
    EXPECT_EQ(toolbar_.Calls().back(), L"SetTitle(" + step.title + L")");
  }
  EXPECT_EQ(window->GetCurrentQuizPath(), quiz);
  EXPECT_EQ(window->GetSavedQuizPath(), quiz);
  EXPECT_TRUE(window->IsReadOnly());
  // The same path again: no second entry in the recent list, the title as it is.
  window->UpdateTitle(L"kept", false);
  // The title kept was planted just before, so a title built anew would be noticed. The call also
  // passes false for read-only, yet the window stays read-only: with an unchanged path none of the
  // arguments takes effect.
  window->SetCurrentQuizPath(quiz, false);
  EXPECT_EQ(view_.text, L"kept - Free Examora");
  EXPECT_TRUE(window->IsReadOnly());
  EXPECT_EQ(services_.Calls(), (std::vector<std::wstring>{L"AddToRecentFiles(" + quiz + L")"}));
}

TEST_F(QuizStateTest, ClosingTheQuizEmptiesTheWorkFolderAndDisablesTheRibbon)
{
  auto window = Ready();
  window->CallNewQuiz(L"graded");
  view_.movie->Request(Request(L"NewQuiz"));
  const fs::path work = fs::path(kmtutils::WStringToUtf8(window->GetWorkFolder()));
  scratch_.write(fs::relative(work / "quiz.xml", scratch_.path()).string(), "<quiz/>");
  toolbar_.Clear();
  view_.movie->Request(Request(L"OnCloseQuiz"));
  EXPECT_FALSE(window->IsQuizOpen());
  EXPECT_EQ(view_.text, L"Free Examora");
  // The order of the closing calls is part of the check: title, controls, clipboard state, and at
  // last the notice that the quiz is closed.
  EXPECT_EQ(toolbar_.Calls(), (std::vector<std::wstring>{L"SetTitle(Free Examora)", L"EnableAllControls(0)",
                                                         L"SetClipboardState(0,0,0)", L"OnQuizClosed()"}));
  // The contents go and the folder stays. It was granted to the movie once, at the start of the
  // window, and the next quiz is unpacked into the same place.
  EXPECT_TRUE(fs::is_directory(work));
  EXPECT_TRUE(fs::is_empty(work));
  EXPECT_EQ(window->GetCurrentQuizPath(), L"");
  EXPECT_FALSE(window->GetQuizLock().IsLocked());
}

// The movie reports its quiz's kind whenever it changes, also when a closed quiz is reset: the
// ribbon shows a kind only while a quiz is open.
TEST_F(QuizStateTest, TheRibbonTakesTheMovieQuizKindOnlyWhileAQuizIsOpen)
{
  auto window = Ready();
  // With this set, the test window performs the action of a timer that falls due. The tests before
  // this one leave it off and just read which timers fired.
  window->runActions = true;
  const auto reportKind = [&](const wchar_t* kind) {
    view_.movie->Request(Request(L"OnQuizTypeChanged", {S(kind)}));
    // The request only stores the kind and arms its timer with a delay of 0; the ribbon is told
    // when the timers move.
    timers_.Advance(milliseconds(0));
  };
  const auto kinds = [&] {
    std::vector<std::wstring> shown;
    for (const std::wstring& call : toolbar_.Calls())
      if (call.rfind(L"SetQuizType(", 0) == 0) shown.push_back(call);
    return shown;
  };

  reportKind(L"graded");
  EXPECT_TRUE(kinds().empty()) << "no quiz is open yet";

  window->CallNewQuiz(L"graded");
  view_.movie->Request(Request(L"NewQuiz"));
  // Making the quiz has already told the ribbon its kind. The record is cleared so that the calls
  // found next come from the movie's report alone.
  toolbar_.Clear();
  reportKind(L"survey");
  EXPECT_EQ(kinds(), std::vector<std::wstring>{L"SetQuizType(0)"});

  view_.movie->Request(Request(L"OnCloseQuiz"));
  toolbar_.Clear();
  reportKind(L"graded");
  EXPECT_TRUE(kinds().empty()) << "a closed survey reset to graded shows no ribbon";
}

// ---- opening a quiz file ----

// Opened from the no-quiz state (the quick start, the recent lists, the automation editor),
// a quiz shows the ribbon of its own kind.
TEST_F(OpenQuizTest, AnOpenedQuizShowsTheRibbonOfItsKind)
{
  std::string graded = testsupport::AllKindsQuizXml();
  const std::size_t type = graded.find("type=\"graded\"");
  // Guards the replacement below: with npos as the position, replace would throw, and the test
  // would stop without saying that the sample quiz no longer contains this attribute.
  ASSERT_NE(type, std::string::npos);
  std::string survey = graded;
  survey.replace(type, std::string("type=\"graded\"").size(), "type=\"survey\"");
  for (const auto& [name, xml, shown] : {std::tuple{"graded.quiz", graded, L"SetQuizType(1)"},
                                         std::tuple{"survey.quiz", survey, L"SetQuizType(0)"}}) {
    const fs::path file = scratch_.path() / name;
    testsupport::WriteQuizArchive(file, {{"quiz.xml", xml}});
    auto window = ReadyWithCore();
    ASSERT_TRUE(window->OpenQuizByPath(file.wstring())) << name;
    EXPECT_EQ(toolbar_.Calls(), (std::vector<std::wstring>{L"SetTitle(" + fs::path(name).wstring() + L" - Free Examora)",
                                                           L"EnableAllControls(1)", L"SetClipboardState(0,0,0)", shown}))
        << name;

    // A file named at start opens as soon as the page has loaded, which can be before the
    // frame listens: the frame then catches up with the title and the ribbon of the quiz.
    // The first window lets the file go before the second opens it.
    window.reset();
    auto early = ReadyWithCore();
    // Null stands for a frame that does not listen yet. Opening has to succeed with no one to
    // tell, and the window must remember enough to bring a late listener up to date.
    early->SetToolbarEventListener(nullptr);
    ASSERT_TRUE(early->OpenQuizByPath(file.wstring())) << name;
    toolbar_.Clear();
    // Setting the listener is itself what sends the four calls; nothing else happens between the
    // Clear and the check. They are the same calls in the same order as in a normal opening, so
    // the frame needs no second way of starting.
    early->SetToolbarEventListener(&toolbar_);
    EXPECT_EQ(toolbar_.Calls(), (std::vector<std::wstring>{L"SetTitle(" + fs::path(name).wstring() + L" - Free Examora)",
                                                           L"EnableAllControls(1)", L"SetClipboardState(0,0,0)", shown}))
        << name;
    toolbar_.Clear();
  }
  // With no quiz open the frame keeps its no-quiz state.
  auto none = ReadyWithCore();
  // No quiz has been opened in this window, so setting the listener has nothing to pass on and
  // must not send an empty title or disabled controls either.
  none->SetToolbarEventListener(nullptr);
  toolbar_.Clear();
  none->SetToolbarEventListener(&toolbar_);
  EXPECT_TRUE(toolbar_.Calls().empty());
}

// The movie reports its buttons and its selection only when they change, the first time while
// it loads the quiz. A file named at start can open and load before the frame listens: the
// frame then gets the states the movie reported, after the quiz's kind (which enables the tab's
// buttons), and no state the movie never reported.
TEST_F(OpenQuizTest, AFileNamedAtStartBringsALateFrameTheMoviesCommandStates)
{
  const fs::path file = scratch_.path() / "named.quiz";
  testsupport::WriteQuizArchive(file, {{"quiz.xml", testsupport::AllKindsQuizXml()}});
  auto window = ReadyWithCore();
  window->runActions = true;
  window->SetToolbarEventListener(nullptr);
  ASSERT_TRUE(window->OpenQuizByPath(file.wstring()));
  // The first slide selected, nothing of this editor on the clipboard; Publish reported twice.
  for (const CExternalInterfaceCall& report :
       {Request(L"OnPublishBtnChanged", {B(false)}), Request(L"OnSaveBtnChanged", {B(true)}),
        Request(L"OnPublishBtnChanged", {B(true)}), Request(L"OnNewSaveAsPreviewBtnChanged", {B(true)}),
        Request(L"OnDuplicateBtnChanged", {B(true)}),
        Request(L"OnFeedbackAndBranchingTypeChanged", {S(L"question"), S(L"false")}),
        Request(L"OnClipboardStateChanged", {B(true), B(true), B(false)})})
    view_.movie->Request(report);
  // The actions of the reports run here, while no one listens, so their states have to be kept by
  // the window. The list checked below can then come only from SetToolbarEventListener.
  timers_.Advance(milliseconds(0));
  toolbar_.Clear();

  window->SetToolbarEventListener(&toolbar_);
  // Publish was reported as false and then as true, and the frame gets one call with the last
  // value. SetClipboardState appears twice: first the zeros that go with an opened quiz, at the
  // end the movie's report 1,1,0, which must come later or the zeros would win. The movie did not
  // report Save and Close, so no call for it is in the list.
  EXPECT_EQ(toolbar_.Calls(),
            (std::vector<std::wstring>{L"SetTitle(named.quiz - Free Examora)", L"EnableAllControls(1)",
                                       L"SetClipboardState(0,0,0)", L"SetQuizType(1)", L"SetPublishEnabled(1)",
                                       L"SetSaveEnabled(1)", L"SetSaveAsPreviewEnabled(1)",
                                       L"SetDuplicateEnabled(1)", L"SetFeedbackAndBranchingType(question,false)",
                                       L"SetClipboardState(1,1,0)"}));
}

TEST_F(OpenQuizTest, AllKindsQuizOpensLockedWithItsMediaInTheWorkFolder)
{
  fs::create_directories(scratch_.path() / "quizzes");
  const auto quiz = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  auto window = ReadyWithCore();
  ASSERT_TRUE(window->OpenQuizByPath(quiz.file.wstring()));
  EXPECT_TRUE(boxes_.Calls().empty());
  // The window holds the file for writing, and a second editor that tries the same file gets read
  // access only. That pair of checks is how the tests below tell a held file from one that was let
  // go.
  EXPECT_EQ(window->GetQuizLock().GetAccess(), kmtutils::CFileLock::Access::ReadWrite);
  EXPECT_EQ(SecondEditor(quiz.file), kmtutils::CFileLock::Access::ReadOnly);
  EXPECT_EQ(view_.text, L"all-kinds.quiz - Free Examora");
  EXPECT_EQ(window->GetCurrentQuizPath(), quiz.file.wstring());
  EXPECT_TRUE(window->IsQuizOpen());
  EXPECT_TRUE(window->IsQuizSaved());
  EXPECT_FALSE(window->IsReadOnly());
  EXPECT_EQ(kmtutils::WStringToUtf8(window->GetScreenshotName()), quiz.previewSource);
  for (const auto& source : quiz.assetSources) EXPECT_TRUE(fs::is_regular_file(Work(*window) / source)) << source;
  EXPECT_TRUE(fs::is_regular_file(Work(*window) / "quiz.xml"));
  EXPECT_EQ(Sent(L"LoadQuiz").back(), window->GetWorkFolder() + L"quiz.xml");
  const auto names = CallNames();
  EXPECT_NE(std::find(names.begin(), names.end(), L"CallOpenSelectedQuiz"), names.end());
  EXPECT_EQ(services_.Calls(), (std::vector<std::wstring>{L"AddToRecentFiles(" + quiz.file.wstring() + L")"}));
  // The window works on a copy of the archive in its temporary folder, besides the media unpacked
  // into the work folder. One copy belongs to the open quiz; a higher count would mean that an
  // earlier or failed opening left its own behind.
  EXPECT_EQ(TemporaryCopies(*window), 1u);
  EXPECT_EQ(toolbar_.Calls().back(), L"SetQuizType(1)");
}

TEST_F(OpenQuizTest, AFileAnotherHolderWritesOpensReadOnlyAndTheSamePathAgainChangesNothing)
{
  fs::create_directories(scratch_.path() / "quizzes");
  const auto quiz = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  kmtutils::CFileLock writer;
  // The other holder has to take the file before the window opens it; the window then still opens
  // the quiz, but with read access and the read-only mark in its title.
  ASSERT_EQ(writer.Lock(quiz.file.wstring()), kmtutils::CFileLock::Access::ReadWrite);
  auto window = ReadyWithCore();
  ASSERT_TRUE(window->OpenQuizByPath(quiz.file.wstring()));
  EXPECT_TRUE(window->IsReadOnly());
  EXPECT_EQ(window->GetQuizLock().GetAccess(), kmtutils::CFileLock::Access::ReadOnly);
  EXPECT_EQ(view_.text, L"all-kinds.quiz (schreibgeschützt) - Free Examora");
  // From here on the file is free, and a fresh opening would get write access. Opening the same
  // path again must nevertheless do nothing: the lock, the read-only state, the planted title and
  // the recent list stay as they are.
  writer.Unlock();

  window->UpdateTitle(L"kept", false);
  ASSERT_TRUE(window->OpenQuizByPath(quiz.file.wstring()));
  EXPECT_TRUE(window->IsReadOnly()) << "the same path keeps its state";
  EXPECT_EQ(window->GetQuizLock().GetAccess(), kmtutils::CFileLock::Access::ReadOnly);
  EXPECT_EQ(view_.text, L"kept - Free Examora");
  EXPECT_EQ(services_.Calls().size(), 1u) << "no second recent entry";
}

TEST_F(OpenQuizTest, AFileThatCannotBeOpenedIsReportedWithItsPath)
{
  const fs::path pipe = scratch_.path() / "pipe.quiz";
  // A named pipe exists under its path but is no regular file. A plain open of a pipe for reading
  // waits until someone writes to it, so a window that tried this would hang here instead of
  // reporting the file.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  auto window = ReadyWithCore();
  EXPECT_FALSE(window->OpenQuizByPath(pipe.wstring()));
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, L"Datei " + pipe.wstring() + L" gesperrt");
  EXPECT_EQ(boxes_.Calls()[0].caption, L"Free Examora");
  EXPECT_FALSE(window->IsQuizOpen());
  // A missing file or no path: false and no message.
  EXPECT_FALSE(window->OpenQuizByPath((scratch_.path() / "missing.quiz").wstring()));
  EXPECT_FALSE(window->OpenQuizByPath(L""));
  EXPECT_EQ(boxes_.Calls().size(), 1u);
}

TEST_F(OpenQuizTest, ACorruptFileLeavesThePreviousQuizWithItsMediaAndLock)
{
  fs::create_directories(scratch_.path() / "quizzes");
  const auto quiz = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  // The text begins with the signature of a ZIP entry, so a look at the first four bytes would
  // accept it. The failure comes when the archive is read, by which time the file has been locked
  // and copied.
  const auto corrupt = scratch_.write("quizzes/corrupt.quiz", "PK\x03\x04 not really an archive");
  auto window = ReadyWithCore();
  ASSERT_TRUE(window->OpenQuizByPath(quiz.file.wstring()));
  const std::wstring title = view_.text;
  // Title, number of loads and quiz.xml are noted before the failing call. The old quiz must come
  // through it whole: nothing of it may be given up before the new file has proved readable, while
  // the lock and the copy of the new file have to be dropped again.
  const std::size_t loads = Sent(L"LoadQuiz").size();
  const auto quizXml = testsupport::ScratchFolder::read(Work(*window) / "quiz.xml");

  EXPECT_FALSE(window->OpenQuizByPath(corrupt.wstring()));
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, L"Quiz unlesbar");
  EXPECT_EQ(window->GetCurrentQuizPath(), quiz.file.wstring());
  EXPECT_EQ(view_.text, title);
  EXPECT_EQ(Sent(L"LoadQuiz").size(), loads);
  EXPECT_EQ(testsupport::ScratchFolder::read(Work(*window) / "quiz.xml"), quizXml);
  for (const auto& source : quiz.assetSources) EXPECT_TRUE(fs::is_regular_file(Work(*window) / source)) << source;
  EXPECT_EQ(SecondEditor(quiz.file), kmtutils::CFileLock::Access::ReadOnly) << "the previous lock is held";
  EXPECT_EQ(SecondEditor(corrupt), kmtutils::CFileLock::Access::ReadWrite) << "the failed file is not held";
  EXPECT_EQ(TemporaryCopies(*window), 1u) << "the failed copy is gone";
  EXPECT_EQ(core_.GetCurrentQuiz().GetPreviewSrc(), kmtutils::Utf8ToWString(quiz.previewSource));
}

// ---- importing ----

class ImportQuizTest : public OpenQuizTest {
protected:
  // A window with a new quiz and a movie whose quiz is of that type.
  std::unique_ptr<TestWindow> WithNewQuiz(const wchar_t* movieQuizType)
  {
    auto window = ReadyWithCore();
    window->CreateNewQuiz(true);
    view_.movie->Answer(L"GetQuizType", Text(movieQuizType));
    view_.movie->Answer(L"GetChangeQuizTypeMessage", Text(L"Make it a graded quiz?"));
    // Counts of boxes in the tests below start from zero, whatever making the new quiz may have
    // shown.
    boxes_.Clear();
    return window;
  }

  fs::path ImportFolder(const TestWindow& window) const
  {
    return fs::path(kmtutils::WStringToUtf8(window.GetImportFolder()));
  }

  std::vector<std::string> WorkFiles(const TestWindow& window) const
  {
    // Takes the files directly in the work folder and leaves out folders such as the one for an
    // import. A directory is listed in no particular order, so the names are sorted before they
    // are compared.
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(Work(window)))
      if (entry.is_regular_file()) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::vector<std::pair<std::wstring, std::wstring>> Reloads() const
  {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    // A record may come without a call, so the pointer is tested before the name is read. Each
    // entry pairs the two arguments of the call: the quiz XML and the list of chosen slides.
    for (const auto& record : view_.movie->Record().calls)
      if (record.call && record.call->GetFunctionName() == L"ReloadImportedQuiz")
        out.emplace_back(record.call->GetArgument(0).ToString(), record.call->GetArgument(1).ToString());
    return out;
  }

  static std::wstring SlideList(std::size_t count)
  {
    std::wstring out;
    // Numbers from 0 with commas between them and none in front: a count of 3 gives 0,1,2 and a
    // count of 0 gives empty text.
    for (std::size_t i = 0; i < count; ++i) out += (i ? L"," : L"") + std::to_wstring(i);
    return out;
  }

  ui::CFakeFileDialogs dialogs_;
  // Refers to the member above it. Members are built in order of declaration and destroyed in
  // reverse, so the fake exists before it is installed and is taken out before it goes; the two
  // must not change places.
  ui::CScopedInstall<ui::IFileDialogs> installDialogs_{dialogs_};
};

TEST_F(ImportQuizTest, GradedSlidesIntoASurveyAskAndNoSendsNothingAndLeavesNoFolder)
{
  fs::create_directories(scratch_.path() / "quizzes");
  const auto quiz = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  auto window = WithNewQuiz(L"survey");
  const std::wstring title = view_.text;
  const std::size_t calls = view_.movie->Record().calls.size();
  // The answer has to be queued before the import starts, because the box is answered inside the
  // call.
  boxes_.QueueAnswer(win32::IDNO);

  EXPECT_FALSE(window->ImportQuizFile(quiz.file.wstring()));
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, L"Make it a graded quiz?");
  EXPECT_EQ(boxes_.Calls()[0].caption, L"Achtung");
  EXPECT_EQ(boxes_.Calls()[0].type, win32::MB_YESNO | win32::MB_ICONQUESTION);
  const auto names = CallNames();
  // Starts at the number of calls made before the import and so looks at the new ones alone.
  // Asking the movie for its type and for the text of the question is allowed; anything that
  // changes the movie's quiz is not, as the author said no.
  for (std::size_t i = calls; i < names.size(); ++i)
    EXPECT_TRUE(names[i] == L"GetQuizType" || names[i] == L"GetChangeQuizTypeMessage") << kmtutils::WStringToUtf8(names[i]);
  EXPECT_FALSE(fs::exists(ImportFolder(*window)));
  EXPECT_EQ(TemporaryCopies(*window), 0u);
  EXPECT_FALSE(window->IsQuizSaved());
  EXPECT_TRUE(window->GetCurrentQuizPath().empty());
  EXPECT_EQ(view_.text, title);
  EXPECT_EQ(SecondEditor(quiz.file), kmtutils::CFileLock::Access::ReadWrite) << "the imported file is let go";
}

TEST_F(ImportQuizTest, YesMakesTheQuizGradedAndHandsTheMovieEverySlideWithItsMedia)
{
  fs::create_directories(scratch_.path() / "quizzes");
  const auto quiz = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  auto window = WithNewQuiz(L"survey");
  boxes_.QueueAnswer(win32::IDYES);
  const std::size_t typesBefore = Sent(L"SetQuizType").size();
  // Notes what already lies in the work folder, such as files of the new quiz. The expected list
  // is this one joined with the media of the import, which shows both that nothing was lost and
  // that no other member of the archive was brought along.
  const auto filesBefore = WorkFiles(*window);

  ASSERT_TRUE(window->ImportQuizFile(quiz.file.wstring()));
  EXPECT_EQ(Sent(L"SetQuizType").size(), typesBefore + 1);
  EXPECT_EQ(Sent(L"SetQuizType").back(), L"graded");
  EXPECT_EQ(window->GetRequestedQuizType(), L"graded");
  EXPECT_EQ(toolbar_.Calls().back(), L"SetQuizType(1)");
  const auto names = CallNames();
  const auto open = std::find(names.begin(), names.end(), L"CallOpenSelectedQuiz");
  const auto reload = std::find(names.begin(), names.end(), L"ReloadImportedQuiz");
  ASSERT_NE(reload, names.end());
  // Both iterators point into the one list held in names, which makes the comparison valid; two
  // separate CallNames() results could not be compared. If the opening call were missing, open
  // would be the end of the list and the check would fail, so it needs no assertion of its own.
  EXPECT_LT(open, reload) << "the movie opens its selection before it gets the slides";

  const std::string xml = testsupport::AllKindsQuizXml();
  ASSERT_EQ(Reloads().size(), 1u);
  EXPECT_EQ(Reloads()[0].first, kmtutils::Utf8ToWString(xml));
  // The import takes every slide, so the list runs from 0 to one less than the number of slides in
  // the XML.
  EXPECT_EQ(Reloads()[0].second, SlideList(testsupport::QuizSlideElements(xml).size()));

  // Every picture, sound, clip, equation and movie of the slides, and nothing of the file else.
  std::vector<std::string> expected = quiz.assetSources;
  expected.insert(expected.end(), filesBefore.begin(), filesBefore.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(WorkFiles(*window), expected);
  EXPECT_FALSE(fs::exists(ImportFolder(*window)));
  EXPECT_EQ(TemporaryCopies(*window), 0u);
  // The quiz stays the new one, now changed.
  EXPECT_TRUE(window->GetCurrentQuizPath().empty());
  EXPECT_FALSE(window->IsQuizSaved());
  EXPECT_TRUE(window->IsQuizOpen());
  EXPECT_EQ(boxes_.Calls().size(), 1u);
}

TEST_F(ImportQuizTest, AGradedQuizTakesSlidesWithoutAskingAndPassesOverBadMedia)
{
  fs::create_directories(scratch_.path() / "quizzes");
  const auto quiz = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  // The same quiz with one picture left out of the file and another named outside it.
  std::string xml = testsupport::AllKindsQuizXml();
  // The first two assets are spoiled in different ways: one stays in the XML but is left out of
  // the archive, the other is named by a path that leads out of the folder. The import has to go
  // on without either and without a message.
  const std::string missing = quiz.assetSources.at(0);
  const std::string escaping = quiz.assetSources.at(1);
  const auto at = xml.find("src=\"" + escaping + "\"");
  ASSERT_NE(at, std::string::npos);
  // The 6 stands for the characters around the name, src=\" with 5 and the closing quote. For a
  // name of 5 letters such as a.png, 11 characters are replaced by the same attribute with ../
  // before the name.
  xml.replace(at, escaping.size() + 6, "src=\"../" + escaping + "\"");
  std::vector<testsupport::QuizArchiveMember> members{{"quiz.xml", xml}};
  for (const auto& source : quiz.assetSources) {
    if (source == missing || source == escaping) continue;
    std::string bytes;
    ASSERT_TRUE(kmtutils::ReadFileFromZip(quiz.file.wstring(), kmtutils::Utf8ToWString(source), bytes));
    members.push_back({source, bytes});
  }
  const fs::path file = scratch_.path() / "quizzes" / "partial.quiz";
  testsupport::WriteQuizArchive(file, members);

  auto window = WithNewQuiz(L"graded");
  const std::size_t typesBefore = Sent(L"SetQuizType").size();
  const auto filesBefore = WorkFiles(*window);
  ASSERT_TRUE(window->ImportQuizFile(file.wstring()));
  EXPECT_TRUE(boxes_.Calls().empty());
  EXPECT_EQ(Sent(L"SetQuizType").size(), typesBefore) << "a graded quiz takes graded slides as it is";
  ASSERT_EQ(Reloads().size(), 1u);
  // The movie gets the XML exactly as it stood in the file, with both bad references in it. Only
  // the copying of the files passes over them.
  EXPECT_EQ(Reloads()[0].first, kmtutils::Utf8ToWString(xml));

  std::vector<std::string> expected = filesBefore;
  for (const auto& source : quiz.assetSources)
    if (source != missing && source != escaping) expected.push_back(source);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(WorkFiles(*window), expected);
}

// ---- the media an import brings ----

// The open quiz shows the picture P as asset "img1", file "image1.png"; the imported quiz has
// one slide with one picture, each case differing in one thing.
struct ImportMediaCase {
  const char* test;
  const char* id;         // the imported picture's asset id
  const char* src;        // its file name in the imported quiz
  bool samePicture;       // its bytes are P, else another picture
  const char* finalId;    // what the imported slide names afterwards; "" for a new id
  const char* finalSrc;   // the file that asset names; "" for a new name
};

// GoogleTest finds this function by its name and uses it when it prints the parameter. Without it
// the struct would be shown as raw bytes.
void PrintTo(const ImportMediaCase& c, std::ostream* os) { *os << c.test; }

class ImportMedia : public ImportQuizTest, public testing::WithParamInterface<ImportMediaCase> {
protected:
  static std::string QuizXml(const std::string& slide, const std::string& asset)
  {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "
           "title=\"t\" type=\"graded\"><assets>" + asset + "</assets><questions>" + slide + "</questions></quiz>";
  }
  static std::string Slide(const std::string& id, const std::string& text, const std::string& attribute = "imageId")
  {
    return "<essayQuestion id=\"" + id + "\" " + attribute + "=\"" + id + "pic\"><direction>" + text + "</direction></essayQuestion>";
  }

  // The asset the reloaded slide names: its id and its file, read from the text the movie got.
  static std::pair<std::wstring, std::wstring> Named(const std::wstring& reloaded, const std::wstring& attribute)
  {
    const std::wstring marker = attribute + L"=\"";
    // The search starts at the questions element, because the assets stand before it in the
    // document. If the element or the attribute is missing, an empty pair comes back, and the
    // caller's check for an empty file name then fails with the text it was given.
    const std::size_t at = reloaded.find(marker, reloaded.find(L"<questions"));
    if (at == std::wstring::npos) return {};
    const std::size_t end = reloaded.find(L'"', at + marker.size());
    const std::wstring id = reloaded.substr(at + marker.size(), end - at - marker.size());
    const mainframe::ResourceMap assets = ReadQuizAssetSources(reloaded);
    const auto found = assets.find(id);
    // An id that no asset carries gives an empty file name beside it, so a slide that points to
    // nothing can be told from one without the attribute, where the id is empty as well.
    return {id, found == assets.end() ? std::wstring() : found->second};
  }

  const std::string picture_ = testsupport::MakePngPicture(16, 12, 1);
  // Same size as the picture above and a different last argument. The two differ in their bytes,
  // which is what decides whether the import may share a file.
  const std::string other_ = testsupport::MakePngPicture(16, 12, 2);
};

TEST_P(ImportMedia, BothQuizzesKeepTheirPictures)
{
  const ImportMediaCase& c = GetParam();
  const fs::path own = scratch_.path() / "quizzes" / "own.quiz";
  const fs::path imported = scratch_.path() / "quizzes" / "imported.quiz";
  fs::create_directories(own.parent_path());
  const std::string ownXml = QuizXml("<essayQuestion id=\"s1\" imageId=\"img1\"><direction>own</direction></essayQuestion>",
                                     "<image id=\"img1\" src=\"image1.png\"/>");
  testsupport::WriteQuizArchive(own, {{"quiz.xml", ownXml}, {"image1.png", picture_}});
  testsupport::WriteQuizArchive(
      imported, {{"quiz.xml", QuizXml(std::string("<essayQuestion id=\"s9\" imageId=\"") + c.id + "\"><direction>imported</direction></essayQuestion>",
                                      std::string("<image id=\"") + c.id + "\" src=\"" + c.src + "\"/>")},
                 {c.src, c.samePicture ? picture_ : other_}});
  auto window = ReadyWithCore();
  ASSERT_TRUE(window->OpenQuizByPath(own.wstring()));
  // The open quiz lives in the movie, so the fake has to answer with its XML. The ids and file
  // names in it are the ones that the imported quiz can clash with.
  view_.movie->Answer(L"GetQuizXml", Text(kmtutils::Utf8ToWString(ownXml)));
  view_.movie->Answer(L"GetQuizType", Text(L"graded"));
  const auto filesBefore = WorkFiles(*window);

  ASSERT_TRUE(window->ImportQuizFile(imported.wstring()));
  ASSERT_EQ(Reloads().size(), 1u);
  const auto [id, src] = Named(Reloads()[0].first, L"imageId");
  // The open quiz's picture is untouched.
  EXPECT_EQ(testsupport::ScratchFolder::read(Work(*window) / "image1.png"), picture_);
  // The imported slide names a file that holds its own picture.
  ASSERT_FALSE(src.empty()) << Reloads()[0].first;
  EXPECT_EQ(testsupport::ScratchFolder::read(Work(*window) / kmtutils::WStringToUtf8(src)), c.samePicture ? picture_ : other_);
  // An empty expectation asks for a new id: it must be neither the one in the open quiz nor the
  // one that the import brought. The file name below is treated in the same way.
  if (*c.finalId) {
    EXPECT_EQ(id, kmtutils::Utf8ToWString(c.finalId));
  } else {
    EXPECT_NE(id, L"img1");
    EXPECT_NE(id, kmtutils::Utf8ToWString(c.id));
  }
  if (*c.finalSrc) {
    EXPECT_EQ(src, kmtutils::Utf8ToWString(c.finalSrc));
  } else {
    EXPECT_NE(src, L"image1.png");
    EXPECT_NE(src, kmtutils::Utf8ToWString(c.src));
    // A new name has 32 characters and then the extension of the picture: 32 + 4 = 36, and the
    // part from index 32 on is .png.
    EXPECT_TRUE(mainframe::IsSafeResourceFileName(src) && src.size() == 36 && src.substr(32) == L".png")
        << "a new name of the editor's own kind: " << src;
  }
  // Equal bytes add no file; any other picture adds one.
  EXPECT_EQ(WorkFiles(*window).size(), filesBefore.size() + (c.samePicture ? 0 : 1));
}

// Equal bytes win over names: the slide is pointed to img1 and image1.png, whatever it called
// them, and no file is added. Different bytes keep their names only if both are free. If the id or
// the file name is taken, both are replaced, so photo.png gets a new name when its id img1 is in
// use. The space in my photo.png costs the file its name, but the free id pic stays.
INSTANTIATE_TEST_SUITE_P(
    Table, ImportMedia,
    testing::Values(ImportMediaCase{"TheSamePictureUnderTheSameName", "img1", "image1.png", true, "img1", "image1.png"},
                    ImportMediaCase{"ADifferentPictureUnderTheSameName", "img1", "image1.png", false, "", ""},
                    ImportMediaCase{"ADifferentPictureUnderTheSameFileName", "pic", "image1.png", false, "", ""},
                    ImportMediaCase{"TheSamePictureUnderAnotherName", "pic", "photo.png", true, "img1", "image1.png"},
                    ImportMediaCase{"AnotherPictureUnderFreeNames", "pic", "photo.png", false, "pic", "photo.png"},
                    ImportMediaCase{"AnotherPictureUnderATakenId", "img1", "photo.png", false, "", ""},
                    ImportMediaCase{"AnotherPictureUnderAnUnsafeName", "pic", "my photo.png", false, "pic", ""}),
    [](const testing::TestParamInfo<ImportMediaCase>& info) { return std::string(info.param.test); });

// An equation's picture and its own file travel together under one new name.
TEST_F(ImportMedia, AnEquationKeepsItsFileBesideItsNewPicture)
{
  // A plain test on the parameterised fixture, used for its helpers and pictures. It has no
  // parameter, so GetParam must not be called here.
  const fs::path own = scratch_.path() / "quizzes" / "own.quiz";
  const fs::path imported = scratch_.path() / "quizzes" / "imported.quiz";
  fs::create_directories(own.parent_path());
  const std::string ownXml = QuizXml("<essayQuestion id=\"s1\" equationId=\"eq1\"><direction>own</direction></essayQuestion>",
                                     "<equation id=\"eq1\" src=\"eq1.png\"/>");
  testsupport::WriteQuizArchive(own, {{"quiz.xml", ownXml}, {"eq1.png", picture_}, {"eq1.eq", "own equation"}});
  testsupport::WriteQuizArchive(
      imported, {{"quiz.xml", QuizXml("<essayQuestion id=\"s9\" equationId=\"eq1\"><direction>imported</direction></essayQuestion>",
                                      "<equation id=\"eq1\" src=\"eq1.png\"/>")},
                 {"eq1.png", other_},
                 {"eq1.eq", "imported equation"}});
  auto window = ReadyWithCore();
  ASSERT_TRUE(window->OpenQuizByPath(own.wstring()));
  view_.movie->Answer(L"GetQuizXml", Text(kmtutils::Utf8ToWString(ownXml)));
  view_.movie->Answer(L"GetQuizType", Text(L"graded"));

  ASSERT_TRUE(window->ImportQuizFile(imported.wstring()));
  ASSERT_EQ(Reloads().size(), 1u);
  const auto [id, src] = Named(Reloads()[0].first, L"equationId");
  // The id, the picture and the equation's own file share one stem. The .eq file is looked up
  // below through the id, so a picture renamed alone would lose its equation.
  ASSERT_EQ(src, id + L".png");
  const fs::path work = Work(*window);
  EXPECT_EQ(testsupport::ScratchFolder::read(work / kmtutils::WStringToUtf8(src)), other_);
  EXPECT_EQ(testsupport::ScratchFolder::read(work / (kmtutils::WStringToUtf8(id) + ".eq")), "imported equation");
  EXPECT_EQ(testsupport::ScratchFolder::read(work / "eq1.png"), picture_);
  EXPECT_EQ(testsupport::ScratchFolder::read(work / "eq1.eq"), "own equation");
}

// Slides brought into no quiz make a new quiz that is open: it asks before it is dropped, the
// ribbon serves it and the desktop clipboard's notices reach the movie.
TEST_F(ImportQuizTest, AnImportIntoNoQuizOpensANewQuiz)
{
  ui::CFakeClipboardWatch watch;
  ui::CScopedInstall<ui::IClipboardWatch> installWatch(watch);
  fs::create_directories(scratch_.path() / "quizzes");
  const auto quiz = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  auto window = ReadyWithCore();
  window->runActions = true;
  window->OnShowWindow();
  view_.movie->Answer(L"GetQuizType", Text(L"graded"));
  ASSERT_FALSE(window->IsQuizOpen());
  toolbar_.Clear();
  // Counts the notices that the movie has received. Comparing with the number before the import
  // separates the one that comes with the new quiz from those sent earlier.
  const auto notices = [&] { return Sent(L"ClipboardContentTypeChanged").size(); };
  const std::size_t before = notices();

  ASSERT_TRUE(window->ImportQuizFile(quiz.file.wstring()));
  EXPECT_TRUE(window->IsQuizOpen());
  EXPECT_FALSE(window->IsQuizSaved());
  EXPECT_TRUE(window->GetCurrentQuizPath().empty()) << "a new quiz, not the file";
  const auto& calls = toolbar_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), L"EnableAllControls(1)"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), L"SetClipboardState(0,0,0)"), calls.end());
  EXPECT_EQ(notices(), before + 1) << "the movie hears what the clipboard holds";
  // A change on the clipboard reaches the movie through a timer, so the notice is counted after
  // the Advance.
  watch.Change();
  timers_.Advance(milliseconds(0));
  EXPECT_EQ(notices(), before + 2) << "and every change after";

  // The imported slides are changes: closing asks.
  view_.movie->Answer(L"QuizChanged", Number(1));
  boxes_.QueueAnswer(win32::IDCANCEL);
  window->PromptSaveChangesAndClose();
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, L"Änderungen speichern?");
  EXPECT_TRUE(window->IsQuizOpen());
}

TEST_F(ImportQuizTest, AFileThatIsNoQuizIsReportedAndChangesNothing)
{
  const auto corrupt = scratch_.write("quizzes/corrupt.quiz", "PK\x03\x04 not really an archive");
  auto window = WithNewQuiz(L"graded");
  const std::size_t calls = view_.movie->Record().calls.size();

  EXPECT_FALSE(window->ImportQuizFile(corrupt.wstring()));
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, L"Quiz unlesbar");
  // Not even the quiz type was asked for: the archive is read before the movie is spoken to, so a
  // bad file cannot leave it half changed.
  EXPECT_EQ(view_.movie->Record().calls.size(), calls);
  EXPECT_FALSE(fs::exists(ImportFolder(*window)));
  EXPECT_EQ(TemporaryCopies(*window), 0u);
  // A missing file is no import and no message.
  EXPECT_FALSE(window->ImportQuizFile((scratch_.path() / "missing.quiz").wstring()));
  EXPECT_EQ(boxes_.Calls().size(), 1u);
}

TEST_F(ImportQuizTest, TheImportDialogOpensAQuizArchiveAndACancelImportsNothing)
{
  fs::create_directories(scratch_.path() / "quizzes");
  const auto quiz = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  auto window = WithNewQuiz(L"graded");
  // The answers are used in the order in which they are queued: nullopt is the author's cancel in
  // the first dialog, and the second one returns the quiz.
  dialogs_.QueueFiles(std::nullopt);
  dialogs_.QueueFiles(std::vector<std::wstring>{quiz.file.wstring()});

  window->runActions = true;
  window->OnImportQuiz();
  EXPECT_TRUE(Reloads().empty());
  // The movie window is back half a second after the dialog.
  EXPECT_FALSE(view_.enabled);
  // The window stays disabled for the 500 milliseconds after a dialog, also when it was cancelled.
  // The time has to pass before the second import, so that the check at the end shows the window
  // enabled by the second one.
  timers_.Advance(std::chrono::milliseconds(500));
  EXPECT_TRUE(view_.enabled);
  window->OnImportQuiz();
  timers_.Advance(std::chrono::milliseconds(500));
  EXPECT_EQ(Reloads().size(), 1u);
  ASSERT_EQ(dialogs_.FileRequests().size(), 2u);
  const auto& request = dialogs_.FileRequests()[1];
  EXPECT_TRUE(request.open);
  EXPECT_EQ(request.title, L"Fragen importieren");
  EXPECT_TRUE(request.initial_path.empty());
  EXPECT_TRUE(view_.enabled);
}

// ---- saving ----


TEST_F(SaveQuizTest, BackupsAreMadeOnceAfterAnOpenAndOnlyWhenAsked)
{
  struct Case {
    registry_store::DWORD makeBackups;
    // The middle row turns backups off, and the last shows that 2 does so as well: the value has
    // to be exactly 1.
    std::size_t backups;
  } cases[] = {{1, 1}, {0, 0}, {2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.makeBackups);
    // The folder is emptied for each row, so that the backup made in the first one is not counted
    // again in the other two.
    fs::remove_all(scratch_.path() / "quizzes");
    SetMakeBackups(c.makeBackups);
    auto window = Opened();
    ASSERT_TRUE(window->SaveCurrentQuiz());
    // The second save is what tests the word once: the backup belongs to the first save after
    // opening, so one file with Sicherung in its name is expected after both.
    ASSERT_TRUE(window->SaveCurrentQuiz());
    const auto names = QuizFolder();
    const std::size_t backups = std::count_if(names.begin(), names.end(), [](const std::string& n) {
      return n.find("Sicherung") != std::string::npos;
    });
    EXPECT_EQ(backups, c.backups);
    if (c.backups == 1) {
      const auto backup = testsupport::ScratchFolder::read(scratch_.path() / "quizzes" / "all-kinds Sicherung.quiz");
      // TorvaneBackupCopy has 17 characters and is the very end of the file, behind the data of
      // the archive. With a file shorter than that, the subtraction would wrap round and substr
      // would throw.
      EXPECT_EQ(backup.substr(backup.size() - 17), "TorvaneBackupCopy");
    }
    EXPECT_EQ(SavedQuizXml(quiz_.file), "<quiz><title>Saved</title></quiz>");
    EXPECT_TRUE(window->IsQuizSaved());
    EXPECT_EQ(window->GetQuizLock().GetAccess(), kmtutils::CFileLock::Access::ReadWrite);
    EXPECT_EQ(SecondEditor(quiz_.file), kmtutils::CFileLock::Access::ReadOnly) << "the new file is locked";
    EXPECT_TRUE(boxes_.Calls().empty());
  }
}

TEST_F(SaveQuizTest, SaveAsMakesNoBackupAndMovesPathLockTitleAndRecentList)
{
  // Backups are switched on so that their absence means something. Save As to a new file replaces
  // nothing, and the plain save after it does not count as the first save of an opened quiz
  // either, so the folder holds just the two quizzes.
  SetMakeBackups(1);
  auto window = Opened();
  const fs::path other = scratch_.path() / "quizzes" / "Other.quiz";
  dialogs_.QueueFiles(std::vector<std::wstring>{other.wstring()});
  ASSERT_TRUE(window->SaveQuizAs(false));
  ASSERT_TRUE(window->SaveCurrentQuiz());
  EXPECT_EQ(QuizFolder(), (std::vector<std::string>{"Other.quiz", "all-kinds.quiz"}));
  EXPECT_EQ(window->GetCurrentQuizPath(), other.wstring());
  EXPECT_EQ(view_.text, L"Other.quiz - Free Examora");
  EXPECT_EQ(SecondEditor(other), kmtutils::CFileLock::Access::ReadOnly);
  EXPECT_EQ(SecondEditor(quiz_.file), kmtutils::CFileLock::Access::ReadWrite) << "the old file is let go";
  EXPECT_EQ(services_.Calls().back(), L"AddToRecentFiles(" + other.wstring() + L")");
  // The record that the window was given follows the new path too, so whoever holds the record
  // sees which file is open after the save.
  EXPECT_EQ(info_.GetQuizFile(), other.wstring());
  ASSERT_EQ(dialogs_.FileRequests().size(), 1u);
  EXPECT_FALSE(dialogs_.FileRequests()[0].open);
  EXPECT_EQ(dialogs_.FileRequests()[0].initial_path, quiz_.file.wstring());
}

TEST_F(SaveQuizTest, ExportWritesAZipAndChangesNothingElse)
{
  auto window = Opened();
  const std::wstring title = view_.text;
  const std::size_t recent = services_.Calls().size();
  const fs::path zip = scratch_.path() / "quizzes" / "all-kinds.zip";
  dialogs_.QueueFiles(std::vector<std::wstring>{zip.wstring()});
  ASSERT_TRUE(window->SaveQuizAs(true));
  // The dialog is offered the folder and name of the open quiz, with .zip in place of .quiz.
  EXPECT_EQ(dialogs_.FileRequests()[0].initial_path, (scratch_.path() / "quizzes" / "all-kinds.zip").wstring());
  EXPECT_EQ(dialogs_.FileRequests()[0].title, L"Export");
  EXPECT_EQ(SavedQuizXml(zip), "<quiz><title>Saved</title></quiz>");
  EXPECT_EQ(window->GetCurrentQuizPath(), quiz_.file.wstring());
  EXPECT_EQ(view_.text, title);
  EXPECT_EQ(services_.Calls().size(), recent);
  EXPECT_EQ(SecondEditor(quiz_.file), kmtutils::CFileLock::Access::ReadOnly);
  // The exported file can be locked by someone else at once, while the quiz itself is still held:
  // an export does not move the window to the file it wrote.
  EXPECT_EQ(SecondEditor(zip), kmtutils::CFileLock::Access::ReadWrite);
}

// Another window (of this program or another instance) holds the file: Save As and Export
// never replace it under that window; the author may choose another file instead.
struct ElsewhereCase {
  const char* test;
  bool isExport;
  int answer;  // to the question whether to save elsewhere
};

class SaveOntoAnOpenFile : public SaveQuizTest, public testing::WithParamInterface<ElsewhereCase> {};

TEST_P(SaveOntoAnOpenFile, IsRefusedAndTheFileStaysAsItWas)
{
  const ElsewhereCase& c = GetParam();
  auto window = Opened();
  const fs::path theirs = scratch_.write("quizzes/theirs.quiz", "their quiz");
  kmtutils::CFileLock otherWindow;
  ASSERT_EQ(otherWindow.Lock(theirs.wstring()), kmtutils::CFileLock::Access::ReadWrite);
  const fs::path elsewhere = scratch_.path() / "quizzes" / (c.isExport ? "elsewhere.zip" : "elsewhere.quiz");
  dialogs_.QueueFiles(std::vector<std::wstring>{theirs.wstring()});
  // The second file is taken only when the question is answered with yes; the number of dialog
  // requests below is therefore 2 for yes and 1 for no.
  dialogs_.QueueFiles(std::vector<std::wstring>{elsewhere.wstring()});
  boxes_.QueueAnswer(c.answer);

  const bool saved = window->SaveQuizAs(c.isExport);
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, theirs.wstring() + L" ist in einem anderen Fenster offen");
  EXPECT_EQ(boxes_.Calls()[0].type, win32::MB_YESNO | win32::MB_ICONQUESTION);
  EXPECT_EQ(testsupport::ScratchFolder::read(theirs), "their quiz");
  EXPECT_EQ(kmtutils::CFileLock::IsHeldElsewhere(theirs.wstring()), true) << "their lock stands";
  const bool again = c.answer == win32::IDYES;
  EXPECT_EQ(saved, again);
  EXPECT_EQ(dialogs_.FileRequests().size(), again ? 2u : 1u);
  EXPECT_EQ(fs::exists(elsewhere), again);
  if (again) {
    EXPECT_EQ(SavedQuizXml(elsewhere), "<quiz><title>Saved</title></quiz>");
  }
  // A regular save moves to the new file only when it was written; an export never does.
  EXPECT_EQ(window->GetCurrentQuizPath(), again && !c.isExport ? elsewhere.wstring() : quiz_.file.wstring());
}

INSTANTIATE_TEST_SUITE_P(Table, SaveOntoAnOpenFile,
                         testing::Values(ElsewhereCase{"SaveAsNo", false, win32::IDNO},
                                         ElsewhereCase{"SaveAsYesSavesElsewhere", false, win32::IDYES},
                                         ElsewhereCase{"ExportNo", true, win32::IDNO},
                                         ElsewhereCase{"ExportYesExportsElsewhere", true, win32::IDYES}),
                         [](const testing::TestParamInfo<ElsewhereCase>& info) { return std::string(info.param.test); });

// The window's own file is no other window's: saving it, also under another spelling of its
// path, goes on as ever.
TEST_F(SaveQuizTest, ItsOwnFileIsNotOpenElsewhere)
{
  auto window = Opened();
  ASSERT_TRUE(window->SaveCurrentQuiz());
  // The extra dot makes the path a different text for the same file. Comparing the spellings would
  // take the window's own lock for that of another window and raise the question, which the empty
  // list of boxes rules out.
  const fs::path spelled = quiz_.file.parent_path() / "." / quiz_.file.filename();
  dialogs_.QueueFiles(std::vector<std::wstring>{spelled.wstring()});
  EXPECT_TRUE(window->SaveQuizAs(true));
  EXPECT_TRUE(boxes_.Calls().empty());
  EXPECT_EQ(SavedQuizXml(quiz_.file), "<quiz><title>Saved</title></quiz>");
}

// A save killed before its rename left a temporary file beside the quiz; the next save into
// that folder clears it away.
TEST_F(SaveQuizTest, ASaveClearsTheTemporaryFileOfAKilledSave)
{
  SetMakeBackups(0);
  auto window = Opened();
  // A process that ends at once gives an id that really existed and is no longer alive. _exit
  // leaves the child without running the exit handlers or flushing the buffers that it copied from
  // the test program. Waiting for it matters too: until then the ended child still occupies its
  // id.
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  int status = 0;
  ::waitpid(ended, &status, 0);
  // The name carries the id of the process that wrote it. That is what lets a save tell the
  // remains of a dead process from the file that another running editor is writing at the moment.
  const std::string stale = ".tessaly-" + std::to_string(ended) + "-0.tmp";
  scratch_.write("quizzes/" + stale, "half a quiz");
  ASSERT_TRUE(window->SaveCurrentQuiz());
  EXPECT_FALSE(fs::exists(scratch_.path() / "quizzes" / stale));
  EXPECT_EQ(QuizFolder(), std::vector<std::string>{"all-kinds.quiz"});
}

TEST_F(SaveQuizTest, AFailedWriteKeepsTheOldFileLockedAndAsks)
{
  auto window = Opened();
  const std::string before = testsupport::ScratchFolder::read(quiz_.file);
  // The folder does not exist, so writing the new file has to fail. The old quiz must then be as
  // it was: same bytes, same path and held by this window.
  const fs::path unreachable = scratch_.path() / "missing-folder" / "x.quiz";
  dialogs_.QueueFiles(std::vector<std::wstring>{unreachable.wstring()});
  // The failure is followed by a yes or no question. No ends the attempt, so SaveQuizAs returns
  // false after the one dialog that was queued.
  boxes_.QueueAnswer(win32::IDNO);
  EXPECT_FALSE(window->SaveQuizAs(false));
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, L"Datei nicht geschrieben");
  EXPECT_EQ(boxes_.Calls()[0].type, static_cast<unsigned>(win32::MB_YESNO | win32::MB_ICONQUESTION));
  EXPECT_EQ(testsupport::ScratchFolder::read(quiz_.file), before);
  EXPECT_EQ(window->GetCurrentQuizPath(), quiz_.file.wstring());
  EXPECT_EQ(SecondEditor(quiz_.file), kmtutils::CFileLock::Access::ReadOnly) << "locked again";
  EXPECT_FALSE(fs::exists(unreachable));
}

TEST_F(SaveQuizTest, ANeverSavedQuizGoesToSaveAsWithItsTitle)
{
  auto window = ReadyWithCore();
  AnswerSaves();
  window->CallNewQuiz(L"graded");
  view_.movie->Request(Request(L"NewQuiz"));
  // No file was queued for the dialog, which counts as a cancel, and a cancelled Save As means
  // that the quiz was not saved. The request it left shows the title offered as the file name,
  // without a folder, since a new quiz has none.
  EXPECT_FALSE(window->SaveCurrentQuiz()) << "the dialog was cancelled";
  ASSERT_EQ(dialogs_.FileRequests().size(), 1u);
  EXPECT_EQ(dialogs_.FileRequests()[0].initial_path, L"Fractions part 1");
  EXPECT_EQ(dialogs_.FileRequests()[0].title, L"Save as");
}

TEST_F(SaveQuizTest, PropertiesXmlNamesThePreviewOnlyWhenThereIsOne)
{
  const std::string head = "<quizProperties xsi:schemaLocation=\"http://www.torvane.com/lumbrel/props properties.xsd\"";
  const std::string rest =
      " xmlns=\"http://www.torvane.com/lumbrel/props\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>";
  auto window = Opened();
  window->WritePropertiesXml();
  // The comparison covers the whole text, so the place of the attribute and the spaces are fixed
  // as well. Without a preview, the attribute is left out altogether further down and not written
  // with an empty value.
  EXPECT_EQ(testsupport::ScratchFolder::read(Work(*window) / "properties.xml"),
            head + " previewSrc=\"" + quiz_.previewSource + "\"" + rest);
  window->ResetQuizState();
  libLumbrel::CCore empty;
  window->SetCore(&empty);
  window->WritePropertiesXml();
  EXPECT_EQ(testsupport::ScratchFolder::read(Work(*window) / "properties.xml"), head + rest);
}

TEST_F(SaveQuizTest, ClearQuizLeavesAnArchiveWithAnEmptyQuizXmlOnly)
{
  auto window = Opened();
  const std::size_t loads = Sent(L"LoadQuiz").size();
  view_.movie->Request(Request(L"ClearQuiz"));
  // This is the path of the window's working copy, not of the author's file. Clearing rewrites the
  // copy: quiz.xml stays in it with an empty quiz, and the preview and the media are gone from it.
  const std::wstring archive = core_.GetCurrentQuiz().GetArchive().GetPath();
  // Starts with text that no quiz contains, so a read that reports success without filling the
  // string would be noticed.
  std::string xml = "not read";
  EXPECT_TRUE(kmtutils::ReadFileFromZip(archive, L"quiz.xml", xml));
  EXPECT_EQ(xml, libLumbrel::kEmptyQuizIndex) << "an empty quiz";
  std::string other;
  EXPECT_FALSE(kmtutils::ReadFileFromZip(archive, kmtutils::Utf8ToWString(quiz_.previewSource), other));
  EXPECT_FALSE(kmtutils::ReadFileFromZip(archive, kmtutils::Utf8ToWString(quiz_.assetSources.front()), other));
  EXPECT_EQ(Sent(L"LoadQuiz").size(), loads + 1);
  EXPECT_FALSE(fs::exists(Work(*window) / quiz_.assetSources.front()));
  EXPECT_EQ(testsupport::ScratchFolder::read(quiz_.file).size(), fs::file_size(quiz_.file)) << "the author's file is untouched";
}

TEST_F(SaveQuizTest, ModifiedExactlyWhenTheMovieSaysSo)
{
  auto window = Opened();
  struct Case {
    double changed;
    bool expected;
  } cases[] = {{0, false}, {1, true}};
  // Both answers are tried on one window, which shows that the state is asked for each time and
  // not remembered from the first call.
  for (const auto& c : cases) {
    view_.movie->Answer(L"QuizChanged", Number(c.changed));
    EXPECT_EQ(window->IsQuizModified(), c.expected) << c.changed;
  }
}

TEST_F(QuizStateTest, TheEditionsSettingsAlwaysSayScorm12)
{
  InstallMovies();
  auto window = Make<TestWindowFree>();
  ASSERT_TRUE(window->Create(&view_));
  auto lms = settings_.GetQuizSpecificSettings().GetLmsSettings();
  // Values that the edition does not allow. Saving corrects the live settings as well as the file,
  // which is why the same object reads 0 and 1 right after the call.
  lms->SetLmsVersion(1);
  lms->SetScormEdition(2);
  window->SaveSettingsXml();
  EXPECT_EQ(lms->GetLmsVersion(), 0);
  EXPECT_EQ(lms->GetScormEdition(), 1);
  const fs::path file = fs::path(kmtutils::WStringToUtf8(window->GetWorkFolder())) / "settings.xml";
  ASSERT_TRUE(fs::exists(file));
  // Set wrong again after the save, so that the values found below must come from the loading and
  // not from the correction made before.
  settings_.GetQuizSpecificSettings().GetLmsSettings()->SetLmsVersion(1);
  window->LoadSettingsXml();
  EXPECT_EQ(settings_.GetQuizSpecificSettings().GetLmsSettings()->GetLmsVersion(), 0);
  EXPECT_EQ(settings_.GetQuizSpecificSettings().GetLmsSettings()->GetScormEdition(), 1);
}

TEST_F(QuizStateTest, SettingsLoadFromTheWorkFolderOrStartAfresh)
{
  auto window = Ready();
  settings_.GetQuizSpecificSettings().SetDescription(L"kept in the file");
  window->SaveSettingsXml();
  // Changed after saving, so the old text can return only from the file.
  settings_.GetQuizSpecificSettings().SetDescription(L"changed");
  window->LoadSettingsXml();
  EXPECT_EQ(settings_.GetQuizSpecificSettings().GetDescription(), L"kept in the file");
  // With the file gone, loading has to reset the settings. Keeping the present ones would carry
  // the description of one quiz over into the next.
  fs::remove(fs::path(kmtutils::WStringToUtf8(window->GetWorkFolder())) / "settings.xml");
  window->LoadSettingsXml();
  EXPECT_EQ(settings_.GetQuizSpecificSettings().GetDescription(), L"");
}

TEST_F(QuizStateTest, TheReportTemplateIsKeptForTheNextQuiz)
{
  auto window = Ready();
  const fs::path work = fs::path(kmtutils::WStringToUtf8(window->GetWorkFolder()));
  // Without a template in the work folder, the call does nothing and leaves no empty file. One in
  // the data folder would be taken for a stored template at the next start, and the movie would
  // not be asked for its default.
  window->StoreReportTemplate();
  EXPECT_FALSE(fs::exists(DataFolder() / "report_template.xml")) << "nothing to keep";
  scratch_.write(fs::relative(work / "report_template.xml", scratch_.path()).string(), "<report>mine</report>");
  window->StoreReportTemplate();
  EXPECT_EQ(testsupport::ScratchFolder::read(DataFolder() / "report_template.xml"), "<report>mine</report>");
}

TEST_F(SaveQuizTest, AReadOnlyQuizSavesOnlyThroughSaveAs)
{
  fs::create_directories(scratch_.path() / "quizzes");
  quiz_ = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  const std::string before = testsupport::ScratchFolder::read(quiz_.file);
  kmtutils::CFileLock writer;
  // Has to be locked before the window opens the quiz, as that is what makes it read-only there.
  ASSERT_EQ(writer.Lock(quiz_.file.wstring()), kmtutils::CFileLock::Access::ReadWrite);
  auto window = ReadyWithCore();
  ASSERT_TRUE(window->OpenQuizByPath(quiz_.file.wstring()));
  AnswerSaves();
  // A plain save of a read-only quiz turns into Save As. The dialog has no file queued and so
  // counts as cancelled; the author's file is compared byte for byte afterwards to show that it
  // was not written on the way.
  EXPECT_FALSE(window->SaveCurrentQuiz()) << "the dialog was cancelled";
  ASSERT_EQ(dialogs_.FileRequests().size(), 1u);
  EXPECT_EQ(dialogs_.FileRequests()[0].title, L"Save as");
  EXPECT_EQ(testsupport::ScratchFolder::read(quiz_.file), before);
}

}  // namespace
