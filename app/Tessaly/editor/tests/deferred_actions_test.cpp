// The editor window's deferred actions: the timer table, saving and closing through the
// movie's question screenshot, the close prompt, the ribbon's kept state, the question
// clipboard and the quick-start page.

#include "editor_window_fixture.h"

#include <gtest/gtest.h>

#include <kmtutils/clipboard.h>
#include <mainframe/quiz_clipboard.h>
#include <shell/product_web_pages.h>
#include <ui/clipboard_watch.h>
#include <ui/fake_clipboard.h>
#include <ui/opener.h>
#include <win32/constants.h>

namespace {

using namespace editor_test;

// What the ribbon hears and what the movie is asked, in one list, so that their order shows.
class ActionsTest : public SaveQuizTest {
protected:
  // Takes and returns the window so that it can wrap Ready(), Opened() or ReadyWithCore() in one
  // expression. Clearing the ribbon's list drops the calls made during set-up, so a test sees what
  // it caused itself.
  std::unique_ptr<TestWindow> Acting(std::unique_ptr<TestWindow> window)
  {
    window->runActions = true;
    toolbar_.Clear();
    return window;
  }

  // Makes "moduleres.swf": the screenshot can be asked for.
  void ProvideSkinModule(const TestWindow& window)
  {
    // Both ids and the file belong together. A test that leaves this helper out gets no screenshot
    // request, and the save then follows directly.
    view_.movie->Answer(L"GetSkinId", Text(L"default"));
    view_.movie->Answer(L"GetSkinModuleId", Text(L"blue"));
    // The scratch folder writes by paths relative to its root, so the window's absolute temp path
    // is converted first.
    scratch_.write(fs::relative(fs::path(window.GetTempFolder()) / "moduleres.swf", scratch_.path()).string(), "FWS");
  }

  // Counts over all the calls recorded so far. The movie's record is shared by windows made one
  // after another in a test, so such a test takes a baseline first.
  std::size_t Count(const wchar_t* name) const
  {
    const std::vector<std::wstring> names = CallNames();
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
  }

  // Sends the movie's answer whether or not it was asked for, which lets tests play late, repeated
  // and unrequested screenshots.
  void Screenshot() { view_.movie->Request(Request(L"OnQuestionScreenshotReady", {S(L"shot;1;1;eJw=")})); }
  // Moves the fake clock, so no real time passes. Zero runs what is due now; where an action arms
  // a further timer, the tests call this again to run that one too.
  void Run(int ms = 0) { timers_.Advance(milliseconds(ms)); }

  ui::CFakeClipboard clipboard_;
  // Declared after clipboard_, so the fake is uninstalled before it is destroyed.
  ui::CScopedInstall<ui::IClipboard> installClipboard_{clipboard_};
};

// ---- the timer table ----

struct BurstCase {
  const char* test;
  std::vector<CExternalInterfaceCall> burst;
  std::vector<std::wstring> ribbon;  // what the ribbon hears once the timer has run
};

class RibbonBursts : public ActionsTest, public testing::WithParamInterface<BurstCase> {};

// Each request of a burst replaces the kept data; the timer then runs once with the last.
TEST_P(RibbonBursts, RunOnceWithTheLastData)
{
  auto window = Acting(Ready());
  // A quiz is open: the ribbon follows the page's kind only then.
  window->CreateNewQuiz(true);
  // Creating the quiz talks to the ribbon as well. Those calls are run out and cleared, leaving
  // the burst alone to be measured.
  Run();
  toolbar_.Clear();
  for (const CExternalInterfaceCall& request : GetParam().burst)
    view_.movie->Request(request);
  EXPECT_TRUE(toolbar_.Calls().empty()) << "nothing before the timer";
  Run();
  // The extra second would show a timer that had stayed armed and repeated.
  Run(1000);
  EXPECT_EQ(toolbar_.Calls(), GetParam().ribbon);
}

// The last request of each burst decides, and the parsing is strict: a boolean true or the exact
// text "true" switches a button on. "True" therefore gives SetPublishEnabled(0), and the number 1
// gives SetSaveAndCloseEnabled(0). For the quiz type just the exact "survey" gives 0, so "Survey"
// gives 1. Earlier requests in a burst mostly carry another value, so that acting on the first one
// would show.
INSTANTIATE_TEST_SUITE_P(
    Table, RibbonBursts,
    testing::Values(
        BurstCase{"Publish",
                  {Request(L"OnPublishBtnChanged", {B(true)}), Request(L"OnPublishBtnChanged", {S(L"true")}),
                   Request(L"OnPublishBtnChanged", {S(L"True")})},
                  {L"SetPublishEnabled(0)"}},
        BurstCase{"PublishByBoolean",
                  {Request(L"OnPublishBtnChanged", {S(L"no")}), Request(L"OnPublishBtnChanged", {B(false)}),
                   Request(L"OnPublishBtnChanged", {B(true)})},
                  {L"SetPublishEnabled(1)"}},
        BurstCase{"Save",
                  {Request(L"OnSaveBtnChanged", {B(true)}), Request(L"OnSaveBtnChanged", {B(false)}),
                   Request(L"OnSaveBtnChanged", {S(L"true")})},
                  {L"SetSaveEnabled(1)"}},
        BurstCase{"NewSaveAsPreview",
                  {Request(L"OnNewSaveAsPreviewBtnChanged", {B(false)}),
                   Request(L"OnNewSaveAsPreviewBtnChanged", {B(false)}),
                   Request(L"OnNewSaveAsPreviewBtnChanged", {B(true)})},
                  {L"SetSaveAsPreviewEnabled(1)"}},
        BurstCase{"SaveAndClose",
                  {Request(L"OnSaveAndCloseBtnChanged", {B(true)}), Request(L"OnSaveAndCloseBtnChanged", {B(true)}),
                   Request(L"OnSaveAndCloseBtnChanged", {I(1)})},
                  {L"SetSaveAndCloseEnabled(0)"}},
        BurstCase{"Duplicate",
                  {Request(L"OnDuplicateBtnChanged", {B(false)}), Request(L"OnDuplicateBtnChanged", {B(true)}),
                   Request(L"OnDuplicateBtnChanged", {S(L"true")})},
                  {L"SetDuplicateEnabled(1)"}},
        BurstCase{"FeedbackAndBranching",
                  {Request(L"OnFeedbackAndBranchingTypeChanged", {S(L"byQuestion"), S(L"none")}),
                   Request(L"OnFeedbackAndBranchingTypeChanged", {S(L"byAnswer"), S(L"bySlide")}),
                   Request(L"OnFeedbackAndBranchingTypeChanged", {S(L"none"), S(L"byAnswer")})},
                  {L"SetFeedbackAndBranchingType(none,byAnswer)"}},
        BurstCase{"QuizTypeSurvey",
                  {Request(L"OnQuizTypeChanged", {S(L"graded")}), Request(L"OnQuizTypeChanged", {S(L"other")}),
                   Request(L"OnQuizTypeChanged", {S(L"survey")})},
                  {L"SetQuizType(0)"}},
        BurstCase{"QuizTypeAnyOtherTextIsGraded",
                  {Request(L"OnQuizTypeChanged", {S(L"survey")}), Request(L"OnQuizTypeChanged", {S(L"Survey")})},
                  {L"SetQuizType(1)"}},
        BurstCase{"QuizTypeGraded", {Request(L"OnQuizTypeChanged", {S(L"graded")})}, {L"SetQuizType(1)"}},
        BurstCase{"ClipboardState",
                  {Request(L"OnClipboardStateChanged", {B(true), B(true), B(true)}),
                   Request(L"OnClipboardStateChanged", {B(false), B(false), B(false)}),
                   Request(L"OnClipboardStateChanged", {B(true), S(L"false"), S(L"true")})},
                  {L"SetClipboardState(1,0,1)"}},
        // Actions of the previews, About, update and publishing come with their own handling;
        // the ribbon is refreshed after each, once.
        BurstCase{"AboutRefreshes", {Request(L"About"), Request(L"About"), Request(L"About")}, {L"RefreshRibbon()"}},
        BurstCase{"UpdateRefreshes", {Request(L"Update"), Request(L"Update")}, {L"RefreshRibbon()"}},
        BurstCase{"PublishRefreshes", {Request(L"PublishQuiz"), Request(L"PublishQuiz")}, {L"RefreshRibbon()"}},
        BurstCase{"BrowseRefreshes",
                  {Request(L"BrowseFile", {I(1), S(L"image")}), Request(L"BrowseFile", {I(0)})},
                  {L"RefreshRibbon()"}},
        // A cancelled open dialog: nothing opens, the ribbon is refreshed.
        BurstCase{"OpenRefreshes", {Request(L"OpenQuiz"), Request(L"OpenQuiz"), Request(L"OpenQuiz")},
                  {L"RefreshRibbon()"}},
        BurstCase{"ImportDoesNotRefresh", {Request(L"OnImportQuiz"), Request(L"OnImportQuiz")}, {}},
        BurstCase{"VideoPreviewDoesNotRefresh", {Request(L"ShowVideoPreview", {S(L"x"), S(L"clip.flv")})}, {}}),
    [](const testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.test); });

