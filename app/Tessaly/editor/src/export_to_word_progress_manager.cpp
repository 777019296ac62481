/*
 * Shows a Word export's progress in a dialog. Start stores the dialog and passes this object to
 * the exporter, whose operation texts and fractions come back here. Each one shown is followed by
 * a throttled message pump, which lets pending window events through. Step scheduling is passed on
 * to the dialog; without a dialog these callbacks do nothing.
 */
#include "editor/export_to_word_progress_manager.h"

#include <utility>

#include <kmtutils/tick_count.h>
#include <ui/event_pump.h>

namespace {

constexpr std::uint32_t kPumpInterval = 50;

}  // namespace

CExportToWordProgressManager::CExportToWordProgressManager(libLumbrel::ICore* core,
                                                           wordexport::WordApplicationFactory wordFactory)
    : exporter_(core, this, std::move(wordFactory))
{
}

void CExportToWordProgressManager::SetParameters(bool showAnswers, const std::wstring& documentPath,
                                                 const std::wstring& title, const std::wstring& settingsText,
                                                 const std::wstring& workFolder, const std::wstring& defaultsText)
{
  exporter_.SetParameters(showAnswers, documentPath, title, settingsText, workFolder, defaultsText);
}

bool CExportToWordProgressManager::Start(IProgressDlg* dialog)
{
  // Set before Export receives this object, because the callbacks read both.
  dialog_ = dialog;
  window_ = dialog ? dialog->GetHwnd() : nullptr;
  if (dialog_)
    dialog_->EnableCancel(false);
  exporter_.Export(window_, this);
  return true;
}

void CExportToWordProgressManager::Finish()
{
  if (dialog_)
    dialog_->Close();
}

void CExportToWordProgressManager::ScheduleNextStep()
{
  if (dialog_)
    dialog_->ScheduleStep();
}

void CExportToWordProgressManager::StopSteps()
{
  if (dialog_)
    dialog_->CancelStep();
}

void CExportToWordProgressManager::OnOperation(const wchar_t* text)
{
  if (cancelled_ || !dialog_)
    return;
  dialog_->SetOperation(text ? text : L"");
  PumpMessages();
}

void CExportToWordProgressManager::OnProgress(float fraction)
{
  if (cancelled_ || !dialog_)
    return;
  dialog_->SetProgress(fraction);
  PumpMessages();
}

void CExportToWordProgressManager::PumpMessages()
{
  // A last pump at 1000 makes 1050 return and 1051 pump; zero means none has happened yet.
  const std::uint32_t now = kmtutils::GetTickCount();
  // Unsigned difference: a wrapped tick count still measures the interval.
  if (lastPump_ != 0 && now - lastPump_ <= kPumpInterval)
    return;
  ui::PumpPendingEvents(window_);
  // Read again so that time spent in event handlers does not count towards the interval.
  lastPump_ = kmtutils::GetTickCount();
}
