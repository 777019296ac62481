#pragma once
// What the editor window reaches above itself: the dialogs of the application (preview, video
// preview, About, quick start) and the application's recent-file list. The application
// implements it.

#include <string>
#include <vector>

#include <ui/owner_window.h>

#include "editor/edit_quiz_wnd_view.h"

// What the author chose on the quick-start page.
struct QuickStartChoice {
  std::wstring fileName;
  bool newQuiz = false;
  bool graded = true;
  bool import = false;
};

class IEditorServices {
public:
  virtual ~IEditorServices() = default;
  // The modeless quick-start page with its text keys, placed over the editor.
  virtual void ShowQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys, const DialogRect& place) = 0;
  // The same page loaded hidden while the editor starts, so that ShowQuickStart shows it at once.
  virtual void PrepareQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys) = 0;
  virtual void CloseQuickStart() = 0;
  // Brings the open page to the top and centres it over the editor's new place; nothing
  // when no page is open.
  virtual void CentreQuickStart(const DialogRect& place) = 0;
  virtual void ShowAboutDialog(ui::HWND owner) = 0;
  // The preview player's movie with the preview file of the work folder.
  virtual void ShowPreview(ui::HWND owner, const std::wstring& title, const std::wstring& playerPath,
                           const std::wstring& previewXmlPath) = 0;
  virtual void ShowVideoPreview(ui::HWND owner, const std::wstring& videoPath) = 0;
  virtual void AddToRecentFiles(const std::wstring& path) = 0;
  // The wait cursor while the window prepares a modal window.
  virtual void SetBusyCursor(bool /*busy*/) {}
};
