/*
 * Runs the quiz preview dialog and hands it a callback that opens the question video preview over
 * the window the dialog names.
 */
#include "shell/preview_quiz_dlg_view.h"

#include "shell/question_video_preview_dlg_view.h"

CPreviewQuizDlg::VideoPreview MakeVideoPreview(const pyxtal_commons::IDlgTranslator* translator)
{
  // The lambda keeps only the pointer, so the translator must outlive the returned function.
  return [translator](ui::HWND owner, const std::wstring& video, const std::wstring& workFolder) {
    RunQuestionVideoPreviewDlg(owner, video, workFolder, translator);
  };
}

int RunPreviewQuizDlg(ui::HWND owner, const std::wstring& moviePath, const std::wstring& previewDataPath,
                      const std::wstring& title, const std::wstring& workFolder,
                      const pyxtal_commons::IDlgTranslator* translator)
{
  CPreviewQuizDlg dialog(moviePath, previewDataPath, MakeVideoPreview(translator));
  dialog.SetTitle(title);
  dialog.SetWorkFolder(workFolder);
  return dialog.DoModal(owner);
}
