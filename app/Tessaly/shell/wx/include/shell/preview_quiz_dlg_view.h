#pragma once
// The quiz preview over the installed movie-dialog platform (CWxFlashDialogPlatform), with
// the question video preview as its video dialog.

#include <string>

#include <pyxtal_commons/dlg_translator.h>

#include "shell/preview_quiz_dlg.h"

// The video step of the preview: the question video preview dialog, modal over the owner.
CPreviewQuizDlg::VideoPreview MakeVideoPreview(const pyxtal_commons::IDlgTranslator* translator);

// Runs the preview modally over the owner: 1 when the quiz was finished, 2 when cancelled, or
// the movie-dialog base's failure codes.
int RunPreviewQuizDlg(ui::HWND owner, const std::wstring& moviePath, const std::wstring& previewDataPath,
                      const std::wstring& title, const std::wstring& workFolder,
                      const pyxtal_commons::IDlgTranslator* translator);
