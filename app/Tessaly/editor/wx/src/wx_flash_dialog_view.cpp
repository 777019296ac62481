/*
 * Shows a Flash dialog as a wxDialog filled by a movie host, and turns closing, Escape, right
 * clicks and the menu key into calls on the dialog's client. Create must run before the methods
 * that use the window; Destroy clears both window pointers and may be called again. While the
 * dialog is hidden off the screen, placement goes into position_ and is applied when it becomes
 * visible. RunModal runs a nested event loop that EndModal leaves, and the platform class below
 * creates these views and answers questions about other windows.
 */
#include "editor/wx_flash_dialog_view.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/sizer.h>

#include <kmtutils/encoding.h>
#include <ui/wx_window.h>

namespace {

// Far enough that no desktop shows it.
const wxPoint kOffScreen(-32000, -32000);

}  // namespace

CWxFlashDialogView::CWxFlashDialogView(IDialogViewClient& client, std::filesystem::path hostFolder)
    : client_(client), hostFolder_(std::move(hostFolder))
{
}

CWxFlashDialogView::~CWxFlashDialogView() { Destroy(); }

bool CWxFlashDialogView::Create(ui::HWND owner)
{
  dialog_ = new wxDialog(ui::ToWindow(owner), wxID_ANY, "Dialog", wxDefaultPosition, wxDefaultSize,
                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
  if (!dialog_)
    return false;
  // The host may be missing; the dialog still opens then, and the methods that need the host test
  // for it.
  host_ = moviehost::CreateMovieHost(dialog_, hostFolder_);
  if (host_) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(host_, 1, wxEXPAND);
    dialog_->SetSizer(sizer);
    host_->SetInputListener(this);
    host_->SetEscapeReported(true);
  }
  // The close box and Escape outside the page ask the movie, which decides.
  dialog_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // A forced close cannot be vetoed, so the veto is tried only where it is allowed. The client
    // hears of the close in both cases.
    if (event.CanVeto())
      event.Veto();
    client_.OnCancelCommand();
  });
  dialog_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    // Inside the page the movie host reports Escape itself.
    for (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()); window; window = window->GetParent())
      if (window == host_) {
        // Skipping lets the key go on to the page. Handling it here as well would report one
        // Escape twice.
        event.Skip();
        return;
      }
    if (event.GetKeyCode() == WXK_ESCAPE && client_.OnInput(EDialogInput::kEscapeKeyDown))
      return;
    event.Skip();
  });
  dialog_->SetClientSize(dialog_->FromDIP(wxSize(488, 202)));
  return true;
}

ui::HWND CWxFlashDialogView::GetHandle() const { return ui::ToHwnd(dialog_); }

void CWxFlashDialogView::SetCaption(const std::wstring& caption) { dialog_->SetTitle(ui::ToWx(caption)); }

DialogRect CWxFlashDialogView::GetFrameSize() const
{
  const wxSize outer = dialog_->GetSize();
  const wxSize inner = dialog_->GetClientSize();
  // The result is the border's thickness, not a place: an outer size of 500 x 240 around a client
  // area of 488 x 202 gives 12 x 38.
  return {0, 0, outer.x - inner.x, outer.y - inner.y};
}

void CWxFlashDialogView::SetClientSize(int width, int height)
{
  dialog_->SetClientSize(width, height);
  dialog_->Layout();
}

void CWxFlashDialogView::SetResizable(int minWidth, int minHeight)
{
  dialog_->SetWindowStyleFlag(dialog_->GetWindowStyleFlag() | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX);
  dialog_->SetMinSize(wxSize(minWidth, minHeight));
}

void CWxFlashDialogView::Place(const wxPoint& position)
{
  if (offScreen_) {
    // The window is off the screen, so the wish is kept until SetInvisible(false) moves it there.
    position_ = position;
    return;
  }
  dialog_->Move(position);
}

void CWxFlashDialogView::Move(const DialogRect& rect)
{
  dialog_->SetSize(rect.width, rect.height);
  dialog_->Layout();
  Place(wxPoint(rect.left, rect.top));
}

void CWxFlashDialogView::CentreOnOwner()
{
  const wxSize size = dialog_->GetSize();
  wxRect area;
  if (wxWindow* owner = dialog_->GetParent())
    area = owner->GetScreenRect();
  else
    area = wxDisplay(dialog_).GetClientArea();
  // With an owner at x 100 that is 800 wide and a dialog 500 wide, x becomes 100 + (800 - 500) / 2
  // = 250.
  Place(wxPoint(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2));
}

void CWxFlashDialogView::SetInvisible(bool invisible)
{
  // A repeated call must stop here: hiding twice would store the off-screen place as the one to
  // return to.
  if (invisible == invisible_)
    return;
  invisible_ = invisible;
  if (invisible) {
    if (dialog_->CanSetTransparent() && dialog_->SetTransparent(0))
      return;
    // Off the screen the movie still lays out and plays.
    position_ = dialog_->GetPosition();
    offScreen_ = true;
    dialog_->Move(kOffScreen);
    return;
  }
  if (offScreen_) {
    // The flag is cleared before the move, so a later Place acts on the window again.
    offScreen_ = false;
    dialog_->Move(position_);
  } else {
    dialog_->SetTransparent(255);
  }
}

