#pragma once
// The main frame's view: a child window of the frame that makes the editor window inside
// itself, keeps it filling its client area, lets the editor movie see right clicks and the
// context-menu key, and answers the frame's questions about the editor. The presenter is
// here; the toolkit's window is behind IChildViewWindow (CWxChildViewWindow in editor_wx).

#include <functional>
#include <memory>

#include <mainframe/editor_window.h>
#include <ui/owner_window.h>

#include "editor/edit_quiz_wnd_view.h"
#include "editor/flash_dialog_view.h"

class CEditQuizWnd;
class IEditorDialog;

namespace publish {
class ISettingsStandalone;
}
namespace libupdate {
class IUpdater;
}

// What the view's window reports to its presenter. All on the UI thread.
class IChildViewClient {
public:
  // The view's client area changed size.
  virtual void OnSize() = 0;
  // Input on its way to the view or to any window inside it (the editor window and its
  // movie). True when the presenter took it and nothing else may see it.
  virtual bool PreTranslateInput(EDialogInput input) = 0;
  // Escape inside the editor window.
  virtual void OnEditorEscape() = 0;
  // The view's window is going; the editor window inside it goes with it.
  virtual void OnDestroy() = 0;

protected:
  ~IChildViewClient() = default;
};

// The view's window as its presenter sees it; the toolkit implements it, the tests fake it.
class IChildViewWindow {
public:
  virtual ~IChildViewWindow() = default;
  virtual void SetClient(IChildViewClient* client) = 0;
  // A visible child of the parent, empty at first; false when it cannot be made.
  virtual bool Create(ui::HWND parent) = 0;
  virtual ui::HWND GetHandle() const = 0;
  // The client area, at (0, 0).
  virtual DialogRect GetClientRect() const = 0;
  // The editor window's own window, a visible child of the view over the rectangle; null
  // when the view has no window.
  virtual IEditQuizWndView* CreateEditorView(const DialogRect& rect) = 0;
  // Moves the editor window over the rectangle, below its siblings, and repaints it.
  virtual void MoveEditorView(const DialogRect& rect) = 0;
  virtual void DestroyEditorView() = 0;
  // Ends the program's message loop: the program stops.
  virtual void PostQuit() = 0;
  // Destroys the view's window (OnDestroy follows).
  virtual void Destroy() = 0;
};

class CChildView : public mainframe::IChildView, public IChildViewClient {
public:
  explicit CChildView(std::unique_ptr<IChildViewWindow> window);
  ~CChildView() override;
  CChildView(const CChildView&) = delete;
  CChildView& operator=(const CChildView&) = delete;

  // mainframe::IChildView
  bool CreateWindow(ui::HWND parent) override;
  // Makes the editor window over the whole client area and hands it the context; a start
  // result of 100 or more ends the program quietly (the editor has said why, if anyone).
  void CreateEditor(const mainframe::EditorStartContext& context) override;
  void ActivateEditor() override;
  std::shared_ptr<mainframe::IEditQuizWnd> GetEditQuizWnd() const override;
  mainframe::EditorSize GetMinimumSize() const override;
  void DestroyWindow() override;

  // Makes the update checker of each editor window this view makes: the program hands in
  // its own; without one the window has none and its update commands do nothing.
  using UpdaterFactory = std::function<std::unique_ptr<libupdate::IUpdater>()>;
  void SetUpdaterFactory(UpdaterFactory factory) { updaterFactory_ = std::move(factory); }

  // The editor window object; empty before CreateEditor and after the view's window went.
  std::shared_ptr<CEditQuizWnd> GetEditor() const { return editor_; }
  IChildViewWindow& Window() { return *window_; }

  // IChildViewClient
  void OnSize() override;
  bool PreTranslateInput(EDialogInput input) override;
  void OnEditorEscape() override;
  void OnDestroy() override;

protected:
  // The edition's editor window.
  virtual std::shared_ptr<CEditQuizWnd> CreateEditQuizWnd(publish::ISettingsStandalone* settings,
                                                          IEditorDialog* editorDialog) = 0;

private:
  std::unique_ptr<IChildViewWindow> window_;
  UpdaterFactory updaterFactory_;
  std::shared_ptr<CEditQuizWnd> editor_;
  // Keeps the editor object alive after its window went, for code still running on it.
  std::shared_ptr<CEditQuizWnd> closing_;
  bool destroyed_ = false;
};

// The edition's view: its editor window is a CEditQuizWndFree.
class CChildViewFree : public CChildView {
public:
  using CChildView::CChildView;

protected:
  std::shared_ptr<CEditQuizWnd> CreateEditQuizWnd(publish::ISettingsStandalone* settings,
                                                  IEditorDialog* editorDialog) override;
};
