/*
 * Passes mouse, key and focus events to the link, which keeps the state; painting reads the
 * colour, underline and focus back from it. Hovering is tied to the mouse capture: OnMotion takes
 * or releases it as the link asks, and both our own release and a lost capture end in EndHover.
 */
#include "customcontrols/hyperlink_view.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>

#include <ui/wx_window.h>

#include "customcontrols/wx_colour.h"

namespace customcontrols {

CHyperLinkView::CHyperLinkView(wxWindow* parent, wxWindowID id, const wxString& label, std::shared_ptr<CHyperLink> link,
                               const std::wstring& url, const wxPoint& pos, const wxSize& size)
    : link_(std::move(link))
{
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, pos, size, wxBORDER_NONE);
  SetLabel(label);
  // The link needs this view's native handle, so attaching must follow Create.
  link_->Attach(ui::ToHwnd(this), url);
  SetCursor(wxCursor(wxCURSOR_HAND));
  // A size given by the caller is kept; the default one is replaced by the size of the label.
  if (size == wxDefaultSize)
    SetInitialSize(DoGetBestClientSize());
  Bind(wxEVT_PAINT, &CHyperLinkView::OnPaint, this);
  Bind(wxEVT_MOTION, &CHyperLinkView::OnMotion, this);
  Bind(wxEVT_ENTER_WINDOW, &CHyperLinkView::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CHyperLinkView::OnCaptureLost, this);
  Bind(wxEVT_LEFT_UP, &CHyperLinkView::OnLeftUp, this);
  Bind(wxEVT_KEY_UP, &CHyperLinkView::OnKeyUp, this);
  Bind(wxEVT_SET_FOCUS, &CHyperLinkView::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &CHyperLinkView::OnFocus, this);
}

wxSize CHyperLinkView::DoGetBestClientSize() const
{
  // Room for the focus rectangle around the text.
  return GetTextExtent(GetLabel()) + wxSize(4, 4);
}

void CHyperLinkView::Render(wxDC& dc)
{
  const wxWindow* under = GetParent() ? GetParent() : this;
  dc.SetBackground(wxBrush(under->GetBackgroundColour()));
  dc.Clear();
  const wxFont font = GetFont();
  dc.SetFont(link_->IsUnderlined() ? font.Underlined() : font);
  const COLORREF color = link_->GetTextColor();
  dc.SetTextForeground(ColourOfColorref(color));
  // The offset of 2 matches the 4 extra pixels of the best size, leaving 2 on each side.
  dc.DrawText(GetLabel(), 2, 2);
  if (link_->HasFocus())
    wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(GetClientSize()));
}

void CHyperLinkView::OnPaint(wxPaintEvent&)
{
  wxAutoBufferedPaintDC dc(this);
  Render(dc);
}

void CHyperLinkView::OnMotion(wxMouseEvent& event)
{
  const CHyperLink::MouseEffect effect = link_->OnMouseMove(GetClientRect().Contains(event.GetPosition()));
  if (effect.capture && !HasCapture())
    CaptureMouse();
  if (effect.repaint)
    Refresh(false);
  if (effect.release && HasCapture()) {
    // Releasing our own capture sends no capture-lost event; the hover ends here.
    ReleaseMouse();
    EndHover();
  }
  // The link also decides whether the toolkit goes on processing the move.
  event.Skip(effect.forward);
}

void CHyperLinkView::EndHover()
{
  link_->OnCaptureChanged();
  Refresh(false);
}

void CHyperLinkView::OnCaptureLost(wxMouseCaptureLostEvent&) { EndHover(); }

void CHyperLinkView::OnLeftUp(wxMouseEvent&)
{
  link_->OnLButtonUp();
  Refresh(false);
}

void CHyperLinkView::OnKeyUp(wxKeyEvent& event)
{
  if (event.GetKeyCode() == WXK_SPACE) {
    link_->OnKeyUp(static_cast<unsigned>(WXK_SPACE));
    // A successful activation changes the text colour, so the view must be painted again.
    Refresh(false);
  } else {
    event.Skip();
  }
}

void CHyperLinkView::OnFocus(wxFocusEvent& event)
{
  // Both focus events are bound to this handler, and the event type tells them apart. The repaint
  // adds or removes the focus rectangle.
  if (event.GetEventType() == wxEVT_SET_FOCUS)
    link_->OnSetFocus();
  else
    link_->OnKillFocus();
  Refresh(false);
  event.Skip();
}

}  // namespace customcontrols