TEST_F(ActionsTest, ThePreviewWaits100MsAndTheMovieWindowComesBackAfter500)
{
  auto window = Acting(Ready());
  view_.movie->Answer(L"GetQuizXml", Text(L"<quiz/>"));
  view_.movie->Request(Request(L"PreviewQuiz", {S(L"default"), S(L"blue")}));
  // 99 ms, then 1 more: the two steps pin the delay to exactly 100.
  Run(99);
  EXPECT_TRUE(toolbar_.Calls().empty());
  Run(1);
  EXPECT_EQ(toolbar_.Calls(), std::vector<std::wstring>{L"RefreshRibbon()"});

  window->EnableMovieWindow(false);
  EXPECT_FALSE(view_.enabled);
  // Armed by hand: this half of the test checks what the timer does when it runs, not which action
  // starts it.
  window->SetTimer(kTimerEnableMovie, 500);
  Run(499);
  EXPECT_FALSE(view_.enabled);
  Run(1);
  EXPECT_TRUE(view_.enabled);
}

TEST_F(ActionsTest, IdentifiersOutsideTheTableAreKilledAndIgnored)
{
  auto window = Acting(Ready());
  // The movie's call count before the loop; comparing it afterwards shows that no identifier
  // caused a call.
  const std::size_t calls = view_.movie->Record().calls.size();
  // 32016 and 32031 lie between identifiers that other tests see in use, so a check of the range
  // alone would not reject them.
  for (unsigned id : {32005u, 32016u, 32031u, 31999u, 32099u}) {
    window->SetTimer(id, 0);
    Run();
    EXPECT_FALSE(window->IsTimerArmed(id)) << id;
  }
  // The timers do fire, each once and in order. Being unknown means that no action follows, not
  // that they are refused when set.
  EXPECT_EQ(window->fired, (std::vector<unsigned>{32005, 32016, 32031, 31999, 32099}));
  EXPECT_TRUE(toolbar_.Calls().empty());
  EXPECT_EQ(view_.movie->Record().calls.size(), calls);
  EXPECT_TRUE(boxes_.Calls().empty());
}

TEST_F(ActionsTest, WithoutARibbonListenerTheStateGoesNowhere)
{
  auto window = Acting(Ready());
  // The listener may be null, and requests that exist just to inform the ribbon must then pass
  // without a call through it.
  window->SetToolbarEventListener(nullptr);
  for (const CExternalInterfaceCall& request :
       {Request(L"OnPublishBtnChanged", {B(true)}), Request(L"OnQuizTypeChanged", {S(L"survey")}),
        Request(L"OnClipboardStateChanged", {B(true), B(true), B(true)}), Request(L"About")})
    view_.movie->Request(request);
  Run();
  // The actions run in the order of their requests even though nobody listens, so the timers do
  // not depend on a listener.
  EXPECT_EQ(window->fired, (std::vector<unsigned>{32018, 32024, 32034, 32028}));
  EXPECT_TRUE(toolbar_.Calls().empty());
}

// "Save as", "Export" and "Save" refresh the ribbon before they ask for the screenshot.
TEST_F(ActionsTest, SaveRequestsRefreshTheRibbonBeforeTheScreenshotRequest)
{
  auto window = Acting(Opened());
  ProvideSkinModule(*window);
  // Holds how many ribbon calls had been made at the moment the movie was asked for its
  // screenshot. 1 means the refresh came first; 0 would mean the request did.
  std::vector<std::size_t> ribbonAtRequest;
  view_.movie->OnCall(L"GetQuestionScreenshot",
                      [&](CScriptedMovie&, const CExternalInterfaceCall&) { ribbonAtRequest.push_back(toolbar_.Calls().size()); });
  for (const wchar_t* name : {L"SaveQuizAs", L"Export", L"SaveQuiz"}) {
    // Cleared for each command, so the expected count is 1 each time and not 1, 2, 3.
    toolbar_.Clear();
    view_.movie->Request(Request(name));
    Run();
    EXPECT_EQ(toolbar_.Calls(), std::vector<std::wstring>{L"RefreshRibbon()"}) << name;
  }
  EXPECT_EQ(ribbonAtRequest, (std::vector<std::size_t>{1, 1, 1}));
  // None of the three screenshots was answered. A later request replaces the one waiting, so the
  // last, SaveQuiz, is what remains pending.
  EXPECT_EQ(window->GetPendingAction(), 32008u);
}

// ---- saving through the screenshot ----

