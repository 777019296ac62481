/*
 * Feeds input events to the shared rules object and carries out the ButtonEffect it returns: Apply
 * repaints and sends the click. Painting goes the other way: Render clears to the parent's colour,
 * then DrawButton asks the rules for a face and a position and draws the matching bitmap. The text
 * button overrides DrawButton to add an icon and a line of text on top. A mouse press holds the
 * capture from button down to button up, so moves and the release still arrive when the pointer is
 * outside.
 */
#include "customcontrols/custom_button_view.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <ui/wx_window.h>

#include "customcontrols/resource_picture.h"
#include "customcontrols/wx_colour.h"

namespace customcontrols {

CCustomButtonView::CCustomButtonView(wxWindow* parent, wxWindowID id, std::shared_ptr<CCustomButton> rules,
                                     const wxPoint& pos, const wxSize& size)
    : rules_(std::move(rules))
{
  // Painting covers the whole button through a buffer, so the toolkit erases nothing.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, pos, size, wxBORDER_NONE | wxCLIP_CHILDREN);
  Bind(wxEVT_PAINT, &CCustomButtonView::OnPaint, this);
  Bind(wxEVT_MOTION, &CCustomButtonView::OnMotion, this);
  // Entering counts as a move, so the rules learn that the pointer is inside without waiting for
  // the next motion event.
  Bind(wxEVT_ENTER_WINDOW, &CCustomButtonView::OnMotion, this);
  Bind(wxEVT_LEAVE_WINDOW, &CCustomButtonView::OnLeave, this);
  Bind(wxEVT_LEFT_DOWN, &CCustomButtonView::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CCustomButtonView::OnLeftDClick, this);
  Bind(wxEVT_LEFT_UP, &CCustomButtonView::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CCustomButtonView::OnCaptureLost, this);
  Bind(wxEVT_SET_FOCUS, &CCustomButtonView::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &CCustomButtonView::OnFocus, this);
  Bind(wxEVT_KEY_DOWN, &CCustomButtonView::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &CCustomButtonView::OnKeyUp, this);
}

void CCustomButtonView::SetImages(int width, int height, const wxBitmap& normal, const wxBitmap& hot,
                                  const wxBitmap& pressed, const wxBitmap& disabled, bool redraw)
{
  normal_ = normal;
  hot_ = hot;
  pressed_ = pressed;
  disabled_ = disabled;
  // The rules learn the size and which pictures exist, while the bitmaps stay here; both must
  // change together, or ChooseFace could pick a face whose bitmap is missing.
  rules_->SetImages(width, height, normal.IsOk(), hot.IsOk(), pressed.IsOk(), disabled.IsOk());
  if (redraw)
    Refresh();
}

wxSize CCustomButtonView::DoGetBestClientSize() const
{
  // Without pictures the rules may report a zero size; the best size is still at least 1 x 1.
  return wxSize(std::max(rules_->GetPictureWidth(), 1), std::max(rules_->GetPictureHeight(), 1));
}

void CCustomButtonView::Render(wxDC& dc)
{
  // What lies under the button is the parent's background.
  const wxWindow* under = GetParent() ? GetParent() : this;
  dc.SetBackground(wxBrush(under->GetBackgroundColour()));
  dc.Clear();
  DrawBackground(dc);
  DrawButton(dc);
}

// NormalShifted shares the normal bitmap, as the shift comes from PicturePosition, which is given
// the face. Any face not listed yields the invalid bitmap, and DrawButton then draws nothing.
const wxBitmap& CCustomButtonView::Picture(ButtonFace face) const
{
  switch (face) {
  case ButtonFace::Normal:
  case ButtonFace::NormalShifted:
    return normal_;
  case ButtonFace::Hot:
    return hot_;
  case ButtonFace::Pressed:
    return pressed_;
  case ButtonFace::Disabled:
    return disabled_;
  default:
    return wxNullBitmap;
  }
}

void CCustomButtonView::DrawButton(wxDC& dc)
{
  // Without pictures the button would wear the desktop theme's face; this platform has no
  // themes, so the face stays undrawn (kmtutils::IsThemeActive).
  const ButtonFace face = rules_->ChooseFace(IsThisEnabled());
  const wxBitmap& picture = Picture(face);
  if (!picture.IsOk())
    return;
  const wxSize client = GetClientSize();
  const Point at = rules_->PicturePosition(client.x, client.y, face);
  const int w = rules_->GetPictureWidth();
  const int h = rules_->GetPictureHeight();
  if (picture.GetWidth() == w && picture.GetHeight() == h) {
    dc.DrawBitmap(picture, at.x, at.y, true);
  } else {
    // The rules' size wins over the bitmap's own. Scale needs positive sizes, hence the lower
    // bound of 1.
    const wxImage scaled = picture.ConvertToImage().Scale(std::max(w, 1), std::max(h, 1), wxIMAGE_QUALITY_BICUBIC);
    dc.DrawBitmap(wxBitmap(scaled), at.x, at.y, true);
  }
}

// Carries out what the rules decided. The click handler runs inside ProcessWindowEvent, before
// Apply returns, so the callers finish their capture work first and call Apply late.
void CCustomButtonView::Apply(ButtonEffect effect)
{
  if (effect.repaint)
    Refresh(false);
  if (effect.clicked && IsThisEnabled()) {
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
  }
}

void CCustomButtonView::OnPaint(wxPaintEvent&)
{
  wxAutoBufferedPaintDC dc(this);
  Render(dc);
}

void CCustomButtonView::OnMotion(wxMouseEvent& event)
{
  Apply(rules_->OnMouseMove(Inside(event.GetPosition()), HasCapture()));
  event.Skip();
}

void CCustomButtonView::OnLeave(wxMouseEvent& event)
{
  // While captured the pointer may leave; the press follows it through the moves.
  if (!HasCapture())
    Apply(rules_->OnMouseLeave());
  event.Skip();
}

void CCustomButtonView::OnLeftDown(wxMouseEvent&)
{
  if (!rules_->AcceptsPress())
    return;
  SetFocus();
  // The check keeps captures balanced: the toolkit stacks them, and OnLeftUp releases once.
  if (!HasCapture())
    CaptureMouse();
  // HasCapture is read again here so that the rules see the capture just taken.
  Apply(rules_->OnLButtonDown(HasCapture()));
}

// The second press of a double click arrives as this event instead of a left down, so it must take
// the capture as well for the release to reach the button.
void CCustomButtonView::OnLeftDClick(wxMouseEvent& event)
{
  if (!rules_->AcceptsPress())
    return;
  if (!HasCapture())
    CaptureMouse();
  Apply(rules_->OnLButtonDblClk());
  event.Skip(false);
}

void CCustomButtonView::OnLeftUp(wxMouseEvent& event)
{
  // The rules judge the release first, then the capture is dropped, and the click is sent last. A
  // click handler that opens a dialog would otherwise run while this button still holds the mouse.
  const ButtonEffect effect = rules_->OnLButtonUp(Inside(event.GetPosition()));
  if (HasCapture())
    ReleaseMouse();
  Apply(effect);
}

// The toolkit demands a handler for this event from a window that captures the mouse. It means the
// capture was taken away, so there is nothing to release here.
void CCustomButtonView::OnCaptureLost(wxMouseCaptureLostEvent&) { Apply(rules_->OnCaptureChanged()); }

void CCustomButtonView::OnFocus(wxFocusEvent& event)
{
  Apply(rules_->OnFocus(event.GetEventType() == wxEVT_SET_FOCUS));
  event.Skip();
}

// The space bar is consumed; other keys are skipped so that the toolkit can still use them, for
// instance Tab for navigation.
void CCustomButtonView::OnKeyDown(wxKeyEvent& event)
{
  if (event.GetKeyCode() == WXK_SPACE)
    Apply(rules_->OnKeyDown(VK_SPACE));
  else
    event.Skip();
}

void CCustomButtonView::OnKeyUp(wxKeyEvent& event)
{
  if (event.GetKeyCode() == WXK_SPACE)
    Apply(rules_->OnKeyUp(VK_SPACE));
  else
    event.Skip();
}

// The base class is built before ex_, so it gets a copy of the pointer before the move empties it.
// Both pointers then refer to the same rules object.
CCustomButtonExView::CCustomButtonExView(wxWindow* parent, wxWindowID id, std::shared_ptr<CCustomButtonEx> rules,
                                         const wxPoint& pos, const wxSize& size)
    : CCustomButtonView(parent, id, rules, pos, size), ex_(std::move(rules))
{
  // Handlers bound later run first, so without Skip the base class's OnMotion and OnLeave would
  // miss these events.
  Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    UpdateCursor();
    event.Skip();
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
    UpdateCursor();
    event.Skip();
  });
}