void CWxFlashDialogView::Show() { dialog_->Show(); }

void CWxFlashDialogView::Hide() { dialog_->Hide(); }

bool CWxFlashDialogView::IsActive() const { return dialog_ && dialog_->IsActive(); }

void CWxFlashDialogView::FocusMovie()
{
  dialog_->Raise();
  if (host_) {
    host_->Enable();
    host_->SetFocus();
  } else {
    dialog_->SetFocus();
  }
}

std::wstring CWxFlashDialogView::GrantFile(const std::wstring& path)
{
  if (!host_)
    return L"";
  try {
    return kmtutils::Utf8ToWString(host_->GrantFile(std::filesystem::path(kmtutils::WStringToUtf8(path))));
  } catch (const std::exception&) {
    // No such file: the movie is told of nothing it could not read.
    return L"";
  }
}

bool CWxFlashDialogView::IsVisibleToUser() const
{
  return dialog_ && dialog_->IsShown() && !invisible_ && !offScreen_;
}

void CWxFlashDialogView::OnAppIdle(wxIdleEvent& event)
{
  event.Skip();
  client_.OnIdle();
}

int CWxFlashDialogView::RunModal()
{
  // EndModal may have come before the loop started. Its code is returned without a loop, which
  // nobody would end.
  if (endCode_)
    return *endCode_;
  wxGUIEventLoop loop;
  loop_ = &loop;
  wxTheApp->Bind(wxEVT_IDLE, &CWxFlashDialogView::OnAppIdle, this);
  // The toolkit sends idle events only once asked to; the window shows at the first one.
  wxWakeUpIdle();
  const int result = loop.Run();
  // The idle handler is bound to the application, not to the dialog, so it is taken off as soon as
  // the loop ends.
  wxTheApp->Unbind(wxEVT_IDLE, &CWxFlashDialogView::OnAppIdle, this);
  loop_ = nullptr;
  return endCode_ ? *endCode_ : result;
}

void CWxFlashDialogView::EndModal(int code)
{
  // The first code wins; later calls can ask the loop to exit again but do not change the result.
  if (!endCode_)
    endCode_ = code;
  if (loop_)
    loop_->ScheduleExit(code);
}

void CWxFlashDialogView::Destroy()
{
  if (!dialog_)
    return;
  // The listener is cleared while the host is still there, as the host could otherwise report to a
  // view that is gone.
  if (host_)
    host_->SetInputListener(nullptr);
  dialog_->Destroy();
  dialog_ = nullptr;
  host_ = nullptr;
}

void CWxFlashDialogView::OnMovieMouseDown(int button, bool doubleClick)
{
  if (button != 3)
    return;
  client_.OnInput(doubleClick ? EDialogInput::kRightButtonDoubleClick : EDialogInput::kRightButtonDown);
}

void CWxFlashDialogView::OnMovieContextMenuKey()
{
  // The host swallowed the press and reports the release.
  client_.OnInput(EDialogInput::kContextMenuKeyUp);
}

void CWxFlashDialogView::OnMovieEscape() { client_.OnInput(EDialogInput::kEscapeKeyDown); }

std::unique_ptr<IFlashDialogView> CWxFlashDialogPlatform::CreateView(IDialogViewClient& client)
{
  return std::make_unique<CWxFlashDialogView>(client, hostFolder_);
}

ui::HWND CWxFlashDialogPlatform::GetActiveWindow()
{
  // The focused window names the active top-level window best; the toolkit's active window and
  // then the application's top window are tried when nothing has the focus.
  if (wxWindow* focus = wxWindow::FindFocus())
    return ui::ToHwnd(wxGetTopLevelParent(focus));
  if (wxWindow* active = wxGetActiveWindow())
    return ui::ToHwnd(wxGetTopLevelParent(active));
  return ui::ToHwnd(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

bool CWxFlashDialogPlatform::GetWindowRect(ui::HWND window, DialogRect& rect)
{
  if (!window)
    return false;
  const wxRect screen = ui::ToWindow(window)->GetScreenRect();
  rect = {screen.x, screen.y, screen.width, screen.height};
  return true;
}

bool CWxFlashDialogPlatform::IsWindowEnabled(ui::HWND window)
{
  return window && ui::ToWindow(window)->IsEnabled();
}

void CWxFlashDialogPlatform::EnableWindow(ui::HWND window, bool enable)
{
  if (window)
    ui::ToWindow(window)->Enable(enable);
}

void CWxFlashDialogPlatform::ActivateWindow(ui::HWND window)
{
  if (!window)
    return;
  ui::ToWindow(window)->Raise();
  ui::ToWindow(window)->SetFocus();
}

void CWxFlashDialogPlatform::EditCommandInFocus(wchar_t letter)
{
  // The focus may sit in a child of the movie host, so the search climbs through the parents until
  // it meets a host. Without one the command is dropped.
  for (wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent()) {
    if (auto* host = dynamic_cast<moviehost::CMovieHost*>(window)) {
      RunMovieEditCommand(*host, letter);
      return;
    }
  }
}

void RunMovieEditCommand(moviehost::CMovieHost& host, wchar_t letter)
{
  if (letter == L'X')
    host.Cut();
  else if (letter == L'C')
    host.Copy();
  else if (letter == L'V')
    host.Paste();
}
