#pragma once
// The main frame as the application sees it. The program adapts the real frame to it; the
// tests fake it.

#include <string>
#include <vector>

#include <mainframe/editor_window.h>
#include <ui/owner_window.h>

class IEditWndInfo;
class IEditorServices;
struct QuickStartChoice;
namespace automation {
class CEditorDialog;
}
namespace libLumbrel {
class ICore;
}
namespace publish {
class ISettingsStandalone;
}

namespace shell_app {

// What the frame hands its child view to make the editor window. Nothing is owned.
struct CEditorContext {
  publish::ISettingsStandalone* settings = nullptr;
  automation::CEditorDialog* editorDialog = nullptr;
  IEditWndInfo* info = nullptr;
  libLumbrel::ICore* core = nullptr;
  IEditorServices* services = nullptr;
  std::wstring fileToOpen;
};

// What the frame reports to the application.
class IApplicationFrameListener {
public:
  // The user closes the window: the application runs its shut-down, which destroys the frame.
  virtual void OnClosingMainFrame() = 0;
  // An entry of the frame's recent-file menu was chosen.
  virtual void OnOpenRecentFile(const std::wstring& path) = 0;

protected:
  ~IApplicationFrameListener() = default;
};

class IApplicationFrame {
public:
  virtual ~IApplicationFrame() = default;
  virtual void SetListener(IApplicationFrameListener* listener) = 0;
  virtual void SetStandaloneMode(bool standalone) = 0;
  virtual void SetEditorDialogContext(const CEditorContext& context) = 0;
  // The frame's child view; it exists before the window does.
  virtual mainframe::IChildView* GetChildView() = 0;
  // Makes the window, its child view and the editor window; false when it cannot.
  virtual bool LoadFrame() = 0;
  virtual mainframe::IToolbarEventListener* GetToolbarEventListener() = 0;
  virtual ui::HWND GetHandle() const = 0;
  virtual void SetMinimumSize(const mainframe::EditorSize& size) = 0;
  virtual void Show() = 0;
  // Above the other windows of the desktop, for a window a client asked for.
  virtual void BringToFront() = 0;
  // The recent-file entries of the frame's menu, the most recent first.
  virtual void ShowRecentFiles(const std::vector<std::wstring>& paths) = 0;
  // Repaints the whole window at once.
  virtual void Redraw() = 0;
  // The author's choice on the quick-start page, for the editor window.
  virtual void OnQuickStartClosed(const QuickStartChoice& choice) = 0;
  // Destroys the window with its child view and editor window.
  virtual void Destroy() = 0;
};

}  // namespace shell_app