void CCustomButtonExView::LoadImages(int normalId, int hotId, int pressedId)
{
  const wxBitmap normal = LoadResourcePicture(normalId);
  if (!normal.IsOk())
    return;
  // The normal picture sets the size for all four. An id of -1 loads as an invalid bitmap and so
  // counts as a missing picture.
  SetImages(normal.GetWidth(), normal.GetHeight(), normal, LoadResourcePicture(hotId), LoadResourcePicture(pressedId),
            CreateGrayedPicture(normal));
}

void CCustomButtonExView::SetIcon(const wxBitmap& icon, const wxBitmap& disabledIcon)
{
  icon_ = icon;
  disabledIcon_ = disabledIcon.IsOk() ? disabledIcon : CreateGrayedPicture(icon);
  // An invalid icon is reported as 0 x 0.
  ex_->SetIcon(icon.IsOk() ? icon.GetWidth() : 0, icon.IsOk() ? icon.GetHeight() : 0);
}

void CCustomButtonExView::SetText(const std::wstring& text)
{
  ex_->SetText(text);
  SetLabel(ui::ToWx(text));
  Refresh(false);
}

void CCustomButtonExView::UpdateCursor() { SetCursor(ex_->ShowsHandCursor() ? wxCursor(wxCURSOR_HAND) : wxNullCursor); }

