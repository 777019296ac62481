#pragma once
// The Word export under the modal progress dialog: the dialog starts the export, whose reports
// move the dialog's bar and text while the dialog's own events are pumped at most every 51 ms.
// The export cannot be interrupted, so Cancel stays off.

#include <cstdint>
#include <string>

#include <publish/progress_dlg.h>
#include <publish/progress_manager.h>
#include <wordexport/export_listener.h>
#include <wordexport/word_exporter.h>

class CExportToWordProgressManager : public IProgressManager, public IExportToWordListener {
public:
  // The core is borrowed; Word comes from the factory (the program's own document writer).
  CExportToWordProgressManager(libLumbrel::ICore* core, wordexport::WordApplicationFactory wordFactory);

  void SetParameters(bool showAnswers, const std::wstring& documentPath, const std::wstring& title,
                     const std::wstring& settingsText, const std::wstring& workFolder,
                     const std::wstring& defaultsText);

  bool Start(IProgressDlg* dialog) override;
  void Cancel() override { cancelled_ = true; }
  void SetCaption(const std::wstring& text) override { OnOperation(text.c_str()); }
  void ProcessNextStep() override {}
  void Finish() override;
  void ScheduleNextStep() override;
  void StopSteps() override;

  void OnOperation(const wchar_t* text) override;
  void OnProgress(float fraction) override;

  bool IsCancelled() const { return cancelled_; }
  CWordExporter& GetExporter() { return exporter_; }

private:
  void PumpMessages();

  IProgressDlg* dialog_ = nullptr;
  ui::HWND window_ = nullptr;
  std::uint32_t lastPump_ = 0;
  bool cancelled_ = false;
  CWordExporter exporter_;
};
