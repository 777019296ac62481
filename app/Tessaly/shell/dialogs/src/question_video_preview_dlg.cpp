/*
 * Plays one video file in a dialog with play and pause buttons and a position slider. Opening the
 * dialog creates the player, starts the file and starts a periodic timer that moves the slider;
 * dragging the slider seeks the other way. The player's events arrive through a callback, and a
 * completed video is paused and rewound. A flag records whether the video is running, and both the
 * timer and the pause command depend on it.
 */
#include "shell/question_video_preview_dlg.h"

#include <algorithm>
#include <chrono>

#include <ui/message_box.h>

namespace {

constexpr std::chrono::milliseconds kPositionPeriod{200};
// The graph events' instance value.
constexpr long kGraphEventInstance = 1000;
constexpr const wchar_t* kErrorCaption = L"Examora";

}  // namespace

CQuestionVideoPreviewDlg::CQuestionVideoPreviewDlg(std::filesystem::path videoPath, std::filesystem::path workFolder,
                                                   BackendFactory makeBackend)
    : videoPath_(std::move(videoPath)), workFolder_(std::move(workFolder)), makeBackend_(std::move(makeBackend))
{
}

// Teardown is shared with the window's own destruction; a second run finds no timer and no player
// and does nothing.
CQuestionVideoPreviewDlg::~CQuestionVideoPreviewDlg() { OnDestroy(); }

void CQuestionVideoPreviewDlg::ShowError(const wchar_t* prefix, const CDirectShowException& error)
{
  ui::ShowMessageBox(view_ ? view_->GetWindow() : nullptr, std::wstring(prefix) + L": " + error.GetText(),
                     kErrorCaption, win32::MB_ICONERROR);
}

void CQuestionVideoPreviewDlg::OnInitDialog()
{
  if (!view_) return;
  view_->SetSliderRange(0, kVideoPreviewSliderMax);
  try {
    // An empty factory passes a null backend, which the player's constructor answers with an
    // exception, so that case ends in the same error box as a failed creation.
    player_ = std::make_shared<CDirectShowPlayer>(makeBackend_ ? makeBackend_(view_->GetVideoHost()) : nullptr);
    player_->SetNotifyWindow([this](long) { OnGraphEvent(); }, kGraphEventInstance);
  } catch (const CDirectShowException& error) {
    player_.reset();
    ShowError(L"Create video player", error);
  }
  view_->CentreOnOwner();
  if (player_) {
    try {
      player_->Open(view_->GetVideoHost(), videoPath_, workFolder_, false);
      playing_ = true;
    } catch (const CDirectShowException& error) {
      ShowError(L"Play video", error);
    }
    view_->ShowControl(kVideoPreviewPlay, false);
    view_->ShowControl(kVideoPreviewPause, true);
  }
  // The check of timer_ keeps a repeated initialisation from starting a second timer whose id
  // would be lost.
  if (ui::ITimers* timers = ui::GetTimers(); timers && !timer_)
    timer_ = timers->StartTimer(kPositionPeriod, true, [this] { OnTimer(); });
}

void CQuestionVideoPreviewDlg::OnPlay()
{
  if (player_) {
    try {
      player_->Run();
      playing_ = true;
    } catch (const CDirectShowException& error) {
      ShowError(L"Play video", error);
    }
  }
  if (!view_) return;
  view_->ShowControl(kVideoPreviewPlay, false);
  view_->ShowControl(kVideoPreviewPause, true);
}

void CQuestionVideoPreviewDlg::OnPause()
{
  // Without a running video there is nothing to pause, and the buttons keep their state.
  if (!player_ || !playing_) return;
  try {
    player_->Pause();
    playing_ = false;
  } catch (const CDirectShowException& error) {
    ShowError(L"Pause video", error);
  }
  if (!view_) return;
  view_->ShowControl(kVideoPreviewPlay, true);
  view_->ShowControl(kVideoPreviewPause, false);
}

void CQuestionVideoPreviewDlg::OnCancel()
{
  if (view_) view_->EndDialog(kVideoPreviewResult);
}

void CQuestionVideoPreviewDlg::OnTimer()
{
  if (!player_ || !playing_ || !view_) return;
  double position = 0;
  double duration = 0;
  if (!player_->GetCurrentPosition(position) || !player_->GetDuration(duration)) return;
  // The slider shows the played share of the whole: 5 seconds of 20 give 0.25, a quarter of the
  // slider's range. The clamp keeps a position slightly past the end from leaving the range.
  const double fraction = std::clamp(position / duration, 0.0, 1.0);
  view_->SetSliderPosition(static_cast<int>(fraction * kVideoPreviewSliderMax));
}

void CQuestionVideoPreviewDlg::OnHScroll(int code)
{
  // Releasing the thumb repeats where dragging already seeked.
  if (code == kTbThumbPosition || code == kTbEndTrack) return;
  if (!player_ || !view_) return;
  // This is the inverse of the timer's sum: the slider at half its range in a 20 second video
  // seeks to 10 seconds. The duration is a double, so the division keeps its fraction.
  const int position = view_->GetSliderPosition();
  double duration = 0;
  if (player_->GetDuration(duration))
    player_->SetCurrentPosition(position * duration / kVideoPreviewSliderMax);
}

void CQuestionVideoPreviewDlg::OnGraphEvent()
{
  if (!player_) return;
  // The handlers below may release the player (a box runs a nested loop).
  const auto player = player_;
  bool completed = false;
  try {
    player->HandleEvents(&completed);
  } catch (const CDirectShowException& error) {
    // A completion handled before the error has already set the flag, so the rewind below still
    // takes place after the box is closed.
    ShowError(L"Video recorder event", error);
  }
  if (!completed) return;
  // Pausing comes first, so that the timer no longer moves the slider once it is put back to the
  // start.
  OnPause();
  if (view_) view_->SetSliderPosition(0);
  player->SetCurrentPosition(0);
}

void CQuestionVideoPreviewDlg::OnDestroy()
{
  if (timer_) {
    if (ui::ITimers* timers = ui::GetTimers()) timers->StopTimer(timer_);
    timer_ = 0;
  }
  player_.reset();
}
