/*
 * Passes the editor's requests on to the shell's dialogs and adds what the editor does not supply:
 * the work folder, asked for anew at each preview, and the handler that gets the quick-start
 * choice. The count of open busy calls keeps begins and ends paired.
 */
#include "shell_app/editor_services.h"

#include <shell/quick_start_dlg.h>

namespace shell_app {

CEditorServices::~CEditorServices()
{
  while (busyDepth_ > 0) SetBusyCursor(false);
}

void CEditorServices::SetBusyCursor(bool busy)
{
  if (busy) {
    dialogs_.BeginBusyCursor();
    ++busyDepth_;
  } else if (busyDepth_ > 0) {
    // An end without an open begin is dropped, so a surplus call cannot undo a begin made
    // elsewhere.
    --busyDepth_;
    dialogs_.EndBusyCursor();
  }
}

void CEditorServices::ShowQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys, const DialogRect& place)
{
  dialogs_.ShowQuickStart(owner, textKeys, place, [this](const CQuickStartDlg& dialog) {
    // The results are copied out of the dialog here, so the handler never touches it.
    if (!quickStartClosed_) return;
    QuickStartChoice choice;
    choice.fileName = dialog.GetFileName();
    choice.newQuiz = dialog.IsNewQuizRequested();
    choice.graded = dialog.IsGradedQuizRequested();
    choice.import = dialog.IsImportRequested();
    quickStartClosed_(choice);
  });
}

void CEditorServices::ShowPreview(ui::HWND owner, const std::wstring& title, const std::wstring& playerPath,
                                  const std::wstring& previewXmlPath)
{
  dialogs_.RunPreview(owner, playerPath, previewXmlPath, title, workFolder_ ? workFolder_() : std::wstring());
}

void CEditorServices::ShowVideoPreview(ui::HWND owner, const std::wstring& videoPath)
{
  dialogs_.RunVideoPreview(owner, videoPath, workFolder_ ? workFolder_() : std::wstring());
}

}  // namespace shell_app