// Flat buttons get a plain fill in the system's button colour instead of a picture. Icon and text
// go over either one.
void CCustomButtonExView::DrawButton(wxDC& dc)
{
  const wxSize client = GetClientSize();
  if (ex_->IsFlat()) {
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, client.x, client.y);
  } else {
    CCustomButtonView::DrawButton(dc);
  }
  if (!ex_->HasText() && !ex_->HasIcon())
    return;

  // The fonts are built at the first draw that has text or an icon and then kept, so the rules'
  // font must be set before that. A size of -1 or an empty face name keeps that property of the
  // system's GUI font.
  if (!regular_.IsOk()) {
    const CCustomButtonEx::Font& wanted = ex_->GetFont();
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (wanted.size != -1)
      font.SetPixelSize(wxSize(0, wanted.size));
    if (!wanted.face.empty())
      font.SetFaceName(ui::ToWx(wanted.face));
    regular_ = font;
    underlined_ = font.Underlined();
  }
  dc.SetFont(ex_->UsesUnderlinedFont() ? underlined_ : regular_);
  const wxString text = ex_->HasText() ? ui::ToWx(ex_->GetText()) : wxString();
  const wxSize extent = text.empty() ? wxSize(0, 0) : dc.GetTextExtent(text);
  const int space = dc.GetTextExtent(" ").x;
  // Layout needs measured widths, which depend on the font selected above; without text the width
  // is 0.
  const CCustomButtonEx::Content content = ex_->Layout(client.x, client.y, extent.x, space);
  if (!content.draw)
    return;
  if (ex_->HasIcon()) {
    const wxBitmap& icon = !IsThisEnabled() && disabledIcon_.IsOk() ? disabledIcon_ : icon_;
    dc.DrawBitmap(icon, content.icon.x, content.icon.y, true);
  }
  if (!text.empty()) {
    if (ex_->GetTextColor() != CCustomButtonEx::kDefaultColor)
      dc.SetTextForeground(ColourOfColorref(ex_->GetTextColor()));
    else
      dc.SetTextForeground(GetForegroundColour());
    // One line, centred vertically, cut at the right edge.
    wxDCClipper clip(dc, wxRect(content.textLeft, 0, std::max(client.x - content.textLeft, 0), client.y));
    dc.DrawText(text, content.textLeft, (client.y - extent.y) / 2);
  }
}

}  // namespace customcontrols
