#include "publish/publish_progress_manager.h"

#include "kmtutils/tick_count.h"
#include "libi18n/global_translator.h"
#include "publish/publish_exceptions.h"
#include "ui/event_pump.h"

namespace publish {

namespace {

// More than this since the last pump: the dialog's events are dispatched again.
constexpr std::uint32_t kPumpInterval = 50;

}  // namespace

const wchar_t* GetConversionTaskKey(unsigned kind)
{
  switch (kind) {
  case 0:
    return L"IDS_TASK_PROCESSING_IMAGES";
  case 1:
    return L"IDS_TASK_PROCESSING_FONTS";
  case 2:
    return L"IDS_TASK_PROCESSING_SOUNDS";
  case 3:
    return L"IDS_TASK_PROCESSING_VIDEOS";
  case 5:
    return L"IDS_TASK_PROCESSING_FLASH_MOVIES";
  case 6:
    return L"IDS_TASK_GENERATING_SWF";
  default:
    return L"IDS_TASK_EXPORT";
  }
}

CProgressManager::CProgressManager(ISettingsStandalone* settings, libLumbrel::ICore* core, SwfGeneratorFactory factory)
    : settings_(settings),
      listeners_(std::make_unique<libLumbrel::CCustomBuildStepListeners>(this, this)),
      publisher_(settings, core, this, std::move(factory))
{
}

CProgressManager::~CProgressManager() = default;

template <class Work>
void CProgressManager::Guarded(Work work)
{
  try {
    work();
  } catch (const CInterruptedException&) {
    publisher_.EndRun();
  } catch (...) {
    // Whatever escaped the publisher's own handling ends the run with the publish error box.
    if (!publisher_.HasEnded()) publisher_.ShowError(DescribeCurrentPublishError());
    publisher_.EndRun();
  }
}

bool CProgressManager::Start(IProgressDlg* dialog)
{
  dialog_ = dialog;
  window_ = dialog != nullptr ? dialog->GetHwnd() : nullptr;
  // Cancelled before the dialog started the work: nothing runs, the dialog closes.
  if (cancelled_)
    Guarded([this] { publisher_.Cancel(); });
  else
    Guarded([this] { publisher_.Publish(window_, this, listeners_.get()); });
  return true;
}

void CProgressManager::Cancel()
{
  cancelled_ = true;
  // Before the start there is no run to end yet, and no dialog to close: Start ends it.
  if (dialog_ == nullptr) return;
  // Inside a step the click came through that step's pump, which unwinds the step once the
  // dispatch is over; between steps the run ends now.
  if (pumping_ == 0 && !publisher_.IsInStep()) Guarded([this] { publisher_.Cancel(); });
}

void CProgressManager::SetCaption(const std::wstring& text)
{
  if (cancelled_ || dialog_ == nullptr) return;
  dialog_->SetOperation(text);
  PumpMessages();
}

void CProgressManager::ProcessNextStep()
{
  if (cancelled_) return;
  Guarded([this] { publisher_.PublishToOnlineService(); });
}

void CProgressManager::Finish()
{
  if (dialog_ != nullptr) dialog_->Close();
}

void CProgressManager::ScheduleNextStep()
{
  if (dialog_ != nullptr) dialog_->ScheduleStep();
}

void CProgressManager::StopSteps()
{
  if (dialog_ != nullptr) dialog_->CancelStep();
}

void CProgressManager::PumpMessages()
{
  if (pumping_ > 0) return;
  const std::uint32_t now = kmtutils::GetTickCount();
  if (static_cast<std::uint32_t>(now - lastPump_) > kPumpInterval) {
    ++pumping_;
    try {
      ui::PumpPendingEvents(window_);
    } catch (...) {
      --pumping_;
      throw;
    }
    --pumping_;
    lastPump_ = kmtutils::GetTickCount();
  }
  // In the step's own frames: the cancel unwinds the step from here.
  if (cancelled_) publisher_.Cancel();
}

void CProgressManager::OnResourceConversionStart(unsigned kind)
{
  if (cancelled_ || dialog_ == nullptr) return;
  dialog_->SetOperation(libi18n::TranslateString(GetConversionTaskKey(kind)));
  PumpMessages();
}

void CProgressManager::OnResourceConversionProgress(float fraction)
{
  if (cancelled_ || dialog_ == nullptr) return;
  dialog_->SetProgress(fraction);
  PumpMessages();
}

void CProgressManager::OnConvertQuizVideoStart()
{
  if (cancelled_ || dialog_ == nullptr) return;
  dialog_->BeginVideoConversion();
  dialog_->SetVideoProgress(0);
  PumpMessages();
}

void CProgressManager::OnConvertQuizVideoProgress(double fraction)
{
  if (cancelled_ || dialog_ == nullptr) return;
  dialog_->SetVideoProgress(static_cast<float>(fraction));
  PumpMessages();
}

void CProgressManager::OnConvertQuizVideoEnd()
{
  if (dialog_ == nullptr) return;
  dialog_->EndVideoConversion();
  PumpMessages();
}

void CProgressManager::OnFlashGenerationStart()
{
  if (dialog_ == nullptr) return;
  dialog_->BeginSwfGeneration();
  dialog_->SetSwfProgress(0);
  PumpMessages();
}

void CProgressManager::OnFlashGenerationProgress(double fraction)
{
  if (dialog_ == nullptr) return;
  dialog_->SetSwfProgress(static_cast<float>(fraction));
  PumpMessages();
}

void CProgressManager::OnFlashGenerationFinish()
{
  if (dialog_ == nullptr) return;
  dialog_->EndSwfGeneration();
  PumpMessages();
}

}  // namespace publish