TEST_F(ActionsTest, SaveWaitsForTheScreenshotThenSavesOnce)
{
  auto window = Acting(Opened());
  ProvideSkinModule(*window);
  // The file's content before the save, for proof that nothing was written while the screenshot
  // was awaited.
  const std::string before = SavedQuizXml(quiz_.file);
  view_.movie->Request(Request(L"SaveQuiz"));
  Run();
  // The movie has been asked but has not answered. ValidateQuiz is part of a save, so its absence
  // shows that the save has not begun.
  EXPECT_EQ(Count(L"GetQuestionScreenshot"), 1u);
  EXPECT_EQ(Count(L"ValidateQuiz"), 0u) << "no save before the screenshot";
  EXPECT_EQ(SavedQuizXml(quiz_.file), before);

  Screenshot();
  EXPECT_EQ(Count(L"ValidateQuiz"), 0u) << "the save leaves the movie's call first";
  // The screenshot's arrival arms a timer and the save runs here. Saving inside the movie's own
  // call would call back into a movie that is still waiting for its reply.
  Run();
  EXPECT_EQ(Count(L"QuizSavingComplete"), 1u);
  EXPECT_EQ(SavedQuizXml(quiz_.file), "<quiz><title>Saved</title></quiz>");

  // A screenshot nobody asked for saves nothing.
  Screenshot();
  // Waits the full limit, so that a save left armed by the unrequested screenshot would have time
  // to run.
  Run(kScreenshotWaitMs);
  EXPECT_EQ(Count(L"QuizSavingComplete"), 1u);
}

TEST_F(ActionsTest, WithoutASkinModuleTheSaveFollowsAtOnce)
{
  auto window = Acting(Opened());
  view_.movie->Request(Request(L"SaveQuiz"));
  Run();
  // The first Run handles the request, finds no skin module and arms the save; this one performs
  // it.
  Run();
  EXPECT_EQ(Count(L"GetQuestionScreenshot"), 0u);
  EXPECT_EQ(Count(L"QuizSavingComplete"), 1u);
  EXPECT_FALSE(window->IsWaitingForScreenshot());
}

TEST_F(ActionsTest, ASecondSaveWhileWaitingRunsOneSave)
{
  auto window = Acting(Opened());
  ProvideSkinModule(*window);
  view_.movie->Request(Request(L"SaveQuiz"));
  Run();
  view_.movie->Request(Request(L"SaveQuiz"));
  Run();
  // The second request asks the movie again but replaces the pending action and adds none. Two
  // answers may therefore arrive for a single save.
  EXPECT_EQ(Count(L"GetQuestionScreenshot"), 2u);
  Screenshot();
  Run();
  Screenshot();
  Run();
  // Also lets the waiting limit of either request pass, as a limit that was not cancelled would
  // start a second save.
  Run(kScreenshotWaitMs);
  EXPECT_EQ(Count(L"QuizSavingComplete"), 1u);
}

TEST_F(ActionsTest, AMovieThatNeverAnswersIsNotWaitedForBeyondTheLimit)
{
  auto window = Acting(Opened());
  ProvideSkinModule(*window);
  view_.movie->Request(Request(L"SaveQuiz"));
  Run();
  // One millisecond short of the limit the window still waits and has not begun to save.
  Run(kScreenshotWaitMs - 1);
  EXPECT_EQ(Count(L"ValidateQuiz"), 0u);
  EXPECT_TRUE(window->IsWaitingForScreenshot());
  // Reaches the limit, which gives up waiting and arms the save; the Run after it carries the save
  // out.
  Run(1);
  Run();
  EXPECT_EQ(Count(L"QuizSavingComplete"), 1u);
  EXPECT_EQ(SavedQuizXml(quiz_.file), "<quiz><title>Saved</title></quiz>");
  // The late answer only writes its file.
  Screenshot();
  Run();
  EXPECT_EQ(Count(L"QuizSavingComplete"), 1u);
}

// A command that ends in the save dialog. The request's name is also used as the test's name.
struct SaveDialogCase {
  const char* request;
  const wchar_t* title;
  const char* target;
};

class SaveDialogs : public ActionsTest, public testing::WithParamInterface<SaveDialogCase> {};

TEST_P(SaveDialogs, EndInTheSaveDialogAfterTheScreenshot)
{
  auto window = Acting(Opened());
  ProvideSkinModule(*window);
  const fs::path target = scratch_.path() / "quizzes" / GetParam().target;
  // The fake dialog answers from a queue, so its answer must be there before the save runs.
  dialogs_.QueueFiles(std::vector<std::wstring>{target.wstring()});
  view_.movie->Request(Request(kmtutils::Utf8ToWString(GetParam().request).c_str()));
  Run();
  // The dialog must not open over a movie that has still to take its screenshot.
  EXPECT_TRUE(dialogs_.FileRequests().empty());
  Screenshot();
  Run();
  ASSERT_EQ(dialogs_.FileRequests().size(), 1u);
  const ui::FileDialogRequest& request = dialogs_.FileRequests()[0];
  EXPECT_FALSE(request.open);
  EXPECT_EQ(request.title, GetParam().title);
  const std::wstring stem = quiz_.file.stem().wstring();
  // Export proposes the quiz's name with another extension in the same folder, so x.quiz becomes
  // x.zip; "Save as" proposes the quiz's present path.
  const std::wstring expected =
      std::string(GetParam().request) == "Export" ? (quiz_.file.parent_path() / stem).wstring() + L".zip" : quiz_.file.wstring();
  EXPECT_EQ(request.initial_path, expected);
  // The quiz goes to the path the dialog returned, for the exported archive as well.
  EXPECT_EQ(SavedQuizXml(target), "<quiz><title>Saved</title></quiz>");
}

INSTANTIATE_TEST_SUITE_P(Table, SaveDialogs,
                         testing::Values(SaveDialogCase{"Export", L"Export", "exported.zip"},
                                         SaveDialogCase{"SaveQuizAs", L"Save as", "copy.quiz"}),
                         [](const testing::TestParamInfo<SaveDialogCase>& info) { return std::string(info.param.request); });

