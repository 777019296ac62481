#pragma once
// The modal progress dialog as the managers see it. A manager moves the two bars and the
// texts, asks for a step timer when its work waits for something outside, and closes the
// dialog when the run is over; the dialog never decides anything itself.

#include <string>

#include "ui/owner_window.h"

class IProgressDlg {
public:
  virtual ~IProgressDlg() = default;
  // The current operation's text; unchanged text is not set again.
  virtual void SetOperation(const std::wstring& text) = 0;
  // Fractions of 1 map onto 0..1000, truncated toward zero.
  virtual void SetProgress(float fraction) = 0;
  // A video conversion cannot be interrupted: Cancel is off until it ends.
  virtual void BeginVideoConversion() = 0;
  virtual void SetVideoProgress(float fraction) = 0;
  virtual void EndVideoConversion() = 0;
  virtual void BeginSwfGeneration() = 0;
  virtual void SetSwfProgress(float fraction) = 0;
  virtual void EndSwfGeneration() = 0;
  // Arms the one-shot step timer (10 ms); its expiry calls IProgressManager::ProcessNextStep.
  virtual void ScheduleStep() = 0;
  virtual void CancelStep() = 0;
  // Ends the modal dialog with IDOK: the only way out of it.
  virtual void Close() = 0;
  virtual ui::HWND GetHwnd() = 0;
  virtual void EnableCancel(bool enable) = 0;
};
