#pragma once
// The manager of one publish run under the progress dialog: it starts the publisher when the
// dialog is up, turns the quiz builder core's reports into the dialog's bars and texts, keeps
// the dialog responsive by pumping its events at most every 50 ms, and turns a Cancel click
// into the unwinding of the running step.

#include <cstdint>
#include <memory>
#include <string>

#include "libLumbrel/build_listeners.h"
#include "publish/progress_dlg.h"
#include "publish/progress_manager.h"
#include "publish/publisher.h"

namespace publish {

class ISettingsStandalone;

// The text key the dialog shows when the core starts converting assets of a kind.
const wchar_t* GetConversionTaskKey(unsigned kind);

class CProgressManager : public IProgressManager,
                         public libLumbrel::IQuizResourceConversionListener,
                         public libLumbrel::IVideoProcessingListener,
                         public libLumbrel::ISwfGenerationListener {
public:
  CProgressManager(ISettingsStandalone* settings, libLumbrel::ICore* core,
                   SwfGeneratorFactory factory = CreateSwfGenerator);
  ~CProgressManager() override;
  CProgressManager(const CProgressManager&) = delete;
  CProgressManager& operator=(const CProgressManager&) = delete;

  bool Start(IProgressDlg* dialog) override;
  // Only sets the flag while a step runs: the step's next pump unwinds it in our frames.
  void Cancel() override;
  void SetCaption(const std::wstring& text) override;
  void ProcessNextStep() override;
  void Finish() override;
  void ScheduleNextStep() override;
  void StopSteps() override;

  void OnResourceConversionStart(unsigned kind) override;
  void OnResourceConversionProgress(float fraction) override;
  void OnConvertQuizVideoStart() override;
  void OnConvertQuizVideoProgress(double fraction) override;
  void OnConvertQuizVideoEnd() override;
  void OnFlashGenerationStart() override;
  void OnFlashGenerationProgress(double fraction) override;
  void OnFlashGenerationFinish() override;

  // Dispatches the dialog's pending UI and input events when more than 50 ms have passed
  // since the last time, then raises a pending cancel. A pump inside a pump does nothing.
  void PumpMessages();

  bool IsCancelled() const { return cancelled_; }
  CPublisher& GetPublisher() { return publisher_; }

private:
  // Runs work from a timer: nothing escapes into the toolkit's frames.
  template <class Work> void Guarded(Work work);

  ISettingsStandalone* settings_;
  IProgressDlg* dialog_ = nullptr;
  ui::HWND window_ = nullptr;
  std::unique_ptr<libLumbrel::CCustomBuildStepListeners> listeners_;
  std::uint32_t lastPump_ = 0;
  bool cancelled_ = false;
  int pumping_ = 0;
  CPublisher publisher_;
};

}  // namespace publish