// The ribbon's save-and-close: the movie may answer with its screenshot and "SaveAndClose",
// in either order, the screenshot also after the call.
TEST_F(ActionsTest, SaveAndCloseFromTheRibbonSavesOnceAndCloses)
{
  for (const bool screenshotLater : {false, true}) {
    SCOPED_TRACE(screenshotLater ? "screenshot after the call" : "both inside the call");
    auto window = Acting(Opened());
    ProvideSkinModule(*window);
    // The quiz counts as unchanged once saved, so the close that follows the save has no reason to
    // prompt.
    view_.movie->Answer(L"QuizChanged", Number(0));
    // A baseline, because the second pass of the loop shares the movie's record with the first.
    const std::size_t saves = Count(L"QuizSavingComplete");
    bool answered = false;
    // The handler answers from inside the call, as the page does. The flag makes it reply once,
    // even if the window calls the movie again. It refers to variables of this pass, and the next
    // pass registers its own.
    view_.movie->OnCall(L"CallSaveAndCloseQuiz", [&](CScriptedMovie& movie, const CExternalInterfaceCall&) {
      if (answered)
        return;
      answered = true;
      if (!screenshotLater)
        movie.Request(Request(L"OnQuestionScreenshotReady", {S(L"shot;1;1;eJw=")}));
      movie.Request(Request(L"SaveAndClose"));
    });
    window->CallSaveAndCloseQuiz();
    Run();
    Run();
    if (screenshotLater) {
      Screenshot();
      Run();
      Run();
    }
    // By now the frame has been told to close. Waiting out the limit would reveal a second save or
    // close still armed from the screenshot.
    Run(kScreenshotWaitMs);
    EXPECT_EQ(Count(L"QuizSavingComplete"), saves + 1);
    EXPECT_EQ(toolbar_.Calls().back(), L"CloseFrame(1)");
    EXPECT_EQ(std::count(toolbar_.Calls().begin(), toolbar_.Calls().end(), L"CloseFrame(1)"), 1);
    EXPECT_EQ(info_.GetResult(), 1);
    EXPECT_TRUE(boxes_.Calls().empty()) << "saved: no prompt";
    EXPECT_TRUE(dialogs_.FileRequests().empty()) << "no second save after the close";
    // Ends this window before the next pass builds another over the same fake view.
    window->Destroy();
  }
}

// ---- closing ----

struct CloseCase {
  const char* test;
  bool opened;       // else a new quiz that was never saved
  int changed;       // the movie's answer to "QuizChanged"
  int answer;        // the prompt's button; 0: no prompt expected
  int valid;         // the movie's answer to "ValidateQuiz"
  int closeResult;   // 0: the frame stays
};

class Closing : public ActionsTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, PromptsWhenChangedAndClosesWithTheResult)
{
  const CloseCase& c = GetParam();
  info_.SetTitles(L"Quizzes (App)", L"Preview");
  std::unique_ptr<TestWindow> window;
  if (c.opened) {
    window = Acting(Opened());
  } else {
    // A new quiz takes two steps: the window calls the movie, and the page's NewQuiz request then
    // makes the quiz open. There is no file behind it, so saving it has to ask for one.
    window = Acting(ReadyWithCore());
    window->CallNewQuiz(L"graded");
    view_.movie->Request(Request(L"NewQuiz"));
    AnswerSaves();
    // A cancelled file dialog, used where a Yes leads to "Save as". In the other cases of a new
    // quiz it stays queued.
    dialogs_.QueueFiles(std::nullopt);
  }
  toolbar_.Clear();
  ProvideSkinModule(*window);
  view_.movie->Answer(L"QuizChanged", Number(c.changed));
  view_.movie->Answer(L"ValidateQuiz", Number(c.valid));
  view_.movie->Answer(L"GetSettingsXml", Text(L"<settings><grid size=\"4\"/></settings>"));
  if (c.answer != 0)
    boxes_.QueueAnswer(c.answer);
  const std::wstring work = window->GetWorkFolder();
  // A template in the work folder, distinct enough to be recognised when the close carries it over
  // to the data folder.
  scratch_.write(fs::relative(fs::path(kmtutils::WStringToUtf8(work)) / "report_template.xml", scratch_.path()).string(),
                 "<report>mine</report>");

  window->RequestClose();
  // A changed quiz goes through the screenshot before the prompt, so the picture is ready should
  // the answer be Yes. An unchanged one skips both.
  if (c.changed) {
    EXPECT_TRUE(boxes_.Calls().empty()) << "the screenshot comes first";
    EXPECT_EQ(Count(L"GetQuestionScreenshot"), 1u);
    Screenshot();
    Run();
  }
  Run();
  if (c.answer == 0) {
    EXPECT_TRUE(boxes_.Calls().empty());
  } else {
    // Not limited to one box, since a failing save may report itself after the prompt. The prompt
    // has to be the first.
    ASSERT_FALSE(boxes_.Calls().empty());
    EXPECT_EQ(boxes_.Calls()[0].text, L"Änderungen speichern?");
    EXPECT_EQ(boxes_.Calls()[0].caption, L"Quizzes (App)");
    EXPECT_EQ(boxes_.Calls()[0].type, win32::MB_YESNOCANCEL | win32::MB_ICONQUESTION);
  }
  const fs::path data = DataFolder();
  if (c.closeResult == 0) {
    // Both possible results are ruled out, so a close with the wrong number cannot slip through.
    EXPECT_EQ(std::count(toolbar_.Calls().begin(), toolbar_.Calls().end(), L"CloseFrame(1)") +
                  std::count(toolbar_.Calls().begin(), toolbar_.Calls().end(), L"CloseFrame(2)"),
              0);
    EXPECT_TRUE(window->IsQuizOpen());
    EXPECT_EQ(info_.GetResult(), 1) << "untouched";
    EXPECT_FALSE(fs::exists(data / "settings.xml"));
    if (c.opened) {
      // Another editor gets the file read-only as long as this window holds its lock. An abandoned
      // close must not have released it.
      EXPECT_EQ(SecondEditor(quiz_.file), kmtutils::CFileLock::Access::ReadOnly) << "still locked";
    }
    return;
  }
  // The frame is told last, after the quiz has been closed and the settings stored.
  EXPECT_EQ(toolbar_.Calls().back(), L"CloseFrame(" + std::to_wstring(c.closeResult) + L")");
  EXPECT_EQ(info_.GetResult(), c.closeResult);
  EXPECT_FALSE(window->IsQuizOpen());
  // The settings come from the movie, so they have to be fetched before its window goes. A close
  // that is called off writes none.
  EXPECT_NE(testsupport::ScratchFolder::read(data / "settings.xml").find("<grid size=\"4\"/>"), std::string::npos);
  EXPECT_EQ(testsupport::ScratchFolder::read(data / "report_template.xml"), "<report>mine</report>");
  if (c.opened) {
    EXPECT_EQ(SecondEditor(quiz_.file), kmtutils::CFileLock::Access::ReadWrite) << "let go";
  }
  // The work folder itself stays and its contents are removed, which is why the template must be
  // copied out first.
  EXPECT_TRUE(fs::is_empty(fs::path(kmtutils::WStringToUtf8(work))));
}

