/*
 * Tests the video preview dialog with no real window or media engine. A fake view holds the
 * slider, the button pair and the end code, and a fake engine logs the calls it gets. Open builds
 * the dialog with a factory that sets up this engine, attaches the view and only then initialises
 * the dialog; failures must be filled in before it, because the factory reads them. Engine events
 * reach the dialog as posted steps, so a test raises an event and then calls RunPosted. Slider
 * movement comes from a timer that the tests advance by hand.
 */
#include <gtest/gtest.h>

#include <shell/fake_media_backend.h>
#include <shell/question_video_preview_dlg.h>
#include <testsupport/scratch_folder.h>
#include <ui/fake_message_box.h>
#include <ui/fake_timers.h>

namespace {

using Calls = std::vector<std::wstring>;
// Two different handles, so the tests can tell the window that owns message boxes from the one the
// video is drawn in.
const auto kDialog = reinterpret_cast<ui::HWND>(0x208);
const auto kPreviewHost = reinterpret_cast<ui::HWND>(0x211);

class CFakeVideoPreviewView : public IQuestionVideoPreviewDlgView {
public:
  ui::HWND GetWindow() const override { return kDialog; }
  ui::HWND GetVideoHost() const override { return kPreviewHost; }
  void ShowControl(int id, bool show) override { shown[id] = show; }
  void SetSliderRange(int minimum, int maximum) override { range = {minimum, maximum}; }
  void SetSliderPosition(int position) override
  {
    slider = position;
    // Counted apart from the position, so a test can show that the slider was never set at all.
    ++sliderSets;
  }
  int GetSliderPosition() const override { return slider; }
  void CentreOnOwner() override { ++centred; }
  void EndDialog(int code) override { ended = code; }

  // Which of the pair is on show: "Play", "Pause", or something wrong.
  std::string Button() const
  {
    // A control the dialog never touched counts as hidden; the count check keeps at() from
    // throwing for it.
    const bool play = shown.count(kVideoPreviewPlay) && shown.at(kVideoPreviewPlay);
    const bool pause = shown.count(kVideoPreviewPause) && shown.at(kVideoPreviewPause);
    if (play == pause) return "both or neither";
    return play ? "Play" : "Pause";
  }

  std::map<int, bool> shown;
  // No valid range or position is negative, so -1 marks a value the dialog has not set.
  std::pair<int, int> range{-1, -1};
  int slider = -1;
  int sliderSets = 0;
  int centred = 0;
  std::optional<int> ended;
};

class VideoPreviewTest : public ::testing::Test {
protected:
  // The file has to exist: the opening test resolves its path with canonical, which throws for a
  // missing file. Its content does not matter, since the fake engine is told its size and
  // duration.
  VideoPreviewTest() : timersInstall(timers), boxInstall(boxes) { video = work.write("clip.mp4", "x"); }

  // Opens the dialog over an engine of 20 s of 640 x 480 video.
  void Open()
  {
    dialog = std::make_unique<CQuestionVideoPreviewDlg>(video, work.path(), [this](ui::HWND host) {
      EXPECT_EQ(host, kPreviewHost);
      auto owned = std::make_unique<CFakeMediaBackend>();
      // A borrowed pointer: the dialog's player owns the engine, so it must not be used once the
      // player is gone.
      backend = owned.get();
      backend->SetNativeVideoSize({640, 480});
      backend->SetHostSize({510, 330});
      backend->SetDuration(20000);
      backend->SetPosition(0);
      backend->SetErrorText(L"Unspecified error");
      // Set before the engine is handed over, so that even the calls made while opening can fail.
      for (const auto& [call, code] : failures) backend->FailWith(call, code);
      return owned;
    });
    dialog->Attach(&view);
    dialog->OnInitDialog();
  }

