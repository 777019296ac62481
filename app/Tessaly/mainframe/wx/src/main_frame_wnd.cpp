/*
 * Builds the main window around the edition's frame object and translates between it and the
 * toolkit. Toolkit events such as closing, activation, focus, keys and mouse presses are turned
 * into calls on that frame, which answers through the window interface implemented here. The
 * constructor lays out the widgets, lets the frame create the child view and ribbon, then attaches
 * strip, menus, key tips and placement keeper; if creation fails it stops early, leaving those
 * last helpers null. Closing goes the long way round: the close box asks the editor, and only its
 * consent leads to the window being destroyed or hidden.
 */
#include "mainframe/wx/main_frame_wnd.h"

#include <algorithm>
#include <exception>

#include <wx/eventfilter.h>
#include <wx/ribbon/bar.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <libi18n/global_translator.h>
#include <libribbon/control_impl.h>
#include <libribbon/ribbon_quick_access.h>
#include <libribbon/wx/wx_application_menu.h>
#include <libribbon/wx/wx_key_tips.h>
#include <libribbon/wx/wx_quick_access_strip.h>
#include <libribbon/wx/wx_ribbon_backend.h>
#include <libribbon/wx/wx_ribbon_menu.h>
#include <libribbon/wx/wx_ribbon_tooltip.h>
#include <mainframe/product_name.h>
#include <mainframe/wx/window_placement_keeper.h>
#include <pyxtal_commons/program_artwork.h>
#include <ui/wx_window.h>

namespace mainframe {
namespace {

// No exception leaves a toolkit handler: the frame's rules run inside this.
template <class Body>
void Guarded(Body&& body) noexcept
{
  // A body that throws stops where it is and the caller goes on, so a result assigned inside keeps
  // its earlier value: `created_` and `consumed` both stay false after a throw.
  try {
    body();
  } catch (const std::exception&) {
  } catch (...) {
  }
}

// The child-view slot gives its only child window its whole area.
class ChildViewSlot : public wxPanel {
public:
  explicit ChildViewSlot(wxWindow* parent) : wxPanel(parent, wxID_ANY)
  {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      FillWithChild();
      event.Skip();
    });
  }
  // Also called directly at the end of the frame's constructor, because a child made after the
  // slot got its size would otherwise wait for the next size event. With no child yet it does
  // nothing.
  void FillWithChild()
  {
    const wxWindowList& children = GetChildren();
    if (!children.empty())
      children.front()->SetSize(GetClientSize());
  }
};

}  // namespace

// Mouse-downs anywhere in the frame's windows, as the frame's parent notification: the toolkit
// hands a window's clicks to that window alone.
class CMainFrameWnd::MouseDownFilter : public wxEventFilter {
public:
  // Filters are global to the program: from here on each event the toolkit dispatches passes
  // through FilterEvent, whichever window it is for, until the destructor takes the filter out.
  explicit MouseDownFilter(CMainFrameWnd& frame) : frame_(frame) { wxEvtHandler::AddFilter(this); }
  ~MouseDownFilter() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override
  {
    const wxEventType type = event.GetEventType();
    // Tested first because all kinds of events come through here; it is also what makes the cast
    // to wxMouseEvent below valid.
    if (type != wxEVT_LEFT_DOWN && type != wxEVT_RIGHT_DOWN)
      return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    // Only the frame's own windows: a pop-up (the application menu, a drop-down) is a window
    // of its own, and a press on it must reach it.
    if (window == nullptr || window == &frame_ || wxGetTopLevelParent(window) != &frame_)
      return Event_Skip;
    const auto& mouse = static_cast<wxMouseEvent&>(event);
    // Converted now, while the pressed window still exists and has not moved; the deferred call
    // gets screen coordinates and needs no window but the frame, which it holds weakly.
    const wxPoint screen = window->ClientToScreen(mouse.GetPosition());
    // After the press has reached its window: closing the movie's menu calls into the movie,
    // whose wait would hand the press's release to the window before the press itself.
    frame_.CallAfter([frame = wxWeakRef<CMainFrameWnd>(&frame_), screen] {
      if (frame) Guarded([&] { frame->OnChildMouseDown(screen); });
    });
    // The filter only watches: it returns Event_Skip on each path, so the press is processed as
    // usual.
    return Event_Skip;
  }

private:
  CMainFrameWnd& frame_;
};

