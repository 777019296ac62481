#include "editor/wx_edit_quiz_wnd_view.h"

#include "editor/wx_flash_dialog_view.h"

#include <wx/sizer.h>

#include <kmtutils/encoding.h>
#include <ui/wx_window.h>

CWxEditQuizWndView::CWxEditQuizWndView(wxWindow* parent, std::filesystem::path hostFolder)
    : hostFolder_(std::move(hostFolder))
{
  panel_ = new wxPanel(parent, wxID_ANY, wxDefaultPosition, parent ? parent->GetClientSize() : wxDefaultSize,
                       wxCLIP_CHILDREN | wxWANTS_CHARS);
  host_ = moviehost::CreateMovieHost(panel_, hostFolder_);
  if (host_) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(host_, 1, wxEXPAND);
    panel_->SetSizer(sizer);
    // Escape inside the page is the page's own (it closes the page's menus, ends an edit):
    // the window is not asked to close.
    host_->SetInputListener(this);
  }
  // Escape while the window itself has the focus.
  panel_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && escape_ && wxWindow::FindFocus() == panel_)
      escape_();
    else
      event.Skip();
  });
}

CWxEditQuizWndView::~CWxEditQuizWndView()
{
  if (host_)
    host_->SetInputListener(nullptr);
}

ui::HWND CWxEditQuizWndView::GetHandle() const
{
  return ui::ToHwnd(panel_);
}

libflashplayer::IFlashControlSite* CWxEditQuizWndView::GetControlSite()
{
  return host_;
}

void CWxEditQuizWndView::GrantMovieFolder(const std::wstring& folder)
{
  if (!host_)
    return;
  try {
    host_->GrantFolder(std::filesystem::path(kmtutils::WStringToUtf8(folder)));
  } catch (const std::exception&) {
    // A folder that is gone leaves the movie without its files; the start goes on.
  }
}

void CWxEditQuizWndView::GrantMovieFile(const std::wstring& file)
{
  if (!host_)
    return;
  try {
    host_->GrantFile(std::filesystem::path(kmtutils::WStringToUtf8(file)));
  } catch (const std::exception&) {
    // A file that is gone stays unreadable; the movie says it could not read it.
  }
}

void CWxEditQuizWndView::SetText(const std::wstring& text)
{
  panel_->SetLabel(ui::ToWx(text));
}

void CWxEditQuizWndView::EnableMovieWindow(bool enable)
{
  if (host_)
    host_->Enable(enable);
}

void CWxEditQuizWndView::FocusMovie()
{
  panel_->SetFocus();
  if (host_)
    host_->SetFocus();
}

void CWxEditQuizWndView::SetMinimumSize(int width, int height)
{
  panel_->SetMinClientSize(wxSize(width, height));
}

DialogRect CWxEditQuizWndView::GetScreenRect() const
{
  const wxPoint origin = panel_->ClientToScreen(wxPoint(0, 0));
  const wxSize size = panel_->GetClientSize();
  return {origin.x, origin.y, size.GetWidth(), size.GetHeight()};
}

void CWxEditQuizWndView::OnMovieEscape()
{
  if (escape_)
    escape_();
}

void CWxEditQuizWndView::OnMovieMouseDown(int button, bool doubleClick)
{
  if (button == 3 && input_)
    input_(doubleClick ? EDialogInput::kRightButtonDoubleClick : EDialogInput::kRightButtonDown);
}

void CWxEditQuizWndView::OnMovieContextMenuKey()
{
  // The host swallowed the press and reports the release.
  if (input_)
    input_(EDialogInput::kContextMenuKeyUp);
}