// The number depends on whether the quiz came from a file, not on the answer: No gives 1 for the
// opened quiz and 2 for the new one. A Yes closes just when the save succeeds. With ValidateQuiz
// answering 0, or with the "Save as" dialog cancelled, the result is 0 and the quiz stays open.
INSTANTIATE_TEST_SUITE_P(
    Table, Closing,
    testing::Values(CloseCase{"UnchangedOpenedQuiz", true, 0, 0, 1, 1},
                    CloseCase{"UnchangedNewQuiz", false, 0, 0, 1, 2},
                    CloseCase{"CancelKeepsEverything", true, 1, win32::IDCANCEL, 1, 0},
                    CloseCase{"NoDropsTheChangesOfAQuizFromItsFile", true, 1, win32::IDNO, 1, 1},
                    CloseCase{"NoDropsANewQuiz", false, 1, win32::IDNO, 1, 2},
                    CloseCase{"YesSavesAndCloses", true, 1, win32::IDYES, 1, 1},
                    CloseCase{"YesWithAFailingSaveStays", true, 1, win32::IDYES, 0, 0},
                    CloseCase{"YesOnANewQuizWhoseSaveAsIsCancelledStays", false, 1, win32::IDYES, 1, 0}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.test); });

// ---- the save prompt before the open quiz is dropped ----

// Each command that would drop the open quiz, as the author starts it: the ribbon, the page,
// the recent-file list, the quick-start page, the frame's close.
enum class Command { NewGraded, NewSurvey, Open, OpenRecent, CloseQuiz, QuickStartNew, QuickStartOpen, QuickStartImport, Exit };

struct PromptCase {
  // A std::string, as these names are put together at run time and a pointer to a temporary would
  // dangle.
  std::string test;
  Command command;
  int changed;  // the movie's answer to "QuizChanged"
  int answer;   // the prompt's button; 0: no prompt expected
  int valid;    // the movie's answer to "ValidateQuiz" (the save of a Yes)
  bool runs;    // the command goes on
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.test; }

class SavePrompt : public ActionsTest, public testing::WithParamInterface<PromptCase> {
protected:
  // Starts the command; the quiz another open would bring is `other`.
  void Start(TestWindow& window, Command command, const fs::path& other)
  {
    switch (command) {
      case Command::NewGraded: window.CallNewQuiz(L"graded"); break;
      case Command::NewSurvey: window.CallNewQuiz(L"survey"); break;
      case Command::Open:
        dialogs_.QueueFiles(std::vector<std::wstring>{other.wstring()});
        view_.movie->Request(Request(L"OpenQuiz"));
        break;
      case Command::OpenRecent:
        // A recent file uses the same OpenQuiz request as the dialog; the path set beforehand is
        // what makes the open skip the question.
        window.SetPendingOpenPath(other.wstring());
        view_.movie->Request(Request(L"OpenQuiz"));
        break;
      case Command::CloseQuiz: window.CloseQuiz(); break;
      // The first flag is set for a new quiz and the last for an import. With neither, the path is
      // opened as the quiz itself.
      case Command::QuickStartNew: window.OnQuickStartClosed(QuickStartChoice{L"", true, true, false}); break;
      case Command::QuickStartOpen: window.OnQuickStartClosed(QuickStartChoice{other.wstring(), false, true, false}); break;
      case Command::QuickStartImport: window.OnQuickStartClosed(QuickStartChoice{other.wstring(), false, true, true}); break;
      case Command::Exit: window.RequestClose(); break;
    }
  }

  // Whether the command did what it is for.
  bool Ran(const TestWindow& window, Command command, const fs::path& other, const std::vector<std::wstring>& imported)
  {
    switch (command) {
      case Command::NewGraded:
      case Command::QuickStartNew: return Count(L"CallNewQuiz") == 1 && window.GetRequestedQuizType() == L"graded";
      case Command::NewSurvey: return Count(L"CallNewQuiz") == 1 && window.GetRequestedQuizType() == L"survey";
      case Command::Open:
      case Command::OpenRecent:
      case Command::QuickStartOpen: return window.GetCurrentQuizPath() == other.wstring();
      case Command::CloseQuiz: return Count(L"CloseQuiz") == 1;
      case Command::QuickStartImport: return imported == std::vector<std::wstring>{other.wstring()};
      case Command::Exit:
        // The quiz was opened from its file, so the expected result is 1. Counting also rejects a
        // frame that is closed twice.
        return std::count(toolbar_.Calls().begin(), toolbar_.Calls().end(), L"CloseFrame(1)") == 1;
    }
    return false;
  }
};

TEST_P(SavePrompt, AsksBeforeAChangedQuizIsDroppedAndDoesWhatTheAnswerSays)
{
  const PromptCase& c = GetParam();
  info_.SetTitles(L"Quizzes (App)", L"Preview");
  auto window = Acting(Opened());
  fs::create_directories(scratch_.path() / "other");
  // Built in a folder of its own, so that the second quiz has a path different from the open one
  // and a change of path can be seen.
  const fs::path other = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "other").file;
  std::vector<std::wstring> imported;
  // Stands in for the real import: it records the path and reports success, so this table tests
  // the prompt and not the reading of slides.
  window->import = [&](const std::wstring& path) {
    imported.push_back(path);
    return true;
  };
  const std::string before = SavedQuizXml(quiz_.file);
  view_.movie->Answer(L"QuizChanged", Number(c.changed));
  view_.movie->Answer(L"ValidateQuiz", Number(c.valid));
  if (c.answer != 0) boxes_.QueueAnswer(c.answer);
  toolbar_.Clear();

  Start(*window, c.command, other);
  // Commands differ in how many timers they pass through; two runs cover the prompt and what
  // follows it. No skin module is provided here, so no screenshot is waited for.
  Run();
  Run();

  if (c.answer == 0) {
    EXPECT_TRUE(boxes_.Calls().empty());
  } else {
    // Exactly one box. A command that goes through several steps, such as opening, which also
    // closes the old quiz, must not ask again.
    ASSERT_EQ(boxes_.Calls().size(), 1u) << "one question, whichever command asked it";
    EXPECT_EQ(boxes_.Calls()[0].text, L"Änderungen speichern?");
    EXPECT_EQ(boxes_.Calls()[0].caption, L"Quizzes (App)");
    EXPECT_EQ(boxes_.Calls()[0].type, win32::MB_YESNOCANCEL | win32::MB_ICONQUESTION);
  }
  // Yes saves the quiz into its own file before the command goes on; nothing else does.
  const bool saved = c.answer == win32::IDYES && c.valid != 0;
  EXPECT_EQ(SavedQuizXml(quiz_.file), saved ? "<quiz><title>Saved</title></quiz>" : before);
  EXPECT_EQ(Ran(*window, c.command, other, imported), c.runs);
  if (!c.runs) {
    EXPECT_TRUE(window->IsQuizOpen());
    EXPECT_EQ(window->GetCurrentQuizPath(), quiz_.file.wstring()) << "the quiz and its file stay";
    // A refused command must leave nothing waiting, or a later action could set it off.
    EXPECT_FALSE(window->IsSavePromptPending());
  }
  if (!c.runs && c.command == Command::OpenRecent) {
    // The recent file the author did not open is not opened by a later Open either.
    dialogs_.QueueFiles(std::nullopt);
    // Now unchanged, so the next Open brings no prompt and goes straight to choosing a file.
    view_.movie->Answer(L"QuizChanged", Number(0));
    view_.movie->Request(Request(L"OpenQuiz"));
    Run();
    EXPECT_EQ(window->GetCurrentQuizPath(), quiz_.file.wstring());
    // A path still pending from the refused command would have been opened without this dialog.
    EXPECT_EQ(dialogs_.FileRequests().size(), 1u) << "the open dialog asks instead";
  }
}