// The initialisers rely on the order of the members: `setup_` is filled before `backend_` reads
// the factory out of it.
CMainFrameWnd::CMainFrameWnd(MainFrameSetup setup, wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(1024, 720)),
      setup_(std::move(setup)),
      backend_(setup_.makeRibbonBackend ? setup_.makeRibbonBackend()
                                        : std::make_unique<libribbon::CWxRibbonBackend>()),
      frame_(std::make_unique<CMainFrameFree>())
{
  // Settled once here, since loading the state below and saving it in RunFrameworkClose must use
  // the same key.
  if (setup_.ribbonStateKey.empty())
    setup_.ribbonStateKey = GetRibbonStateKey();
  if (!backend_)
    backend_ = std::make_unique<libribbon::CWxRibbonBackend>();

  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  menu_ = new libribbon::CWxApplicationMenu(this);
  strip_ = new libribbon::CWxQuickAccessStrip(this);
  top->Add(menu_, 0, wxALL, 2);
  top->Add(strip_, 1, wxALIGN_CENTER_VERTICAL);
  column->Add(top, 0, wxEXPAND);
  SetSizer(column);
  // Has to exist before OnCreate, which gets its parent window for the child view through
  // GetChildViewParent. It joins the sizer only after the ribbon bar, so that the bar lies above
  // it.
  slot_ = new ChildViewSlot(this);

  frame_->SetStandaloneMode(setup_.standalone);
  frame_->SetEditorDialogContext(setup_.editorContext);
  frame_->SetChildViewFactory(setup_.makeChildView);
  frame_->SetOptionsDialog(setup_.optionsDialog);
  // The manager is looked up at each call, so the namer can be set before the frame has one; until
  // then names come back empty.
  backend_->SetCommandNamer([this](int commandId) -> std::wstring {
    libribbon::IControlsIdentifierManager* manager = frame_->GetIdentifierManager();
    return manager != nullptr ? manager->GetControlName(commandId) : std::wstring();
  });

  Guarded([&] { created_ = frame_->OnCreate(*this, *backend_); });
  if (wxRibbonBar* bar = backend_->GetBar())
    column->Add(bar, 0, wxEXPAND);
  column->Add(slot_, 1, wxEXPAND);
  if (!created_)
    return;

  backend_->SetQuickAccessStrip(strip_);
  backend_->SetApplicationMenuView(menu_);
  backend_->SetShortcutTexts(frame_->GetShortcutTexts());
  std::wstring applicationKeys;
  if (libribbon::IRibbonApplicationButtonEx* button = frame_->GetRibbon()->GetApplicationButtonEx())
    if (const auto* element = button->GetApplicationButton()) {
      // Without an image of its own the button keeps the view's default. The keys are held back
      // for the key tips, which are made further down.
      if (!element->GetButtonImage().empty())
        menu_->SetButtonImage(libribbon::ToRibbonImage(&element->GetButtonImage()));
      applicationKeys = element->GetKeys();
    }
  SetRecentFiles(setup_.recentFiles);
  Guarded([&] { frame_->LoadRibbonState(setup_.ribbonStateKey); });
  pyxtal_commons::SetProgramIcon(this);

  // The strip is the author's own: a right-click on a command, or the strip's drop-down,
  // puts commands on it or takes them off.
  const auto contextMenu = [this](int commandId, wxWindow& at, wxPoint point) {
    Guarded([&] { ShowQuickAccessMenu(commandId, at, point); });
  };
  backend_->SetContextMenuHandler(contextMenu);
  strip_->SetContextMenuHandler(contextMenu);
  strip_->SetCustomizeHandler([this](wxWindow& button) { Guarded([&] { ShowCustomizeMenu(button); }); });

  keyTips_ = std::make_unique<libribbon::CWxKeyTips>(*this, *backend_, menu_, strip_);
  keyTips_->SetApplicationButton(applicationKeys, libi18n::TranslateString(L"IDS_RB_APPLICATION_BUTTON"));

  // Bound only after a successful creation: a frame that failed has no editor to ask, and closes
  // by the toolkit's default handling.
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrameWnd::OnCloseWindow, this);
  Bind(wxEVT_ACTIVATE, &CMainFrameWnd::OnActivateWindow, this);
  Bind(wxEVT_SET_FOCUS, &CMainFrameWnd::OnFocusWindow, this);
  Bind(wxEVT_CHAR_HOOK, &CMainFrameWnd::OnCharHook, this);
  mouseDowns_ = std::make_unique<MouseDownFilter>(*this);
  placement_ = std::make_unique<CWindowPlacementKeeper>(
      *this, setup_.placementKey.empty() ? GetWindowPlacementKey() : setup_.placementKey,
      [this] { return backend_->IsMinimized(); },
      [this](bool minimized) {
        // The backend can only toggle, so the states are compared first; asking for a minimised
        // ribbon when it already is one must not open it again.
        if (backend_->IsMinimized() != minimized) backend_->ToggleMinimized();
      });
  if (wxRibbonBar* bar = backend_->GetBar())
    bar->Bind(wxEVT_RIBBONBAR_TOGGLED, [this](wxRibbonBarEvent& event) {
      event.Skip();
      placement_->Changed();
    });
  Layout();
  // Layout sends no size event when the slot's size stays the same, so the child is fitted
  // explicitly.
  static_cast<ChildViewSlot*>(slot_)->FillWithChild();
}

