#include "publish/progress_dialog.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "libi18n/global_translator.h"
#include "publish/publish_exceptions.h"
#include "ui/message_box.h"
#include "win32/constants.h"

namespace publish {

namespace {

constexpr std::chrono::milliseconds kTimerDelay{10};

// Whatever a timer's work throws ends in the publish error box, never in the toolkit.
template <class Work>
bool RunFromTimer(ui::HWND owner, Work work)
{
  try {
    work();
    return true;
  } catch (...) {
    ui::ShowMessageBox(owner, DescribeCurrentPublishError(),
                       libi18n::TranslateString(L"IDS_QUIZ_ERROR_PUBLISHING"), win32::MB_ICONERROR | win32::MB_OK);
    return false;
  }
}

}  // namespace

int ToProgressPosition(float fraction)
{
  if (!(fraction > 0.0f)) return 0;
  const double position = std::trunc(static_cast<double>(fraction) * kProgressBarRange);
  return position >= kProgressBarRange ? kProgressBarRange : static_cast<int>(position);
}

CProgressDlg::CProgressDlg(IProgressManager& manager) : manager_(manager) {}

CProgressDlg::~CProgressDlg() { OnDestroy(); }

void CProgressDlg::OnInitDialog(IProgressDlgView& view)
{
  view_ = &view;
  view.CentreOnDesktop();
  view.SetBarRange(kProgressOverallBar, kProgressBarRange);
  view.SetBarRange(kProgressStepBar, kProgressBarRange);
}

void CProgressDlg::OnShowWindow(bool show)
{
  // One run per dialog: a second show (the desktop restoring it) starts nothing.
  if (!show || shown_) return;
  shown_ = true;
  if (ui::ITimers* timers = ui::GetTimers())
    startTimer_ = timers->StartTimer(kTimerDelay, false, [this] { OnTimer(0); });
}

void CProgressDlg::OnCancel()
{
  if (view_ != nullptr) view_->EnableControl(win32::IDCANCEL, false);
  manager_.Cancel();
}

void CProgressDlg::OnDestroy()
{
  StopTimer(startTimer_);
  StopTimer(stepTimer_);
  view_ = nullptr;
}

void CProgressDlg::StopTimer(ui::TimerId& id)
{
  if (id == 0) return;
  if (ui::ITimers* timers = ui::GetTimers()) timers->StopTimer(id);
  id = 0;
}

void CProgressDlg::OnTimer(int timer)
{
  // One-shot timers: the one that fired is gone already.
  if (timer == 0) {
    startTimer_ = 0;
    // A run that failed this way cannot close the dialog itself any more.
    if (!RunFromTimer(GetHwnd(), [this] { manager_.Start(this); })) Close();
  } else {
    stepTimer_ = 0;
    if (!RunFromTimer(GetHwnd(), [this] { manager_.ProcessNextStep(); })) Close();
  }
}

void CProgressDlg::ShowStepCaption(int step)
{
  const wchar_t* key = nullptr;
  if (step == 0)
    key = L"IDS_CONVERTING_VIDEO";
  else if (step == 1)
    key = L"IDS_GENERATING_SWF";
  else
    throw std::runtime_error("unknown custom build step");
  if (view_ != nullptr) view_->SetControlText(kProgressStepLabel, libi18n::TranslateString(key));
}

void CProgressDlg::SetOperation(const std::wstring& text)
{
  if (view_ != nullptr && view_->GetControlText(kProgressOperationLabel) != text)
    view_->SetControlText(kProgressOperationLabel, text);
}

void CProgressDlg::SetProgress(float fraction)
{
  if (view_ != nullptr) view_->SetBarPosition(kProgressOverallBar, ToProgressPosition(fraction));
}

// Cancel stays as it is: the media server stops a conversion cleanly when asked, so the
// author can end a long one too.
void CProgressDlg::BeginVideoConversion()
{
  ShowStepCaption(0);
  if (view_ == nullptr) return;
  view_->ShowControl(kProgressStepLabel, true);
  view_->ShowControl(kProgressStepBar, true);
}

void CProgressDlg::SetVideoProgress(float fraction)
{
  if (view_ != nullptr) view_->SetBarPosition(kProgressStepBar, ToProgressPosition(fraction));
}

void CProgressDlg::EndVideoConversion()
{
  if (view_ == nullptr) return;
  view_->ShowControl(kProgressStepLabel, false);
  view_->ShowControl(kProgressStepBar, false);
}

void CProgressDlg::BeginSwfGeneration()
{
  ShowStepCaption(1);
  if (view_ == nullptr) return;
  view_->ShowControl(kProgressStepLabel, true);
  view_->ShowControl(kProgressStepBar, true);
}

void CProgressDlg::SetSwfProgress(float fraction) { SetVideoProgress(fraction); }

void CProgressDlg::EndSwfGeneration()
{
  if (view_ == nullptr) return;
  view_->ShowControl(kProgressStepLabel, false);
  view_->ShowControl(kProgressStepBar, false);
}

void CProgressDlg::ScheduleStep()
{
  StopTimer(stepTimer_);
  if (ui::ITimers* timers = ui::GetTimers())
    stepTimer_ = timers->StartTimer(kTimerDelay, false, [this] { OnTimer(1); });
}

void CProgressDlg::CancelStep() { StopTimer(stepTimer_); }

void CProgressDlg::Close()
{
  closed_ = true;
  // A run that ended before it started (cancelled at once) does not start any more.
  StopTimer(startTimer_);
  StopTimer(stepTimer_);
  if (view_ != nullptr) view_->EndDialog(win32::IDOK);
}

ui::HWND CProgressDlg::GetHwnd() { return view_ != nullptr ? view_->GetWindow() : nullptr; }

void CProgressDlg::EnableCancel(bool enable)
{
  if (view_ != nullptr) view_->EnableControl(win32::IDCANCEL, enable);
}

}  // namespace publish
