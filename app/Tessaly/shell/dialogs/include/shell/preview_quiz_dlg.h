#pragma once
// The quiz preview window: hosts the preview player movie, hands it the preview data once it
// is loaded, shows a question's video when it asks, and ends when the quiz is finished (1) or
// the user cancels (2).

#include <functional>
#include <memory>
#include <string>

#include <editor/base_dialog.h>
#include <ui/owner_window.h>

#include "shell/deferred_steps.h"

class CPreviewQuizDlg : public CBaseDialog {
public:
  static constexpr int kFinished = 1;
  static constexpr int kCancelled = 2;
  static constexpr int kMinimumWidth = 728;
  static constexpr int kMinimumHeight = 575;
  static constexpr unsigned short kIcon = 128;

  // Shows one video modally over the owner, for a quiz whose files are in the work folder.
  using VideoPreview =
      std::function<void(ui::HWND owner, const std::wstring& videoPath, const std::wstring& workFolder)>;

  CPreviewQuizDlg(std::wstring moviePath, std::wstring previewDataPath, VideoPreview showVideo);

  void SetTitle(const std::wstring& title) { title_ = title; }
  // Where the quiz's files are; the video preview opens only files inside it.
  void SetWorkFolder(const std::wstring& folder) { workFolder_ = folder; }

  void OnFlashCall(const std::wstring& request) override;

protected:
  void OnInitDialog() override;
  bool OnInput(EDialogInput input) override;
  void OnCancelCommand() override { EndModalLoop(kCancelled); }
  std::vector<std::string> GetMovieRequests() const override;

private:
  void ShowVideoLater(const std::wstring& videoPath);
  void ShowVideo();

  std::wstring moviePath_;
  std::wstring previewDataPath_;
  std::wstring title_;
  std::wstring workFolder_;
  std::wstring videoPath_;
  VideoPreview showVideo_;
  bool videoPending_ = false;
  CDeferredSteps steps_;
};