  testsupport::ScratchFolder work;
  std::filesystem::path video;
  ui::CFakeTimers timers;
  ui::CScopedInstall<ui::ITimers> timersInstall;
  ui::CFakeMessageBox boxes;
  ui::CScopedMessageBox boxInstall;
  CFakeVideoPreviewView view;
  std::map<std::wstring, win32::HRESULT> failures;
  CFakeMediaBackend* backend = nullptr;
  // Declared last and so destroyed first, while the view, the timers and the message box it uses
  // still exist.
  std::unique_ptr<CQuestionVideoPreviewDlg> dialog;
};

TEST_F(VideoPreviewTest, OpeningPlaysTheVideoInTheHostWithPauseShown)
{
  Open();
  ASSERT_TRUE(dialog->HasPlayer());
  EXPECT_EQ(view.range, std::make_pair(0, 1000));
  EXPECT_EQ(view.centred, 1);
  // The video is fitted to the host's height: 330 * 640 / 480 = 440 wide. Filling the width of 510
  // would need a height of 382, more than the host has. The spare 70 is split evenly, which gives
  // the 35 on the left. Stop and Unload come first even when nothing was loaded before.
  EXPECT_EQ(backend->Calls(), (Calls{L"Stop", L"Unload", L"Load " + std::filesystem::canonical(video).wstring(),
                                     L"Place 440x330 at 35,0", L"Run"}));
  EXPECT_TRUE(dialog->IsPlaying());
  EXPECT_EQ(view.Button(), "Pause");
  EXPECT_EQ(timers.ActiveTimers(), 1u);
  EXPECT_TRUE(boxes.Calls().empty());
}

// The slider shows position * 1000 / duration, truncated: 19999 of 20000 gives 999, not 1000. An
// unknown position, an unknown duration or a duration of 0 leaves the slider where it was.
TEST_F(VideoPreviewTest, TheSliderFollowsThePositionEvery200Milliseconds)
{
  Open();
  struct Tick {
    std::optional<std::int64_t> position;
    std::optional<std::int64_t> duration;
    int slider;
  };
  const Tick ticks[] = {
      {5000, 20000, 250},   // 5 s of 20 s
      {19999, 20000, 999},  // truncated
      {20000, 20000, 1000},
      {std::nullopt, 20000, 1000},  // an unknown position leaves the slider
      {3000, std::nullopt, 1000},   // so does an unknown duration
      {3000, 0, 1000},
      {0, 20000, 0},
  };
  for (const auto& t : ticks) {
    backend->SetPosition(t.position);
    backend->SetDuration(t.duration);
    const int before = view.slider;
    // Each round advances exactly 200 ms in two parts, so every round starts right after a tick
    // and the first part must change nothing.
    timers.Advance(std::chrono::milliseconds(199));
    EXPECT_EQ(view.slider, before) << "too early";
    timers.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(view.slider, t.slider);
  }
  // Paused: the timer leaves the slider.
  dialog->OnPause();
  backend->SetPosition(10000);
  backend->SetDuration(20000);
  // Long enough for two ticks. If paused ticks still counted, half of the duration would put the
  // slider at 500.
  timers.Advance(std::chrono::milliseconds(400));
  EXPECT_EQ(view.slider, 0);
}

// A scroll seeks to slider * duration / 1000, so 333 of 20 s is 6660 ms. The two codes sent when
// the thumb is let go do not seek.
TEST_F(VideoPreviewTest, ScrollingSeeksExceptWhenTheThumbIsReleased)
{
  Open();
  struct ScrollCase {
    int code;
    int slider;
    Calls calls;
  };
  const ScrollCase cases[] = {
      {kTbPageDown, 250, {L"Seek 5000"}},
      {kTbPageUp, 100, {L"Seek 2000"}},
      {kTbThumbTrack, 333, {L"Seek 6660"}},
      {kTbLineDown, 1000, {L"Seek 20000"}},
      {kTbTop, 0, {L"Seek 0"}},
      {kTbThumbPosition, 500, {}},
      {kTbEndTrack, 500, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    backend->ClearCalls();
    // Set on the view, because the dialog reads the position back from it; the scroll code only
    // decides whether to seek.
    view.slider = c.slider;
    dialog->OnHScroll(c.code);
    EXPECT_EQ(backend->Calls(), c.calls);
  }
  // Without a duration there is nothing to seek into.
  backend->SetDuration(std::nullopt);
  backend->ClearCalls();
  dialog->OnHScroll(kTbPageDown);
  EXPECT_TRUE(backend->Calls().empty());
}

// At the end the video is paused and rewound but stays loaded, so Play needs only Run, with no
// second Load.
TEST_F(VideoPreviewTest, AtTheEndItWaitsPausedAtTheStartAndPlayRunsAgain)
{
  Open();
  // Near the end, so that the return to 0 is visible.
  view.slider = 990;
  backend->ClearCalls();
  backend->Raise(MediaEvent::Completed());
  EXPECT_EQ(timers.RunPosted(), 1);
  EXPECT_EQ(backend->Calls(), (Calls{L"Pause", L"Seek 0"}));
  EXPECT_EQ(view.slider, 0);
  EXPECT_FALSE(dialog->IsPlaying());
  EXPECT_EQ(view.Button(), "Play");
  EXPECT_TRUE(boxes.Calls().empty());

  backend->ClearCalls();
  dialog->OnPlay();
  EXPECT_EQ(backend->Calls(), Calls{L"Run"});
  EXPECT_TRUE(dialog->IsPlaying());
  EXPECT_EQ(view.Button(), "Pause");
}

// Both events are raised before either is handled. The error adds its message box but does not
// cancel the rewind of the completion before it.
TEST_F(VideoPreviewTest, AnEngineErrorIsShownAndACompletionBeforeItStillRewinds)
{
  Open();
  backend->ClearCalls();
  backend->Raise(MediaEvent::Completed());
  backend->Raise(MediaEvent::Error(win32::E_FAIL, L"stream broke"));
  timers.RunPosted();
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, L"Video recorder event: error abort 0x80004005 stream broke");
  EXPECT_EQ(boxes.Calls()[0].caption, L"Examora");
  EXPECT_EQ(boxes.Calls()[0].type, win32::MB_ICONERROR);
  EXPECT_EQ(boxes.Calls()[0].owner, kDialog);
  EXPECT_EQ(backend->Calls(), (Calls{L"Pause", L"Seek 0"}));
  EXPECT_EQ(view.Button(), "Play");
}

// Load and Run fail inside Open, so their cases have nothing more to do; Pause fails only when
// asked for. The button shows the state that was asked for and IsPlaying the one reached: after a
// failed pause the video still plays while Play is on show.
TEST_F(VideoPreviewTest, FailuresShowTheirStepPrefix)
{
  struct FailCase {
    const wchar_t* call;
    std::function<void(CQuestionVideoPreviewDlg&)> act;
    std::wstring text;
    bool playingAfter;
    std::string button;
  };
  const FailCase cases[] = {
      {L"Load", [](auto&) {}, L"Play video: render file 0x80004005 Unspecified error", false, "Pause"},
      {L"Run", [](auto&) {}, L"Play video: run graph 0x80004005 Unspecified error", false, "Pause"},
      {L"Pause", [](auto& d) { d.OnPause(); }, L"Pause video: pause graph 0x80004005 Unspecified error", true, "Play"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    failures = {{c.call, win32::E_FAIL}};
    boxes.Clear();
    // The view is shared by the cases, so the buttons of the previous one must not count for this
    // one.
    view.shown.clear();
    Open();
    c.act(*dialog);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, c.text);
    EXPECT_EQ(dialog->IsPlaying(), c.playingAfter);
    EXPECT_EQ(view.Button(), c.button);
  }
}

// The path leaves the work folder through its parent. It is refused with the access denied code
// before the engine gets a single call, even the usual Stop.
TEST_F(VideoPreviewTest, AVideoOutsideTheWorkFolderIsNotPlayed)
{
  video = work.path() / ".." / "elsewhere.mp4";
  Open();
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text.rfind(L"Play video: render file 0x80070005 ", 0), 0u);
  EXPECT_TRUE(backend->Calls().empty());
  EXPECT_FALSE(dialog->IsPlaying());
}

