#include "editor/child_view.h"

#include <libLumbrel/core.h>

#include "editor/edit_quiz_wnd.h"

namespace {

constexpr int kQuitResult = 100;

}  // namespace

CChildView::CChildView(std::unique_ptr<IChildViewWindow> window) : window_(std::move(window))
{
  window_->SetClient(this);
}

CChildView::~CChildView()
{
  window_->SetClient(nullptr);
  if (editor_)
    editor_->Destroy();
}

bool CChildView::CreateWindow(ui::HWND parent)
{
  return window_->Create(parent);
}

void CChildView::CreateEditor(const mainframe::EditorStartContext& context)
{
  editor_ = CreateEditQuizWnd(context.settings, context.editorDialog);
  const DialogRect client = window_->GetClientRect();
  editor_->SetEditWndInfo(context.info);
  editor_->SetCore(context.core);
  editor_->SetEditorServices(context.services);
  // The checker is configured and started when the window is first shown, below.
  if (updaterFactory_)
    editor_->SetUpdater(updaterFactory_());
  if (!context.startFile.empty())
    editor_->SetFileToOpen(context.startFile);
  IEditQuizWndView* view = window_->CreateEditorView(client);
  // Without a window there is no control: the start reports 101 like a failed control.
  const bool started = editor_->Create(view);
  if (context.info && context.info->GetResult() >= kQuitResult) {
    window_->PostQuit();
    return;
  }
  if (started)
    editor_->OnShowWindow();
}

void CChildView::ActivateEditor()
{
  if (editor_)
    editor_->EnableMovieWindow(true);
}

std::shared_ptr<mainframe::IEditQuizWnd> CChildView::GetEditQuizWnd() const
{
  return editor_;
}

mainframe::EditorSize CChildView::GetMinimumSize() const
{
  if (!editor_)
    return {};
  const auto [width, height] = editor_->GetMinimumSize();
  return {width, height};
}

void CChildView::DestroyWindow()
{
  window_->Destroy();
  // A toolkit that reports no destruction still lets the editor go.
  OnDestroy();
}

void CChildView::OnSize()
{
  if (!editor_)
    return;
  window_->MoveEditorView(window_->GetClientRect());
  editor_->CentreQuickStart();
}

bool CChildView::PreTranslateInput(EDialogInput input)
{
  switch (input) {
  case EDialogInput::kRightButtonDown:
  case EDialogInput::kRightButtonDoubleClick:
  case EDialogInput::kContextMenuKeyUp:
    // The movie shows its own menu; the control never sees the click.
    if (editor_) {
      try {
        editor_->ProcessRightMouseClick();
      } catch (...) {
        // A movie that cannot take the click shows no menu; the click stays swallowed.
      }
    }
    return true;
  case EDialogInput::kContextMenuKeyDown:
    return true;
  default:
    return false;
  }
}

void CChildView::OnEditorEscape()
{
  if (editor_)
    editor_->OnEscapeKey();
}

void CChildView::OnDestroy()
{
  if (destroyed_)
    return;
  if (editor_) {
    closing_ = std::move(editor_);
    editor_.reset();
    closing_->Destroy();
    window_->DestroyEditorView();
  }
  destroyed_ = true;
}

std::shared_ptr<CEditQuizWnd> CChildViewFree::CreateEditQuizWnd(publish::ISettingsStandalone* settings,
                                                               IEditorDialog* editorDialog)
{
  return std::make_shared<CEditQuizWndFree>(editorDialog, settings);
}
