/*
 * Hosts one panel inside a parent window and passes what the toolkit reports about it to a client.
 * The event handlers share a small links object with this class instead of holding the class
 * itself, because the panel and this object can go in either order: whichever side leaves first
 * clears its pointer and the handlers then do nothing. Create has to succeed before
 * CreateEditorView can put the editor's view into the panel, and MoveEditorView and
 * DestroyEditorView return at once while there is no such view.
 */
#include "editor/wx_child_view.h"

#include <wx/app.h>

#include <ui/wx_window.h>

CWxChildViewWindow::CWxChildViewWindow(std::filesystem::path hostFolder) : hostFolder_(std::move(hostFolder)) {}

CWxChildViewWindow::~CWxChildViewWindow()
{
  // The panel may outlive this object inside the frame's teardown: its handlers find no one.
  links_->client = nullptr;
  links_->window = nullptr;
}

bool CWxChildViewWindow::Create(ui::HWND parent)
{
  wxWindow* parentWindow = ui::ToWindow(parent);
  // A second Create is refused while a panel exists, so the panel and its handlers are not
  // replaced under a running editor.
  if (!parentWindow || panel_)
    return false;
  panel_ = new wxPanel(parentWindow, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxBORDER_SIMPLE | wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE);
  links_->window = this;
  const std::shared_ptr<CLinks> links = links_;
  panel_->Bind(wxEVT_SIZE, [links](wxSizeEvent& event) {
    event.Skip();
    if (links->client)
      links->client->OnSize();
  });
  const auto rightClick = [links](EDialogInput input) {
    return [links, input](wxMouseEvent& event) {
      if (!links->client || !links->client->PreTranslateInput(input))
        event.Skip();
    };
  };
  panel_->Bind(wxEVT_RIGHT_DOWN, rightClick(EDialogInput::kRightButtonDown));
  panel_->Bind(wxEVT_RIGHT_DCLICK, rightClick(EDialogInput::kRightButtonDoubleClick));
  wxPanel* panel = panel_;
  panel_->Bind(wxEVT_DESTROY, [links, panel](wxWindowDestroyEvent& event) {
    event.Skip();
    // Destroy events travel up from child windows, so the panel's children report here too;
    // without this test a dying child would be taken for the panel.
    if (event.GetWindow() != panel)
      return;
    if (links->client)
      links->client->OnDestroy();
    if (links->window)
      links->window->panel_ = nullptr;
  });
  panel_->Show();
  return true;
}

ui::HWND CWxChildViewWindow::GetHandle() const
{
  return ui::ToHwnd(panel_);
}

DialogRect CWxChildViewWindow::GetClientRect() const
{
  if (!panel_)
    return {};
  const wxSize size = panel_->GetClientSize();
  return {0, 0, size.GetWidth(), size.GetHeight()};
}

IEditQuizWndView* CWxChildViewWindow::CreateEditorView(const DialogRect& rect)
{
  if (!panel_)
    return nullptr;
  editorView_ = std::make_unique<CWxEditQuizWndView>(panel_, hostFolder_);
  const std::shared_ptr<CLinks> links = links_;
  editorView_->SetEscapeHandler([links] {
    if (links->client)
      links->client->OnEditorEscape();
  });
  editorView_->SetInputHandler(
      [links](EDialogInput input) { return links->client && links->client->PreTranslateInput(input); });
  editorView_->GetPanel()->SetSize(rect.left, rect.top, rect.width, rect.height);
  editorView_->GetPanel()->Show();
  return editorView_.get();
}

void CWxChildViewWindow::MoveEditorView(const DialogRect& rect)
{
  if (!editorView_)
    return;
  wxPanel* editor = editorView_->GetPanel();
  editor->SetSize(rect.left, rect.top, rect.width, rect.height);
  // Lowering the editor leaves sibling windows in the panel above it.
  editor->Lower();
  editor->Layout();
  editor->Refresh();
  editor->Update();
}

void CWxChildViewWindow::DestroyEditorView()
{
  if (!editorView_)
    return;
  // The panel pointer is taken before the view goes, since the view gives access to it. Resetting
  // the view first lets its destructor detach from the movie host while the host still exists.
  wxPanel* editor = editorView_->GetPanel();
  editorView_.reset();
  // Inside the view's own destruction the toolkit deletes its children itself.
  if (panel_ && !panel_->IsBeingDeleted())
    editor->Destroy();
}

void CWxChildViewWindow::PostQuit()
{
  if (wxTheApp)
    wxTheApp->ExitMainLoop();
}

void CWxChildViewWindow::Destroy()
{
  if (panel_)
    panel_->Destroy();
}

std::shared_ptr<CChildViewFree> CreateWxChildView(const std::filesystem::path& hostFolder)
{
  return std::make_shared<CChildViewFree>(std::make_unique<CWxChildViewWindow>(hostFolder));
}