// The order matters. The placement keeper, key tips and mouse filter hold references to the window
// or call the backend, so they go first, while both are still whole. Left to the base class, the
// children would be destroyed after the backend.
CMainFrameWnd::~CMainFrameWnd()
{
  placement_.reset();
  keyTips_.reset();
  mouseDowns_.reset();
  // The ribbon's controls go while the bar that shows them is still there; the child windows
  // go before the backend that fills them.
  frame_.reset();
  DestroyChildren();
  backend_.reset();
}

bool CMainFrameWnd::Show(bool show)
{
  if (show)
    heldHidden_ = false;
  // Without a placement keeper, as after a failed creation, this is a plain show. Showing the
  // frame again after it was hidden does not restore the placement a second time.
  const bool first = show && !shownOnce_ && placement_;
  // Restore sets the rectangle while the window is still hidden; AfterShow starts the timer that
  // corrects it, which makes sense only once the window is visible.
  if (first)
    Guarded([&] { placement_->Restore(); });
  const bool changed = wxFrame::Show(show);
  if (first) {
    shownOnce_ = true;
    Guarded([&] { placement_->AfterShow(); });
  }
  return changed;
}

bool CMainFrameWnd::IsPlaced() const { return placement_ && placement_->IsSettled(); }

void CMainFrameWnd::SetMinimumSize(const EditorSize& size)
{
  Guarded([&] {
    frame_->SetMinimumSize(size);
    const EditorSize track = frame_->GetMinTrackSize();
    // The limit is read back from the frame rather than taken from `size`. A track width of 0 or
    // less lifts it, as wxDefaultSize means no minimum.
    SetMinSize(track.cx > 0 ? wxSize(track.cx, track.cy) : wxDefaultSize);
  });
}

void CMainFrameWnd::CloseFrame(int result)
{
  Guarded([&] { frame_->CloseFrame(result); });
}

void CMainFrameWnd::RequestClose()
{
  Guarded([&] { frame_->OnClose(); });
}

void CMainFrameWnd::SetRecentFiles(const std::vector<std::wstring>& paths)
{
  // The constructor passes this very member, which makes the assignment one to itself. The list is
  // kept even when there is no ribbon to show it.
  setup_.recentFiles = paths;
  libribbon::IRibbonEx* ribbon = frame_->GetRibbon();
  if (ribbon == nullptr)
    return;
  const libribbon::CRibbonMainPanel* panel = ribbon->GetApplicationMenuEx()->GetMainPanel();
  if (panel == nullptr)
    return;
  const auto& list = panel->GetRecentFiles();
  menu_->SetRecentFiles(list.label, list.width, paths, [this](const std::wstring& path) {
    Guarded([&] {
      if (setup_.openRecentFile)
        setup_.openRecentFile(path);
    });
  });
}