// Crosses 9 commands with 5 answers into 45 cases, with names such as
// "NewGraded_CancelKeepsEverything". A new command therefore gets every answer once it is listed
// here and in Start and Ran.
std::vector<PromptCase> PromptCases()
{
  const std::pair<const char*, Command> commands[] = {
      {"NewGraded", Command::NewGraded},         {"NewSurvey", Command::NewSurvey},
      {"Open", Command::Open},                   {"OpenRecent", Command::OpenRecent},
      {"CloseQuiz", Command::CloseQuiz},         {"QuickStartNew", Command::QuickStartNew},
      {"QuickStartOpen", Command::QuickStartOpen}, {"QuickStartImport", Command::QuickStartImport},
      {"Exit", Command::Exit}};
  // The answers, each for every command.
  const struct {
    const char* suffix;
    int changed, answer, valid;
    bool runs;
  } answers[] = {{"UnchangedGoesOnWithoutAsking", 0, 0, 1, true},
                 {"CancelKeepsEverything", 1, win32::IDCANCEL, 1, false},
                 {"NoDropsTheChanges", 1, win32::IDNO, 1, true},
                 {"YesSavesThenGoesOn", 1, win32::IDYES, 1, true},
                 {"YesWhoseSaveFailsKeepsEverything", 1, win32::IDYES, 0, false}};
  std::vector<PromptCase> cases;
  for (const auto& [name, command] : commands)
    for (const auto& a : answers)
      cases.push_back(PromptCase{std::string(name) + "_" + a.suffix, command, a.changed, a.answer, a.valid, a.runs});
  return cases;
}

// GoogleTest requires these names to be unique and limited to letters, digits and underscores,
// which the suffixes keep to.
INSTANTIATE_TEST_SUITE_P(Table, SavePrompt, testing::ValuesIn(PromptCases()),
                         [](const testing::TestParamInfo<PromptCase>& info) { return info.param.test; });

// While the prompt waits for the quiz's picture, a save or the close replaces it: only the
// last request runs.
TEST_F(ActionsTest, ALaterRequestReplacesAWaitingSavePrompt)
{
  auto window = Acting(Opened());
  ProvideSkinModule(*window);
  // Makes the close want a prompt; an unchanged quiz would be closed without waiting for anything.
  view_.movie->Answer(L"QuizChanged", Number(1));
  window->CloseQuiz();
  Run();
  EXPECT_EQ(Count(L"GetQuestionScreenshot"), 1u) << "the picture comes first";
  // Two things are now outstanding, the picture and the question that depends on it. The save
  // request below arrives between them.
  EXPECT_TRUE(window->IsSavePromptPending());
  view_.movie->Request(Request(L"SaveQuiz"));
  Run();
  EXPECT_FALSE(window->IsSavePromptPending());
  Screenshot();
  Run();
  // The picture was asked for twice, so a second answer is played too. It must not bring back the
  // prompt that was replaced.
  Screenshot();
  Run();
  Run(kScreenshotWaitMs);
  EXPECT_TRUE(boxes_.Calls().empty());
  EXPECT_EQ(Count(L"QuizSavingComplete"), 1u);
  // The replaced command is dropped for good and does not resume after the save.
  EXPECT_EQ(Count(L"CloseQuiz"), 0u);
}

TEST_F(ActionsTest, ClosingAfterAFailedStartKeepsTheStartsCode)
{
  // Make() gives a window that has not been created, and no movies are installed, so Create has to
  // fail.
  auto window = Make();
  EXPECT_FALSE(window->Create(&view_)) << "no movies installed";
  ASSERT_EQ(info_.GetResult(), 112);
  toolbar_.Clear();
  window->RequestClose();
  EXPECT_EQ(toolbar_.Calls(), std::vector<std::wstring>{L"CloseFrame(2)"});
  // The frame is closed with 2, yet the record keeps 112: a failure code of the start is not
  // overwritten by the result of an ordinary close.
  EXPECT_EQ(info_.GetResult(), 112);
  EXPECT_TRUE(boxes_.Calls().empty());
}

TEST_F(ActionsTest, EscapePromptsWithoutAScreenshot)
{
  auto window = Acting(Opened());
  // With the module there a screenshot would be possible, so its absence below is due to Escape
  // and not to a missing file.
  ProvideSkinModule(*window);
  view_.movie->Answer(L"QuizChanged", Number(1));
  boxes_.QueueAnswer(win32::IDCANCEL);
  window->OnEscapeKey();
  EXPECT_TRUE(boxes_.Calls().empty());
  // The prompt waits for the timer, so the movie's key handling has returned before a modal box
  // opens.
  Run();
  EXPECT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(Count(L"GetQuestionScreenshot"), 0u);
  EXPECT_TRUE(window->IsQuizOpen());
}

TEST_F(ActionsTest, ExportThenCloseReportsTheQuizAsNotItsFile)
{
  auto window = Acting(Opened());
  view_.movie->Answer(L"QuizChanged", Number(0));
  // The target of the export. No skin module is provided, so two runs carry the command through to
  // the written file.
  dialogs_.QueueFiles(std::vector<std::wstring>{(scratch_.path() / "quizzes" / "out.zip").wstring()});
  view_.movie->Request(Request(L"Export"));
  Run();
  Run();
  ASSERT_TRUE(fs::exists(scratch_.path() / "quizzes" / "out.zip"));
  window->RequestClose();
  // The export leaves the quiz tied to the file it was opened from. Hence the result is 1, not the
  // 2 of a quiz without a file.
  EXPECT_EQ(toolbar_.Calls().back(), L"CloseFrame(1)") << "the opened file is still the quiz's content";
}

// ---- the question clipboard and the desktop clipboard ----

