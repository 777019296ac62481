/*
 * Hosts the quick start page as a wxPanel that owns its CQuickStartDlg and fills its client area
 * with the movie host control. Create builds the panel and then runs the dialog's initialisation
 * against it, so the dialog can already use the window. The dialog in turn resizes, centres or
 * closes the page through the methods here.
 */
#include "shell/quick_start_dlg_view.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <ui/wx_window.h>

CQuickStartDlgView* CQuickStartDlgView::Create(wxWindow* parent, std::unique_ptr<CQuickStartDlg> dialog,
                                               const std::filesystem::path& hostFolder, bool shown)
{
  // The parent window owns the panel from here on, as wx does with every child window.
  auto* view = new CQuickStartDlgView(parent, std::move(dialog), hostFolder);
  if (!shown) view->Hide();
  if (!view->dialog_->OnInitDialog(view)) return nullptr;
  return view;
}

CQuickStartDlgView::CQuickStartDlgView(wxWindow* parent, std::unique_ptr<CQuickStartDlg> dialog,
                                       const std::filesystem::path& hostFolder)
    : wxPanel(parent, CQuickStartDlg::kDialogId), dialog_(std::move(dialog))
{
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  wxPanel::SetClientSize(ConvertDialogToPixels(wxSize(260, 157)));
  host_ = moviehost::CreateMovieHost(this, hostFolder);
  // Without a movie host the panel stays empty and OnInitDialog still runs; its result decides
  // what Create returns.
  if (host_) {
    host_->SetId(CQuickStartDlg::kMovieControlId);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(host_, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
  }
}

CQuickStartDlgView::~CQuickStartDlgView()
{
  if (dialog_) dialog_->OnDestroy();
}

ui::HWND CQuickStartDlgView::GetWindow() const { return ui::ToHwnd(const_cast<CQuickStartDlgView*>(this)); }

void CQuickStartDlgView::ResizeClient(int width, int height)
{
  SetClientSize(width, height);
  Layout();
}

void CQuickStartDlgView::CentreInParent() { CentreOnParent(); }

void CQuickStartDlgView::DestroyWindow()
{
  // A second request while destruction is pending must not schedule the panel twice.
  if (destroying_) return;
  destroying_ = true;
  dialog_->OnDestroy();
  wxPanel::Hide();
  // Later, so that the step that closes the page returns first.
  if (wxTheApp)
    wxTheApp->ScheduleForDestruction(this);
  else
    delete this;
}

void CQuickStartDlgView::PostQuit(int code)
{
  // With no event loop active there is nothing to quit, and the code is dropped.
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->ScheduleExit(code);
}