ui::HWND CMainFrameWnd::GetHandle() { return ui::ToHwnd(this); }

ui::HWND CMainFrameWnd::GetChildViewParent() { return ui::ToHwnd(slot_); }

void CMainFrameWnd::SetCaption(const std::wstring& text) { SetTitle(text); }

FrameRect CMainFrameWnd::GetWindowRect()
{
  const wxRect rect = GetRect();
  // wxRect's right and bottom are the last pixels inside, FrameRect's lie one past them: x 10 and
  // width 100 give GetRight 109, hence right 110, and right minus left is 100 again.
  return FrameRect{rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1};
}

void CMainFrameWnd::MoveWindow(const FrameRect& rect)
{
  SetSize(rect.left, rect.top, rect.Width(), rect.Height());
  Refresh();
}

// Returns true when the frame lives on hidden, false when it is being destroyed.
bool CMainFrameWnd::RunFrameworkClose()
{
  // Saved before anything hides the window, because the keeper takes the current rectangle only
  // from a visible one.
  if (placement_)
    Guarded([&] { placement_->SaveNow(); });
  frame_->SaveRibbonState(setup_.ribbonStateKey);
  if (setup_.closingHook && setup_.closingHook()) {
    // Automation objects still hold the editor: the frame stays, hidden, for them.
    wxFrame::Show(false);
    heldHidden_ = true;
    return true;
  }
  // Set before Destroy so that a close event arriving from now on passes through OnCloseWindow
  // instead of asking the editor again. The toolkit deletes a top-level window later, so the
  // callers up the stack can still return through this object.
  closing_ = true;
  Destroy();
  return false;
}

void CMainFrameWnd::CloseRibbonPopups()
{
  if (wxPopupTransientWindow* popup = menu_->GetPopup())
    if (popup->IsShown())
      popup->Dismiss();
  if (libribbon::CWxRibbonMenu* open = backend_->GetOpenMenu())
    open->Close();
  if (libribbon::CWxRibbonMenu* open = strip_->GetOpenMenu())
    open->Close();
  if (libribbon::CWxRibbonTooltip* tip = backend_->GetTooltip())
    tip->HideTip();
}

void CMainFrameWnd::RefreshRibbonBar()
{
  if (wxRibbonBar* bar = backend_->GetBar()) {
    // The bar's hover highlight goes with a pointer that left it.
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(bar);
    bar->ProcessWindowEvent(leave);
    bar->Refresh();
    // Paints at once instead of waiting for the next paint event.
    bar->Update();
  }
}

void CMainFrameWnd::OnCloseWindow(wxCloseEvent& event)
{
  // A close that cannot be vetoed is handed to the toolkit's default handler without asking the
  // editor.
  if (closing_ || !event.CanVeto()) {
    event.Skip();
    return;
  }
  // Only the editor decides; it calls CloseFrame when it agrees.
  event.Veto();
  RequestClose();
}

void CMainFrameWnd::OnActivateWindow(wxActivateEvent& event)
{
  Guarded([&] { frame_->OnActivate(event.GetActive()); });
  event.Skip();
}

void CMainFrameWnd::OnFocusWindow(wxFocusEvent& event)
{
  Guarded([&] { frame_->OnSetFocus(); });
  event.Skip();
}