TEST_F(ActionsTest, CopiedQuestionsReachTheClipboardOnceAndAreForgotten)
{
  auto window = Acting(Ready());
  window->OnShowWindow();
  const fs::path work = fs::path(kmtutils::WStringToUtf8(window->GetWorkFolder()));
  // The resources are named relative to the work folder, so the files have to be there when the
  // deferred copy runs.
  scratch_.write(fs::relative(work / "b.png", scratch_.path()).string(), "png");
  scratch_.write(fs::relative(work / "a.mp3", scratch_.path()).string(), "mp3");
  libflashplayer::CFlashArgument resources;
  // Raw text, since the resources come as an object argument. The questions are XML inside a
  // string and thus escaped: &lt;questions becomes <questions once the request is parsed.
  view_.movie->Request(std::wstring(L"<invoke name=\"OnQuestionsCopy\" returntype=\"xml\"><arguments>"
                                    L"<string>&lt;questions n=&quot;2&quot;/&gt;</string>"
                                    L"<object><property id=\"res2\"><string>b.png</string></property>"
                                    L"<property id=\"res1\"><string>a.mp3</string></property></object>"
                                    L"</arguments></invoke>"));
  // Kept until the timer runs. The page sent res2 before res1; the comparison goes by key, so that
  // order does not matter.
  EXPECT_EQ(window->GetRequestData().copiedResources,
            (mainframe::ResourceMap{{L"res1", L"a.mp3"}, {L"res2", L"b.png"}}));
  Run();
  EXPECT_EQ(Count(L"QuestionsCopyComplete"), 1u);
  // Forgotten after the copy, so that a later run cannot put old questions on the clipboard.
  EXPECT_TRUE(window->GetRequestData().copiedQuestions.empty());
  EXPECT_TRUE(window->GetRequestData().copiedResources.empty());

  // Reads back through the installed fake in the way another editor window would, using the
  // registered format's name and not the writer's data.
  kmtutils::CClipboard reader;
  std::wstring text;
  ASSERT_TRUE(reader.ReadText(reader.RegisterFormat(mainframe::kCopyQuestionFormat), text));
  std::wstring questions;
  mainframe::ResourceMap copied;
  ASSERT_TRUE(mainframe::ReadCopyQuestionsXml(text, questions, copied));
  EXPECT_EQ(questions, L"<questions n=\"2\"/>");
  EXPECT_EQ(copied, (mainframe::ResourceMap{{L"res1", L"a.mp3"}, {L"res2", L"b.png"}}));
}

TEST_F(ActionsTest, AClipboardChangeReachesTheMovieOnlyWhileAQuizIsOpen)
{
  ui::CFakeClipboardWatch watch;
  // Installed before the window is shown, because showing it is what starts the watch.
  ui::CScopedInstall<ui::IClipboardWatch> installWatch(watch);
  auto window = Acting(ReadyWithCore());
  window->OnShowWindow();
  window->OnShowWindow();
  EXPECT_EQ(watch.Watches(), 1u) << "shown once";
  watch.Change();
  Run();
  // The change was noticed but not passed on, since the page has no quiz to paste into.
  EXPECT_EQ(Count(L"ClipboardContentTypeChanged"), 0u) << "no quiz";

  window->CallNewQuiz(L"survey");
  view_.movie->Request(Request(L"NewQuiz"));
  // Taken after the new quiz, which may tell the movie the clipboard's state itself.
  const std::size_t afterNew = Count(L"ClipboardContentTypeChanged");
  clipboard_.Put(ui::CF_UNICODETEXT, ui::TextToBlock(L"from another window"));
  watch.Change();
  // Two changes before the timer runs fold into one call, which reports the content found at that
  // time.
  watch.Change();
  Run();
  EXPECT_EQ(Count(L"ClipboardContentTypeChanged"), afterNew + 1) << "a burst is told once";
  EXPECT_EQ(LastCall().GetArgument(0).ToString(), L"text");

  window->Destroy();
  // The watch has to end with the window, or a later clipboard change would reach an object that
  // is gone.
  EXPECT_EQ(watch.Watches(), 0u);
}

TEST_F(ActionsTest, TheRibbonsClipboardButtonsAndTheUndoKeysGoToTheMovie)
{
  // Not wrapped in Acting, and no timer is run: these commands call the movie directly.
  auto window = Ready();
  window->CallCut();
  window->CallCopy();
  window->CallPaste();
  window->CallUndo();
  window->CallRedo();
  EXPECT_EQ(CallNames(),
            (std::vector<std::wstring>{L"CallCut", L"CallCopy", L"CallPaste", L"CallUndo", L"CallRedo"}));
}

TEST_F(ActionsTest, WebPagesOpenOverTheWindowAndTheEditionHasTheForum)
{
  ui::CFakeOpener opener;
  ui::CScopedInstall<ui::IOpener> installOpener(opener);
  auto base = Ready();
  base->OpenForumPage();
  EXPECT_TRUE(opener.Opened().empty()) << "the base has no forum";
  const struct {
    unsigned id;
    const wchar_t* path;
  } pages[] = {{212, L"/go/docs/examora/6.0"}, {1023, L"/go/support?p="}, {1020, L"https://"}};
  for (const auto& page : pages) {
    base->OpenWebPage(page.id);
    ASSERT_FALSE(opener.Opened().empty());
    // The first check compares with the shared address builder. The next one looks for a fixed
    // part of the path, so an error in the builder cannot hide in both.
    EXPECT_EQ(opener.Opened().back(), MakeProductWebPageUrl(page.id, GetProductPageFields()));
    EXPECT_NE(opener.Opened().back().find(page.path), std::wstring::npos) << opener.Opened().back();
    EXPECT_EQ(opener.Owners().back(), view_.GetHandle());
  }
  // The base window is finished with before the edition's window takes over the same fake view.
  base->Destroy();
  base.reset();
  InstallMovies();
  auto edition = Make<TestWindowFree>();
  ASSERT_TRUE(edition->Create(&view_));
  edition->OpenForumPage();
  // Three pages from the base window and the forum make four; the forum call on the base window
  // added nothing.
  ASSERT_EQ(opener.Opened().size(), 4u);
  EXPECT_NE(opener.Opened().back().find(L"/go/forum"), std::wstring::npos) << opener.Opened().back();
}

// ---- the start and the quick-start page ----

TEST_F(ActionsTest, TheStartFileOpensOnceAndLaterOpensAsk)
{
  fs::create_directories(scratch_.path() / "quizzes");
  quiz_ = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  auto window = Acting(ReadyWithCore());
  // Set before the page reports that it has loaded, which is the moment the start file is opened.
  window->SetFileToOpen(quiz_.file.wstring());
  view_.movie->Request(Request(L"OnApplicationLoaded"));
  Run();
  EXPECT_EQ(window->GetCurrentQuizPath(), quiz_.file.wstring());
  EXPECT_TRUE(dialogs_.FileRequests().empty());
  EXPECT_EQ(toolbar_.Calls().back(), L"RefreshRibbon()");

  // The opened quiz is unchanged: the next Open asks for a file and nothing else.
  view_.movie->Answer(L"QuizChanged", Number(0));
  view_.movie->Request(Request(L"OpenQuiz"));
  Run();
  // The start file was used up by the first open. Were it still remembered, this Open would load
  // it again without asking.
  ASSERT_EQ(dialogs_.FileRequests().size(), 1u);
  EXPECT_TRUE(dialogs_.FileRequests()[0].open);
  EXPECT_EQ(dialogs_.FileRequests()[0].title, L"Open");
}

