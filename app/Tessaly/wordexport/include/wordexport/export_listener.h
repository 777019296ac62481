#pragma once
// How the Word export reports its progress to the host that shows it. Both calls come on the UI
// thread, from inside the export; the export never asks whether the user wants to stop.

class IExportToWordListener {
public:
  virtual ~IExportToWordListener() = default;
  // A new step begins; the text is already translated.
  virtual void OnOperation(const wchar_t* text) = 0;
  // The part of the export done so far, 0 to 1.
  virtual void OnProgress(float fraction) = 0;
};
