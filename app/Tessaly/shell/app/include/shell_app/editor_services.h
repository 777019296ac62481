#pragma once
// What the editor window asks of the application: its dialogs and its recent-file list.

#include <functional>
#include <string>
#include <vector>

#include <editor/editor_services.h>

#include "shell_app/shell_dialogs.h"

namespace shell_app {

class CEditorServices : public IEditorServices {
public:
  using WorkFolder = std::function<std::wstring()>;
  using AddRecent = std::function<void(const std::vector<std::wstring>&)>;

  // `workFolder` answers the editor's quiz work folder, where previews and videos lie;
  // `addRecent` is the application's recent list. Neither dialogs nor callbacks are owned.
  CEditorServices(IShellDialogs& dialogs, WorkFolder workFolder, AddRecent addRecent)
      : dialogs_(dialogs), workFolder_(std::move(workFolder)), addRecent_(std::move(addRecent))
  {
  }
  // A wait cursor still shown is ended: the program's cursor never stays busy.
  ~CEditorServices() override;
  CEditorServices(const CEditorServices&) = delete;
  CEditorServices& operator=(const CEditorServices&) = delete;

  using QuickStartHandler = std::function<void(const QuickStartChoice&)>;

  // Where the quick-start page's choice goes: the editor's handler.
  void SetQuickStartHandler(QuickStartHandler handler) { quickStartClosed_ = std::move(handler); }

  void ShowQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys, const DialogRect& place) override;
  void PrepareQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys) override
  {
    dialogs_.PrepareQuickStart(owner, textKeys);
  }
  void CloseQuickStart() override { dialogs_.CloseQuickStart(); }
  void CentreQuickStart(const DialogRect& place) override { dialogs_.CentreQuickStart(place); }
  void ShowAboutDialog(ui::HWND owner) override { dialogs_.RunAbout(owner); }
  void ShowPreview(ui::HWND owner, const std::wstring& title, const std::wstring& playerPath,
                   const std::wstring& previewXmlPath) override;
  void ShowVideoPreview(ui::HWND owner, const std::wstring& videoPath) override;
  void AddToRecentFiles(const std::wstring& path) override { addRecent_({path}); }
  // Each false ends one wait cursor that a true began; a false with none shown does nothing.
  void SetBusyCursor(bool busy) override;

private:
  IShellDialogs& dialogs_;
  WorkFolder workFolder_;
  AddRecent addRecent_;
  QuickStartHandler quickStartClosed_;
  // The wait cursors begun here and not yet ended.
  int busyDepth_ = 0;
};

}  // namespace shell_app
