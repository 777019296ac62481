/*
 * Runs the quiz preview dialog's modal loop over a fake platform. Each test passes a function that
 * acts inside the loop, either as the movie (requests) or as the user (cancel, Escape), and then
 * checks the end code, the view's state and what the movie recorded. A video request only posts a
 * step to the fake timers, so a test decides with RunPosted when the video opens. The dialog is
 * gone by the time RunPreview returns, while the movie, the view's state and the list of shown
 * videos stay readable.
 */
#include "shell/preview_quiz_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <libflashplayer/flash_xml.h>
#include <ui/fake_timers.h>
#include <win32/constants.h>

#include "fake_dialog_platform.h"

namespace {

using namespace editor_test;
using libflashplayer::CExternalInterfaceCall;

const ui::HWND kOwner = Handle(0x100);
// Left, top, width and height, the way the centring sums below use them.
const DialogRect kOwnerRect{100, 50, 1200, 900};

// One call of the dialog's video callback, stored so that a test can check who owned the video and
// which path and folder it got.
struct VideoShown {
  ui::HWND owner;
  std::wstring video;
  std::wstring workFolder;
};

class PreviewQuiz : public testing::Test {
protected:
  void SetUp() override
  {
    platform_.AddWindow(kOwner, kOwnerRect);
    // The owner starts as the active window, so a video owned by the dialog instead shows that the
    // dialog became active.
    platform_.SetActive(kOwner);
  }

  // The callback captures the fixture, so the dialog must not outlive it.
  std::unique_ptr<CPreviewQuizDlg> MakeDialog()
  {
    auto dialog = std::make_unique<CPreviewQuizDlg>(
        L"/opt/tessaly/preview/player.swf", L"/tmp/q1/preview.xml",
        [this](ui::HWND owner, const std::wstring& video, const std::wstring& folder) {
          videos_.push_back({owner, video, folder});
        });
    dialog->SetTitle(L"Preview - Quiz 1");
    dialog->SetWorkFolder(L"/tmp/q1/");
    return dialog;
  }

  // Runs the dialog with the script inside its loop; the view's state afterwards.
  std::pair<int, std::shared_ptr<ViewState>> RunPreview(std::function<void(CFakeDialogView&)> play,
                                                        bool failGrants = false)
  {
    ViewScript script;
    script.failGrants = failGrants;
    // Taken before the script is moved into the queue; the tests read the movie's record through
    // it after the run.
    movie_ = script.movie;
    script.play = std::move(play);
    platform_.QueueView(std::move(script));
    // The dialog is a temporary, destroyed at the end of this statement and so before the state is
    // read. Steps it posted and that have not run yet outlive it in timers_.
    const int result = MakeDialog()->DoModal(kOwner);
    return {result, platform_.Views().back()};
  }

