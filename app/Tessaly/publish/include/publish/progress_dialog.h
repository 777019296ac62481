#pragma once
// The rules of the progress dialog (template 1001) without its window: the timers that start
// the work and its steps, the Cancel button, the bars and the step label. A view makes the
// window, forwards its events here and does what the rules ask.

#include <string>

#include "publish/progress_dlg.h"
#include "publish/progress_manager.h"
#include "ui/timers.h"

namespace publish {

constexpr int kProgressDlgTemplate = 1001;
constexpr int kProgressOverallBar = 1002;
constexpr int kProgressOperationLabel = 1003;
constexpr int kProgressStepLabel = 1004;
constexpr int kProgressStepBar = 1030;
constexpr int kProgressBarRange = 1000;

// Bar position of a fraction: fraction x 1000 truncated toward zero, kept inside the range.
int ToProgressPosition(float fraction);

class IProgressDlgView {
public:
  virtual ~IProgressDlgView() = default;
  virtual ui::HWND GetWindow() = 0;
  virtual void CentreOnDesktop() = 0;
  virtual std::wstring GetControlText(int id) = 0;
  virtual void SetControlText(int id, const std::wstring& text) = 0;
  virtual void SetBarRange(int id, int maximum) = 0;
  virtual void SetBarPosition(int id, int position) = 0;
  virtual void ShowControl(int id, bool show) = 0;
  // Cancel is IDCANCEL (2).
  virtual void EnableControl(int id, bool enable) = 0;
  virtual void EndDialog(int code) = 0;
};

class CProgressDlg : public IProgressDlg {
public:
  // The manager is borrowed; timers come from the installed ui::ITimers.
  explicit CProgressDlg(IProgressManager& manager);
  ~CProgressDlg() override;
  CProgressDlg(const CProgressDlg&) = delete;
  CProgressDlg& operator=(const CProgressDlg&) = delete;

  IProgressManager& GetManager() { return manager_; }

  // The view's events. The view is borrowed from OnInitDialog until the dialog ends.
  void OnInitDialog(IProgressDlgView& view);
  // The first show arms timer 0 (10 ms), whose expiry starts the work.
  void OnShowWindow(bool show);
  // The close box and Alt+F4: swallowed, the run decides when the dialog closes.
  bool OnClose() { return true; }
  // Disables Cancel, then asks the manager to cancel.
  void OnCancel();
  void OnDestroy();

  // The step label of a custom build step: 0 video conversion, 1 SWF generation.
  void ShowStepCaption(int step);

  void SetOperation(const std::wstring& text) override;
  void SetProgress(float fraction) override;
  void BeginVideoConversion() override;
  void SetVideoProgress(float fraction) override;
  void EndVideoConversion() override;
  void BeginSwfGeneration() override;
  void SetSwfProgress(float fraction) override;
  void EndSwfGeneration() override;
  void ScheduleStep() override;
  void CancelStep() override;
  void Close() override;
  ui::HWND GetHwnd() override;
  void EnableCancel(bool enable) override;

  bool IsClosed() const { return closed_; }

private:
  void OnTimer(int timer);
  void StopTimer(ui::TimerId& id);

  IProgressManager& manager_;
  IProgressDlgView* view_ = nullptr;
  ui::TimerId startTimer_ = 0;
  ui::TimerId stepTimer_ = 0;
  bool shown_ = false;
  bool closed_ = false;
};

}  // namespace publish
