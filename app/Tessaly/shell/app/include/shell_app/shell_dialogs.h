#pragma once
// The shell's dialogs as the application opens them, and the wait cursor shown while one is
// prepared: the toolkit runs them (shell_wx); the tests record them.

#include <functional>
#include <string>
#include <vector>

#include <editor/flash_dialog_view.h>
#include <ui/owner_window.h>

class CQuickStartDlg;

namespace shell_app {

class IShellDialogs {
public:
  using QuickStartClosed = std::function<void(const CQuickStartDlg&)>;

  virtual ~IShellDialogs() = default;
  // Modal; each answers the dialog's end code.
  virtual int RunPreview(ui::HWND owner, const std::wstring& moviePath, const std::wstring& previewDataPath,
                         const std::wstring& title, const std::wstring& workFolder) = 0;
  virtual int RunVideoPreview(ui::HWND owner, const std::wstring& videoPath, const std::wstring& workFolder) = 0;
  virtual int RunAbout(ui::HWND owner) = 0;
  // The options dialog over the check state (0 or 1); IDOK stores the box's state in it.
  virtual int RunOptions(ui::HWND owner, int& checkState) = 0;
  // The modeless quick-start page over the editor; `closed` is called once when the user has
  // chosen, with the dialog whose results it reads. A page already open is closed first.
  virtual void ShowQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys, const DialogRect& place,
                              QuickStartClosed closed) = 0;
  // Loads the quick-start page hidden over the editor, for a ShowQuickStart with the same
  // owner and keys to show at once; nothing when a page is open or prepared.
  virtual void PrepareQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys) = 0;
  // Closes the page (shown or prepared) without a report; nothing when none is open.
  virtual void CloseQuickStart() = 0;
  // The open page to the top, centred over the editor's place; nothing when none is open.
  virtual void CentreQuickStart(const DialogRect& place) = 0;
  // The wait cursor over every window of the program; the calls nest, and each end undoes
  // one begin.
  virtual void BeginBusyCursor() = 0;
  virtual void EndBusyCursor() = 0;
};

}  // namespace shell_app