  CFakeDialogPlatform platform_;
  ui::CFakeTimers timers_;
  // Declared after timers_ and so destroyed before it: the installation never refers to timers
  // that are gone.
  ui::CScopedInstall<ui::ITimers> installTimers_{timers_};
  // The movie of the latest RunPreview; each run replaces it.
  std::shared_ptr<libflashplayer::CScriptedMovie> movie_;
  std::vector<VideoShown> videos_;
};

TEST_F(PreviewQuiz, LoadedMovieGetsTheDataPathAndTheWindowItsSize)
{
  const auto [result, state] = RunPreview([](CFakeDialogView& view) {
    view.Request(MovieCall(L"onApplicationLoaded"));
    view.Request(MovieCall(L"finishQuiz"));
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(movie_->Record().movie, L"/opt/tessaly/preview/player.swf");
  ASSERT_EQ(CalledFunctions(*movie_), std::vector<std::wstring>{L"initialize"});
  // The call is indexed here, which is why the list of functions is asserted above and not just
  // expected.
  const auto& initialize = *movie_->Record().calls[0].call;
  ASSERT_EQ(initialize.GetArgumentCount(), 1u);
  // The movie reads the data, and only it, through the window's grant.
  EXPECT_EQ(initialize.GetStringArgument(0), L"granted:/tmp/q1/preview.xml");
  EXPECT_EQ(state->granted, std::vector<std::wstring>{L"/tmp/q1/preview.xml"});
  // The window lets the movie make exactly the requests the dialog answers.
  EXPECT_EQ(movie_->Record().declared,
            std::optional(std::vector<std::wstring>{L"onApplicationLoaded", L"finishQuiz", L"ShowVideoPreview"}));
  EXPECT_EQ(state->caption, L"Preview - Quiz 1");
  EXPECT_EQ(state->icon, 128);
  EXPECT_EQ(state->minimumSize, std::pair(728, 575));
  EXPECT_EQ(state->rect.width, 728);
  EXPECT_EQ(state->rect.height, 575);
  // Centred over the owner.
  EXPECT_EQ(state->rect.left, 100 + (1200 - 728) / 2);
  // The odd difference truncates: (900 - 575) / 2 is 162, so the top is 212.
  EXPECT_EQ(state->rect.top, 50 + (900 - 575) / 2);
  EXPECT_TRUE(state->focused);
  EXPECT_TRUE(state->destroyed);
}

// Data the window cannot grant (gone meanwhile) is never named to the movie.
TEST_F(PreviewQuiz, DataThatCannotBeGrantedIsNotHandedToTheMovie)
{
  const auto [result, state] = RunPreview(
      [](CFakeDialogView& view) {
        view.Request(MovieCall(L"onApplicationLoaded"));
        // Without the data the movie gets no initialize call, and the dialog stays open until the
        // user cancels, hence the 2 below.
        view.Cancel();
      },
      true);
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(CalledFunctions(*movie_).empty());
}

// The movie's finishQuiz ends with 1, the user's Cancel and Escape with 2. Request names are case
// sensitive, so both other spellings leave the dialog open. Once an end code is set a later end
// does not replace it: Cancel followed by finishQuiz stays 2.
TEST_F(PreviewQuiz, EndCodesOfTheMovieAndTheUser)
{
  struct Case {
    const char* what;
    std::function<void(CFakeDialogView&)> play;
    int result;
  };
  const Case cases[] = {
      {"finishQuiz", [](CFakeDialogView& v) { v.Request(MovieCall(L"finishQuiz")); }, 1},
      {"Cancel", [](CFakeDialogView& v) { v.Cancel(); }, 2},
      {"Escape", [](CFakeDialogView& v) { EXPECT_TRUE(v.Input(EDialogInput::kEscapeKeyDown)); }, 2},
      {"FinishQuiz ignored", [](CFakeDialogView& v) { v.Request(MovieCall(L"FinishQuiz")); }, kStillOpen},
      {"unknown call ignored", [](CFakeDialogView& v) { v.Request(MovieCall(L"finishquiz")); }, kStillOpen},
      {"first end wins",
       [](CFakeDialogView& v) {
         v.Cancel();
         v.Request(MovieCall(L"finishQuiz"));
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunPreview(c.play).first, c.result);
  }
}

// The player's control hears the preview's three requests; another window's request, from a
// movie playing in the preview, reaches nothing.
TEST_F(PreviewQuiz, OnlyThePlayersRequestsReachTheDialog)
{
  const auto [result, state] = RunPreview([this](CFakeDialogView& view) {
    view.Request(MovieCall(L"FileDialog_ShowOpenDialog", {L"All files|*.*|"}));
    view.Request(MovieCall(L"SaveQuizAs"));
    view.Request(MovieCall(L"DialogShell_OnDialogClosed"));
    view.Request(MovieCall(L"ShowVideoPreview", {L"clip.flv"}));
    // Only the video request posts a step; the three foreign requests before it add nothing to the
    // count. The step has to run here, while the dialog is still open.
    EXPECT_EQ(timers_.RunPosted(), 1);
    view.Request(MovieCall(L"onApplicationLoaded"));
    view.Request(MovieCall(L"finishQuiz"));
  });
  EXPECT_EQ(result, 1);
  // The movie keeps dropped requests as raw text, so they are parsed back to compare their names.
  std::vector<std::wstring> dropped;
  for (const std::wstring& request : movie_->Record().dropped)
    dropped.push_back(libflashplayer::CFlashRequestParser::ParseRequest(request)->GetFunctionName());
  EXPECT_EQ(dropped, (std::vector<std::wstring>{L"FileDialog_ShowOpenDialog", L"SaveQuizAs", L"DialogShell_OnDialogClosed"}));
  EXPECT_EQ(CalledFunctions(*movie_), std::vector<std::wstring>{L"initialize"});
  ASSERT_EQ(videos_.size(), 1u);
  EXPECT_EQ(videos_[0].video, L"clip.flv");
}

// When the movie's control cannot be set up, DoModal returns the base class's code for the failed
// step and never enters its loop.
TEST_F(PreviewQuiz, HostFailuresEndWithTheBaseCodes)
{
  struct Case {
    libflashplayer::CScriptedMovie::EStep step;
    int result;
  };
  const Case cases[] = {
      {libflashplayer::CScriptedMovie::EStep::kCreateControl, CBaseDialog::kNoControl},
      {libflashplayer::CScriptedMovie::EStep::kQueryShockwaveFlash, CBaseDialog::kNoShockwaveFlash},
  };
  for (const Case& c : cases) {
    ViewScript script;
    // The failure must be set before the view is queued, so this test builds its script itself and
    // does not use RunPreview.
    script.movie->SetResult(c.step, win32::E_FAIL);
    bool played = false;
    script.play = [&](CFakeDialogView&) { played = true; };
    platform_.QueueView(std::move(script));
    EXPECT_EQ(MakeDialog()->DoModal(kOwner), c.result);
    EXPECT_FALSE(played) << "no loop after a failed host";
  }
}

TEST_F(PreviewQuiz, VideoOpensAfterTheCallOnceWithTheLastPath)
{
  auto video = [](const std::wstring& path) {
    CExternalInterfaceCall call(L"ShowVideoPreview");
    call.AddString(path);
    return call;
  };
  const auto [result, state] = RunPreview([&](CFakeDialogView& view) {
    view.Request(video(L""));
    EXPECT_EQ(timers_.RunPosted(), 0) << "an empty path asks for nothing";
    view.Request(video(L"/tmp/q1/a.mp4"));
    view.Request(video(L"/tmp/q1/b.mp4"));
    EXPECT_TRUE(videos_.empty()) << "never inside the movie's call";
    EXPECT_EQ(timers_.RunPosted(), 1);
    // A failed assertion leaves only this function, not the whole test.
    ASSERT_EQ(videos_.size(), 1u);
    EXPECT_EQ(videos_[0].video, L"/tmp/q1/b.mp4");
    EXPECT_EQ(videos_[0].workFolder, L"/tmp/q1/");
    EXPECT_EQ(videos_[0].owner, view.State().handle) << "owned by the active window";
    // A later request is a new step.
    view.Request(video(L"/tmp/q1/c.mp4"));
    timers_.RunPosted();
    view.Cancel();
  });
  EXPECT_EQ(result, 2);
  ASSERT_EQ(videos_.size(), 2u);
  EXPECT_EQ(videos_[1].video, L"/tmp/q1/c.mp4");
}

// The request posts its step, then finishQuiz ends the dialog and RunPreview destroys it. The step
// still runs, as the count of 1 shows, but must find the dialog gone and open nothing.
TEST_F(PreviewQuiz, AStepPostedBeforeTheDialogWentOpensNothing)
{
  RunPreview([](CFakeDialogView& view) {
    CExternalInterfaceCall call(L"ShowVideoPreview");
    call.AddString(L"/tmp/q1/a.mp4");
    view.Request(call);
    view.Request(MovieCall(L"finishQuiz"));
  });
  EXPECT_EQ(timers_.RunPosted(), 1);
  EXPECT_TRUE(videos_.empty());
}

// A missing argument, a number in place of the path and text that is not complete XML are each
// ignored: nothing is posted and the dialog stays open.
TEST_F(PreviewQuiz, MalformedCallsChangeNothing)
{
  const auto [result, state] = RunPreview([](CFakeDialogView& view) {
    view.Request(MovieCall(L"ShowVideoPreview"));
    auto number = MovieCall(L"ShowVideoPreview");
    number.AddInteger(4);
    view.Request(number);
    // Sent as raw text, cut off inside its first tag, so it cannot be parsed as a call.
    view.Movie().Request(std::wstring(L"<invoke"));
  });
  EXPECT_EQ(result, kStillOpen);
  EXPECT_EQ(timers_.RunPosted(), 0);
}

}  // namespace
