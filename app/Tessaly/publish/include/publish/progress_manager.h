#pragma once
// The manager that a progress dialog drives: the dialog starts it from a timer, forwards the
// Cancel button and its step timer to it, and is closed by it when the work ends. The publish
// run and the Word export each have a manager of their own.

#include <string>

class IProgressDlg;

class IProgressManager {
public:
  virtual ~IProgressManager() = default;
  // The dialog is on the screen: the work starts. The dialog outlives the run.
  virtual bool Start(IProgressDlg* dialog) = 0;
  virtual void Cancel() = 0;
  virtual void SetCaption(const std::wstring& text) = 0;
  // The step timer the manager asked for has fired.
  virtual void ProcessNextStep() = 0;
  // The work is over: closes the dialog.
  virtual void Finish() = 0;
  virtual void ScheduleNextStep() = 0;
  virtual void StopSteps() = 0;
};