void CMainFrameWnd::OnCharHook(wxKeyEvent& event)
{
  bool consumed = false;
  Guarded([&] {
    int key = event.GetKeyCode();
    // Letters reach the frame as capitals: 'b' (98) becomes 98 - 97 + 65 = 66, 'B'. Keys other
    // than letters and F1 leave only the lambda, so they are skipped on to the focused window.
    if (key >= 'a' && key <= 'z')
      key = key - 'a' + 'A';
    else if (key == WXK_F1)
      key = kKeyF1;
    else if (key < 'A' || key > 'Z')
      return;
    // On macOS ControlDown means the Command key and RawControlDown the Control key, so either one
    // counts; elsewhere the two are the same.
    consumed = frame_->OnShortcut(key, event.RawControlDown() || event.ControlDown(), event.ShiftDown(),
                                  event.AltDown());
  });
  if (!consumed)
    event.Skip();
}

void CMainFrameWnd::BindQuickAccessToggle(wxMenu& menu, wxMenuItem& item, const std::wstring& id, bool shown)
{
  menu.Bind(
      wxEVT_MENU,
      [this, id, shown](wxCommandEvent&) {
        Guarded([&] {
          if (shown)
            frame_->RemoveFromQuickAccess(id);
          else
            frame_->AddToQuickAccess(id);
        });
      },
      item.GetId());
}

void CMainFrameWnd::PopupMenu(wxWindow& at, wxPoint point, wxMenu& menu)
{
  if (setup_.popupMenu)
    setup_.popupMenu(at, point, menu);
  else
    at.PopupMenu(&menu, point);
}

void CMainFrameWnd::ShowQuickAccessMenu(int commandId, wxWindow& at, wxPoint point)
{
  libribbon::IControlsIdentifierManager* manager = frame_->GetIdentifierManager();
  const std::wstring id = manager != nullptr ? manager->GetControlName(commandId) : std::wstring();
  const std::vector<std::wstring> candidates = frame_->GetQuickAccessCandidates();
  const bool shown = frame_->IsOnQuickAccess(id);
  // A command already on the strip can be taken off even if it is no candidate; one that is
  // neither gets no menu.
  if (id.empty() || (!shown && std::find(candidates.begin(), candidates.end(), id) == candidates.end()))
    return;
  // The menu lives on the stack, so whatever pops it up must deliver the choice before returning.
  wxMenu menu;
  wxMenuItem* item = menu.Append(wxID_ANY, ui::ToWx(libi18n::TranslateString(shown ? L"IDS_RB_QAT_REMOVE"
                                                                                    : L"IDS_RB_QAT_ADD")));
  BindQuickAccessToggle(menu, *item, id, shown);
  PopupMenu(at, point, menu);
}

void CMainFrameWnd::ShowCustomizeMenu(wxWindow& button)
{
  wxMenu menu;
  menu.Append(wxID_ANY, ui::ToWx(libi18n::TranslateString(L"IDS_RB_QAT_CUSTOMIZE")))->Enable(false);
  menu.AppendSeparator();
  for (const std::wstring& id : frame_->GetQuickAccessCandidates()) {
    auto* control = dynamic_cast<libribbon::IRibbonButton*>(frame_->GetRibbon()->GetControl(id));
    // Candidates that are not buttons, or have no text to list, are left out.
    if (control == nullptr || control->GetText().empty())
      continue;
    wxMenuItem* item = menu.AppendCheckItem(wxID_ANY, ui::ToWx(control->GetText()));
    const bool shown = frame_->IsOnQuickAccess(id);
    item->Check(shown);
    BindQuickAccessToggle(menu, *item, id, shown);
  }
  // Opens at the button's lower left corner: for a button 24 pixels high, at (0, 24).
  PopupMenu(button, wxPoint(0, button.GetSize().y), menu);
}

void CMainFrameWnd::OnChildMouseDown(const wxPoint& screen)
{
  // The frame expects positions relative to its own outer corner: with the frame at (100, 50), a
  // press at screen point (300, 200) is passed on as (200, 150).
  const wxRect frameRect = GetScreenRect();
  const wxRect viewRect = slot_->GetScreenRect();
  const FrameRect child{viewRect.x - frameRect.x, viewRect.y - frameRect.y, viewRect.GetRight() - frameRect.x,
                        viewRect.GetBottom() - frameRect.y};
  frame_->OnParentNotify(true, screen.x - frameRect.x, screen.y - frameRect.y, child);
}

}  // namespace mainframe