TEST_F(ActionsTest, QuickStartShowsOverTheEditorAndANewQuizClosesIt)
{
  auto window = Acting(ReadyWithCore());
  // The movie answers inside the call, so the new quiz is open by the time OnQuickStartClosed
  // returns and no Run is needed.
  view_.movie->OnCall(L"CallNewQuiz",
                      [](CScriptedMovie& movie, const CExternalInterfaceCall&) { movie.Request(Request(L"NewQuiz")); });
  view_.movie->Request(Request(L"OnApplicationLoaded"));
  Run();
  EXPECT_EQ(services_.Calls(), std::vector<std::wstring>{L"ShowQuickStart(17)"});
  EXPECT_TRUE(window->IsQuickStartOpen());
  window->CentreQuickStart();
  // The page is centred over the view's rectangle on the screen, which this test leaves as the
  // fixture set it.
  EXPECT_EQ(services_.Calls().back(), L"CentreQuickStart(40,30,800,600)");

  window->OnQuickStartClosed(QuickStartChoice{L"", true, true, false});
  EXPECT_EQ(window->GetRequestedQuizType(), L"graded");
  EXPECT_EQ(Sent(L"SetQuizType"), std::vector<std::wstring>{L"graded"});
  EXPECT_EQ(services_.Calls().back(), L"CloseQuickStart()");
  EXPECT_FALSE(window->IsQuickStartOpen());
  // The page is closed by the quiz becoming open, not by the choice alone.
  EXPECT_TRUE(window->IsQuizOpen());
  // A closed page is not re-centred.
  const std::size_t calls = services_.Calls().size();
  window->CentreQuickStart();
  EXPECT_EQ(services_.Calls().size(), calls);
}

// The quick-start page loads while the editor's own movie loads, and is shown once that
// movie is ready; a quiz named at the start needs no page.
TEST_F(ActionsTest, TheQuickStartPageLoadsBesideTheEditorsMovie)
{
  InstallMovies();
  auto window = Make();
  // Set directly, because the services must be in place before Create and the ready-made windows
  // are already created. Create is where the page begins to load.
  window->runActions = true;
  window->SetEditorServices(&services_);
  ASSERT_TRUE(window->Create(&view_));
  EXPECT_EQ(services_.Calls(), std::vector<std::wstring>{L"PrepareQuickStart(17)"});
  view_.movie->Request(Request(L"OnApplicationLoaded"));
  Run();
  // Prepared once and then shown. The second entry comes just after the movie's report and the
  // timer.
  EXPECT_EQ(services_.Calls(), (std::vector<std::wstring>{L"PrepareQuickStart(17)", L"ShowQuickStart(17)"}));
  EXPECT_TRUE(window->IsQuickStartOpen());
}

TEST_F(ActionsTest, AQuizNamedAtTheStartLoadsNoQuickStartPage)
{
  InstallMovies();
  auto window = Make();
  window->SetEditorServices(&services_);
  // Must precede Create, which decides there whether to prepare the page. The name alone counts;
  // the file is not made.
  window->SetFileToOpen((scratch_.path() / "quizzes" / "named.quiz").wstring());
  ASSERT_TRUE(window->Create(&view_));
  // Without a start file this list would hold the PrepareQuickStart entry.
  EXPECT_EQ(services_.Calls(), std::vector<std::wstring>{});
}

TEST_F(ActionsTest, QuickStartImportsCountTheTitlesWithNewQuizzes)
{
  auto window = Acting(ReadyWithCore());
  std::vector<std::wstring> imported;
  // Replaces the import and refuses one path, so that a success and a failure can be compared
  // without real files.
  window->import = [&](const std::wstring& path) {
    imported.push_back(path);
    return path != L"/q/broken.quiz";
  };
  window->OnQuickStartClosed(QuickStartChoice{L"/q/slides.quiz", false, true, true});
  EXPECT_EQ(Sent(L"SetQuizTitle"), std::vector<std::wstring>{L"Test 1"});
  EXPECT_EQ(view_.text, L"Test 1 - Free Examora");
  // A refused import counts nothing.
  window->OnQuickStartClosed(QuickStartChoice{L"/q/broken.quiz", false, true, true});
  EXPECT_EQ(Sent(L"SetQuizTitle").size(), 1u);
  window->CallNewQuiz(L"survey");
  view_.movie->Request(Request(L"NewQuiz"));
  // The numbering is shared: the successful import took 1, the refused one took none, and so the
  // new quiz gets 2 and not 3.
  EXPECT_EQ(Sent(L"SetQuizTitle").back(), L"Test 2");
  EXPECT_EQ(imported, (std::vector<std::wstring>{L"/q/slides.quiz", L"/q/broken.quiz"}));
}

TEST_F(ActionsTest, QuickStartImportBringsTheFilesSlidesIntoTheFirstNewQuiz)
{
  fs::create_directories(scratch_.path() / "quizzes");
  quiz_ = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  auto window = Acting(ReadyWithCore());
  // The import runs for real here, without the hook, and asks the page for the type of the quiz
  // that receives the slides.
  view_.movie->Answer(L"GetQuizType", Text(L"graded"));
  window->OnQuickStartClosed(QuickStartChoice{quiz_.file.wstring(), false, true, true});
  EXPECT_TRUE(boxes_.Calls().empty());
  EXPECT_EQ(Sent(L"ReloadImportedQuiz"), std::vector<std::wstring>{kmtutils::Utf8ToWString(testsupport::AllKindsQuizXml())});
  EXPECT_EQ(Sent(L"SetQuizTitle"), std::vector<std::wstring>{L"Test 1"});
  // An import leaves the quiz without a file, so a later save has to ask where to put it and
  // cannot overwrite the source.
  EXPECT_TRUE(window->GetCurrentQuizPath().empty()) << "the slides came in, not the file";
}

TEST_F(ActionsTest, QuickStartFileOpensThatQuiz)
{
  fs::create_directories(scratch_.path() / "quizzes");
  quiz_ = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
  auto window = Acting(ReadyWithCore());
  // The same path as in the import test but with the last flag off: the file itself becomes the
  // open quiz and its path is kept.
  window->OnQuickStartClosed(QuickStartChoice{quiz_.file.wstring(), false, true, false});
  EXPECT_EQ(window->GetCurrentQuizPath(), quiz_.file.wstring());
  EXPECT_TRUE(window->IsQuizOpen());
  // Neither a choice nor a file: nothing happens.
  window->OnQuickStartClosed(QuickStartChoice{L"", false, false, false});
  // An empty choice must leave the open quiz alone; it must not be taken for a request to close or
  // replace it.
  EXPECT_EQ(window->GetCurrentQuizPath(), quiz_.file.wstring());
}

}  // namespace
