#include "shell_app/editor_services.h"


namespace shell_app {

void CEditorServices::ShowQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys, const DialogRect& place)
{
  dialogs_.ShowQuickStart(owner, textKeys, place, [this](const CQuickStartDlg& dialog) {
    if (quickStartClosed_) quickStartClosed_(dialog);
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
