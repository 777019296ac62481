#pragma once
// The main frame's view on this platform: a panel inside the frame that holds the editor
// window's panel over its whole client area and routes the movie's right clicks, its
// context-menu key and Escape to the presenter.

#include <filesystem>
#include <memory>

#include <wx/panel.h>

#include "editor/child_view.h"
#include "editor/wx_edit_quiz_wnd_view.h"

class CWxChildViewWindow : public IChildViewWindow {
public:
  // hostFolder: the installed movie-host files, for the editor window's movie host.
  explicit CWxChildViewWindow(std::filesystem::path hostFolder);
  ~CWxChildViewWindow() override;
  CWxChildViewWindow(const CWxChildViewWindow&) = delete;
  CWxChildViewWindow& operator=(const CWxChildViewWindow&) = delete;

  void SetClient(IChildViewClient* client) override { links_->client = client; }
  bool Create(ui::HWND parent) override;
  ui::HWND GetHandle() const override;
  DialogRect GetClientRect() const override;
  IEditQuizWndView* CreateEditorView(const DialogRect& rect) override;
  void MoveEditorView(const DialogRect& rect) override;
  void DestroyEditorView() override;
  void PostQuit() override;
  void Destroy() override;

  // Null before Create and after Destroy.
  wxPanel* GetPanel() const { return panel_; }
  CWxEditQuizWndView* GetEditorView() const { return editorView_.get(); }

private:
  // What the window's handlers reach; cleared when this object goes first.
  struct CLinks {
    IChildViewClient* client = nullptr;
    CWxChildViewWindow* window = nullptr;
  };
  std::filesystem::path hostFolder_;
  std::shared_ptr<CLinks> links_ = std::make_shared<CLinks>();
  wxPanel* panel_ = nullptr;
  std::unique_ptr<CWxEditQuizWndView> editorView_;
};

// The edition's view over the toolkit, as the main frame's factory makes it: a
// CChildViewFree over a CWxChildViewWindow.
std::shared_ptr<CChildViewFree> CreateWxChildView(const std::filesystem::path& hostFolder);
