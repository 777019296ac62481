/*
 * Runs a Flash movie in a dialog and answers its calls. Once the movie reports that it has loaded,
 * it is handed an address for the preview data; its other calls end the modal loop or ask for a
 * video. A video request only stores a path during the call, and a posted step shows it
 * afterwards, so the path and a pending flag carry the state between the two.
 */
#include "shell/preview_quiz_dlg.h"

#include <iostream>

#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_xml.h>

using libflashplayer::CFlashArgument;
using libflashplayer::CFlashFunction;
using libflashplayer::CFlashRequestParser;

namespace {

const wchar_t kLoaded[] = L"onApplicationLoaded";
const wchar_t kFinish[] = L"finishQuiz";
const wchar_t kVideo[] = L"ShowVideoPreview";

}  // namespace

CPreviewQuizDlg::CPreviewQuizDlg(std::wstring moviePath, std::wstring previewDataPath, VideoPreview showVideo)
    : moviePath_(std::move(moviePath)),
      previewDataPath_(std::move(previewDataPath)),
      showVideo_(std::move(showVideo))
{
}

void CPreviewQuizDlg::OnInitDialog()
{
  View().SetIcon(kIcon);
  View().SetCaption(title_);
  View().SetResizable(kMinimumWidth, kMinimumHeight);
  const DialogRect frame = View().GetFrameSize();
  // The minimum is an outer size, so the frame is taken off to get the client area that makes the
  // window open at exactly that minimum.
  View().SetClientSize(kMinimumWidth - frame.width, kMinimumHeight - frame.height);
  View().CentreOnOwner();
  if (!CreateFlashPlayer(moviePath_, View().GetControlSite()))
    return;
  View().FocusMovie();
}

std::vector<std::wstring> CPreviewQuizDlg::GetMovieRequests() const { return {kLoaded, kFinish, kVideo}; }

// Escape is the dialog's cancel command.
bool CPreviewQuizDlg::OnInput(EDialogInput input)
{
  if (input != EDialogInput::kEscapeKeyDown)
    return false;
  OnCancelCommand();
  return true;
}

void CPreviewQuizDlg::OnFlashCall(const std::wstring& request)
{
  try {
    const auto call = CFlashRequestParser::ParseRequest(request);
    const std::wstring& name = call->GetFunctionName();
    if (name == kLoaded) {
      // The movie reads the preview data, and nothing beside it, by the address its window
      // grants.
      const std::wstring address = View().GrantFile(previewDataPath_);
      // With no player or no granted address the movie is simply left uninitialised.
      if (GetPlayer() && !address.empty())
        GetPlayer()->CallFunction(CFlashFunction(L"initialize").BuildRequest(CFlashArgument(address)));
    } else if (name == kFinish) {
      EndModalLoop(kFinished);
    } else if (name == kVideo) {
      ShowVideoLater(call->GetStringArgument(0));
    }
  } catch (...) {
    // A call that does not parse, or lacks its argument, changes nothing.
    std::cerr << "preview: a call of the movie could not be read\n";
  }
}

void CPreviewQuizDlg::ShowVideoLater(const std::wstring& videoPath)
{
  if (videoPath.empty())
    return;
  // The path is stored before the pending check, so of two requests made before the step runs the
  // later one is shown, in a single dialog.
  videoPath_ = videoPath;
  // Never inside the movie's call: the video dialog runs its own loop.
  if (videoPending_)
    return;
  videoPending_ = steps_.Post([this] {
    // Cleared before the video opens, because its loop can deliver further requests and these must
    // be able to post a step of their own.
    videoPending_ = false;
    ShowVideo();
  });
}

void CPreviewQuizDlg::ShowVideo()
{
  if (!showVideo_ || videoPath_.empty())
    return;
  IFlashDialogPlatform* platform = GetFlashDialogPlatform();
  showVideo_(platform ? platform->GetActiveWindow() : GetHandle(), videoPath_, workFolder_);
}
