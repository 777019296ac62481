/*
 * Adapts the ribbon window to the frame interface the application drives. The constructor makes
 * the child view and fills a setup record with hooks; later calls add the standalone mode, editor
 * context and recent files, and LoadFrame hands that record to the new window. Closing and
 * recent-file events travel back through the hooks to the listener, if one is set. The window is
 * held by a weak reference, so calls that act on it check it first.
 */
#include "main_frame.h"

#include <editor/child_view.h>
#include <editor/edit_quiz_wnd.h>
#include <editor/wx_child_view.h>
#include <kmtutils/resources.h>
#include <libLumbrel/core.h>
#include <libupdate/update_checker.h>
#include <mainframe/wx/main_frame_wnd.h>
#include <ui/wx_window.h>
#include <wx/weakref.h>

namespace {

// The ribbon frame as the application sees it. The child view exists from the start, so the
// document template can hold it before the window is made.
class CRibbonFrame : public shell_app::IApplicationFrame {
public:
  CRibbonFrame(shell_app::IShellDialogs& dialogs, const std::filesystem::path& installFolder)
      : childView_(CreateWxChildView(installFolder / "moviehost"))
  {
    childView_->SetUpdaterFactory(MakeEditorUpdater);
    setup_.makeChildView = [view = childView_]() -> std::shared_ptr<mainframe::IChildView> { return view; };
    // Holds the dialogs by reference, so they must outlive the frame and its window.
    setup_.optionsDialog = [&dialogs](ui::HWND owner, int& checkState) { return dialogs.RunOptions(owner, checkState); };
    // The application's shut-down destroys the frame itself; nothing stays hidden for clients.
    setup_.closingHook = [this] {
      if (listener_ != nullptr) listener_->OnClosingMainFrame();
      return false;
    };
    setup_.openRecentFile = [this](const std::wstring& path) {
      if (listener_ != nullptr) listener_->OnOpenRecentFile(path);
    };
  }
  ~CRibbonFrame() override { Destroy(); }

  void SetListener(shell_app::IApplicationFrameListener* listener) override { listener_ = listener; }
  void SetStandaloneMode(bool standalone) override { setup_.standalone = standalone; }
  void SetEditorDialogContext(const shell_app::CEditorContext& context) override
  {
    mainframe::EditorStartContext& start = setup_.editorContext;
    start.settings = context.settings;
    start.info = context.info;
    // Stays null when the context's core is null or is not a CCore.
    start.core = dynamic_cast<libLumbrel::CCore*>(context.core);
    start.services = context.services;
    start.startFile = context.fileToOpen;
  }
  mainframe::IChildView* GetChildView() override { return childView_.get(); }
  bool LoadFrame() override
  {
    auto* window = new mainframe::CMainFrameWnd(setup_);
    window_ = window;
    if (window->IsCreated()) return true;
    // The window object exists even when its creation failed, so it is destroyed here.
    Destroy();
    return false;
  }
  mainframe::IToolbarEventListener* GetToolbarEventListener() override
  {
    return window_ ? &window_->GetListener() : nullptr;
  }
  ui::HWND GetHandle() const override { return ui::ToHwnd(window_.get()); }
  void SetMinimumSize(const mainframe::EditorSize& size) override
  {
    if (window_) window_->SetMinimumSize(size);
  }
  void Show() override
  {
    if (window_) window_->Show();
  }
  void BringToFront() override
  {
    if (window_) window_->Raise();
  }
  void ShowRecentFiles(const std::vector<std::wstring>& paths) override
  {
    // Kept in the setup too, so a list given before LoadFrame still reaches the window.
    setup_.recentFiles = paths;
    if (window_) window_->SetRecentFiles(paths);
  }
  void Redraw() override
  {
    if (!window_) return;
    window_->Refresh();
    // Refresh only marks the area for repainting; Update paints it now, without waiting for the
    // event loop.
    window_->Update();
  }
  void OnQuickStartClosed(const QuickStartChoice& choice) override
  {
    if (const auto editor = childView_->GetEditor()) editor->OnQuickStartClosed(choice);
  }
  void Destroy() override
  {
    if (mainframe::CMainFrameWnd* window = window_.get()) window->Destroy();
    // The toolkit can put off deleting a window, so the reference is cleared at once: later calls
    // see no window, and a second Destroy, such as the destructor's, does nothing.
    window_ = nullptr;
  }

  const std::shared_ptr<CChildViewFree>& ChildView() const { return childView_; }

private:
  std::shared_ptr<CChildViewFree> childView_;
  mainframe::MainFrameSetup setup_;
  shell_app::IApplicationFrameListener* listener_ = nullptr;
  // Cleared by the toolkit when the window goes on its own.
  wxWeakRef<mainframe::CMainFrameWnd> window_;
};

}  // namespace

std::unique_ptr<libupdate::IUpdater> MakeEditorUpdater()
{
  return std::make_unique<libupdate::CUpdater>(kmtutils::GetProgramModule());
}

std::unique_ptr<shell_app::IApplicationFrame> MakeMainFrame(shell_app::CLumbrelApp& app, shell_app::IShellDialogs& dialogs,
                                                            const std::filesystem::path& installFolder)
{
  auto frame = std::make_unique<CRibbonFrame>(dialogs, installFolder);
  // Shares ownership of the child view instead of pointing at the frame, so the source stays
  // callable after the frame is gone; without an editor it gives an empty folder.
  app.SetWorkFolderSource([view = frame->ChildView()] {
    const auto editor = view->GetEditor();
    return editor ? editor->GetWorkFolder() : std::wstring();
  });
  return frame;
}
