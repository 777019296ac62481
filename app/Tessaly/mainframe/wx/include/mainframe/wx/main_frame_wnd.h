#pragma once
// The window the program shows: the application button and the quick-access strip on top,
// the ribbon bar under them, and the child view (which owns the editor window) filling the
// rest. The edition's frame (CMainFrameFree) keeps all rules; this class is its window.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>

#include <mainframe/editor_window.h>
#include <mainframe/main_frame.h>

class wxMenu;
class wxMenuItem;

namespace libribbon {
class CWxRibbonBackend;
class CWxApplicationMenu;
class CWxQuickAccessStrip;
class CWxKeyTips;
}  // namespace libribbon

namespace mainframe {

class CWindowPlacementKeeper;

// What the shell gives the frame when it makes it.
struct MainFrameSetup {
  // False when an automation client asked for the editor: the Quiz panel gets Save and Close.
  bool standalone = true;
  // Handed on to the child view's CreateEditor; the frame never reads it.
  EditorStartContext editorContext;
  // Makes the child view once, while the window is created; its CreateWindow receives the
  // frame's child-view slot (see GetChildViewSlot). Without one the window's creation fails.
  ChildViewFactory makeChildView;
  // Asked by CloseFrame after the ribbon state was saved: true while automation objects still
  // hold the editor, so the frame only hides and lets the child view (and the editor window)
  // go. Empty: never held.
  std::function<bool()> closingHook;
  // The recent quizzes shown in the application menu, most recent first, and what opens one.
  std::vector<std::wstring> recentFiles;
  std::function<void(const std::wstring& path)> openRecentFile;
  // The Options dialog of the application menu; empty: the entry does nothing.
  OptionsDialogRunner optionsDialog;
  // Where the ribbon bar's state (the quick-access list) is kept under HKEY_CURRENT_USER;
  // empty means GetRibbonStateKey().
  std::wstring ribbonStateKey;
  // Where the window's placement is kept under HKEY_CURRENT_USER; empty means
  // GetWindowPlacementKey().
  std::wstring placementKey;
  // Makes the ribbon's backend; empty: the plain wx backend. Tests give one whose pop-up
  // menus they choose from.
  std::function<std::unique_ptr<libribbon::CWxRibbonBackend>()> makeRibbonBackend;
  // Shows a context menu of the frame (the quick-access customisation) at the point of the
  // window; empty: the toolkit's pop-up menu. Tests choose from it instead.
  std::function<void(wxWindow& at, wxPoint point, wxMenu& menu)> popupMenu;
};

class CMainFrameWnd : public wxFrame, private IMainFrameWindow {
public:
  // Creates the window hidden: child view, editor window, ribbon, the saved quick-access
  // list, caption and icons. Check IsCreated before showing it.
  explicit CMainFrameWnd(MainFrameSetup setup, wxWindow* parent = nullptr);
  ~CMainFrameWnd() override;

  // False when the window's creation failed; the program then ends its start and destroys
  // the frame.
  bool IsCreated() const { return created_; }

  // The frame as the editor window's listener (SetToolbarEventListener).
  IToolbarEventListener& GetListener() { return *frame_; }
  CMainFrame& GetFrame() { return *frame_; }

  // The first show opens the window where the user left it (see CWindowPlacementKeeper).
  bool Show(bool show = true) override;
  // The editor's minimum size: the window grows to it and cannot be made smaller.
  void SetMinimumSize(const EditorSize& size);
  // The editor agreed to close: the quick-access list is saved, then the frame is destroyed,
  // or hidden with its child view destroyed while the closing hook says the editor is held.
  void CloseFrame(int result);
  // The close box's path: only asks the editor window, which calls CloseFrame when it agrees.
  void RequestClose();
  // True once CloseFrame hid the frame for an automation client.
  bool IsHeldHidden() const { return heldHidden_; }
  // True once the first show put the window where it belongs (CWindowPlacementKeeper).
  bool IsPlaced() const;

  // The child-view slot: the window the child view is created in. Its only child window
  // fills it.
  wxWindow* GetChildViewSlot() const { return slot_; }
  IChildView* GetChildView() { return frame_->GetChildView(); }

  void SetRecentFiles(const std::vector<std::wstring>& paths);

  // The toolkit views, for tests and the program's checks.
  libribbon::CWxRibbonBackend& GetRibbonBackend() { return *backend_; }
  libribbon::CWxApplicationMenu* GetApplicationMenu() const { return menu_; }
  libribbon::CWxQuickAccessStrip* GetQuickAccessStrip() const { return strip_; }
  libribbon::CWxKeyTips* GetKeyTips() const { return keyTips_.get(); }

private:
  // The frame interface's handle beside the toolkit's own, which it would hide.
  using wxFrame::GetHandle;
  ui::HWND GetHandle() override;
  ui::HWND GetChildViewParent() override;
  void SetCaption(const std::wstring& text) override;
  FrameRect GetWindowRect() override;
  void MoveWindow(const FrameRect& rect) override;
  bool RunFrameworkClose() override;
  void CloseRibbonPopups() override;
  void RefreshRibbonBar() override;

  void OnCloseWindow(wxCloseEvent& event);
  void OnActivateWindow(wxActivateEvent& event);
  void OnFocusWindow(wxFocusEvent& event);
  // A key pressed anywhere in the frame: its shortcuts run their commands.
  void OnCharHook(wxKeyEvent& event);
  // The right-click menu of a command on the ribbon or the strip: add it to the strip, or
  // take it off.
  void ShowQuickAccessMenu(int commandId, wxWindow& at, wxPoint point);
  // The strip's drop-down: every command it can show, those it shows ticked.
  void ShowCustomizeMenu(wxWindow& button);
  // Choosing the item puts the command on the strip, or takes it off when it is shown.
  void BindQuickAccessToggle(wxMenu& menu, wxMenuItem& item, const std::wstring& id, bool shown);
  void PopupMenu(wxWindow& at, wxPoint point, wxMenu& menu);
  // A mouse button went down in one of the frame's windows, at the screen point.
  void OnChildMouseDown(const wxPoint& screen);

  class MouseDownFilter;

  MainFrameSetup setup_;
  std::unique_ptr<libribbon::CWxRibbonBackend> backend_;
  std::unique_ptr<CMainFrame> frame_;
  wxPanel* top_ = nullptr;
  libribbon::CWxApplicationMenu* menu_ = nullptr;
  libribbon::CWxQuickAccessStrip* strip_ = nullptr;
  wxPanel* slot_ = nullptr;
  bool created_ = false;
  bool heldHidden_ = false;
  bool closing_ = false;
  std::unique_ptr<MouseDownFilter> mouseDowns_;
  std::unique_ptr<CWindowPlacementKeeper> placement_;
  bool shownOnce_ = false;
  std::unique_ptr<libribbon::CWxKeyTips> keyTips_;
};

}  // namespace mainframe