// If no engine can be made, the dialog reports it once, is still centred, and takes every later
// call without effect.
TEST_F(VideoPreviewTest, WithoutAPlayerTheDialogStillOpensAndClosesWith2)
{
  dialog = std::make_unique<CQuestionVideoPreviewDlg>(video, work.path(), [](ui::HWND) -> std::unique_ptr<IMediaBackend> {
    throw CDirectShowException(L"create filter graph manager", win32::E_FAIL, L"no media engine");
  });
  dialog->Attach(&view);
  dialog->OnInitDialog();
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, L"Create video player: create filter graph manager 0x80004005 no media engine");
  EXPECT_EQ(boxes.Calls()[0].caption, L"Examora");
  EXPECT_FALSE(dialog->HasPlayer());
  EXPECT_EQ(view.centred, 1);

  // Nothing below does anything, nor fails.
  dialog->OnPause();
  dialog->OnHScroll(kTbPageDown);
  dialog->OnGraphEvent();
  timers.Advance(std::chrono::seconds(1));
  EXPECT_EQ(view.sliderSets, 0);
  EXPECT_EQ(boxes.Calls().size(), 1u);

  dialog->OnCancel();
  EXPECT_EQ(view.ended, std::optional<int>(2));
  dialog->OnDestroy();
  EXPECT_EQ(timers.ActiveTimers(), 0u);

  // A factory that answers no engine is the same failure.
  boxes.Clear();
  // A null engine is reported with the same step and code as the exception above; only the start
  // of the text is compared.
  dialog = std::make_unique<CQuestionVideoPreviewDlg>(video, work.path(), [](ui::HWND) { return nullptr; });
  dialog->Attach(&view);
  dialog->OnInitDialog();
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text.rfind(L"Create video player: create filter graph manager 0x80004005", 0), 0u);
}

TEST_F(VideoPreviewTest, ClosingEndsWith2AndReleasesTheFile)
{
  Open();
  // Fetched while the engine exists, because the backend pointer must not be used after OnDestroy;
  // the log itself is still read then.
  const auto log = backend->CallLog();
  // Announced, but still on its way to the UI thread when the dialog closes.
  backend->Raise(MediaEvent::Completed());
  dialog->OnCancel();
  EXPECT_EQ(view.ended, std::optional<int>(2));
  dialog->OnDestroy();
  EXPECT_FALSE(dialog->HasPlayer());
  EXPECT_EQ(timers.ActiveTimers(), 0u);
  // The video leaves the host window before the engine is stopped.
  EXPECT_EQ(std::vector<std::wstring>(log->end() - 2, log->end()), (Calls{L"Place none", L"Stop"}));
  EXPECT_EQ(timers.RunPosted(), 1);
  EXPECT_EQ(log->back(), L"Stop") << "nothing paused or seeked after the player went";
  // Handling the completion would have switched the button to Play.
  EXPECT_EQ(view.Button(), "Pause");
}

}  // namespace
