/*
 * Shows a column of destination buttons, one of them selected. The rules in panel_ hold
 * rectangles, colours and the selection, and each view shares its button object with them and only
 * places and draws it. A user's click goes from OnButton to panel_, whose listener moves the views
 * and then sends wxEVT_DESTINATION_CHANGED. Button pictures and widths should be set before
 * AddButton, which reads them for the new view.
 */
#include "pyxtal_commons/destination_panel_view.h"

#include <wx/dcbuffer.h>

#include <customcontrols/resource_picture.h>
#include <customcontrols/wx_colour.h>
#include <ui/wx_window.h>

namespace pyxtal_commons {

wxDEFINE_EVENT(wxEVT_DESTINATION_CHANGED, wxCommandEvent);

namespace {

wxRect ToWx(const Rect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

// The base is built before the members, so it still finds button intact; only then is the pointer
// moved into button_. The two pictures are not owned: they point at the panel's bitmaps, so a
// picture loaded after the button was added is found at the next paint.
CDestinationButtonView::CDestinationButtonView(wxWindow* parent, std::shared_ptr<CDestinationButton> button,
                                               const wxBitmap* neighbourImage, const wxBitmap* selectedImage)
    : CCustomButtonView(parent, wxID_ANY, button, ToWx(button->GetRect()).GetPosition(),
                        ToWx(button->GetRect()).GetSize()),
      button_(std::move(button)),
      neighbourImage_(neighbourImage),
      selectedImage_(selectedImage)
{
}

void CDestinationButtonView::SetText(const std::wstring& text)
{
  button_->SetText(text);
  Refresh(false);
}

void CDestinationButtonView::SetIcon(int iconId)
{
  icon_ = customcontrols::LoadResourcePicture(iconId);
  // A picture that did not load counts as 0 x 0, and DrawButton leaves it out.
  button_->SetIconSize(icon_.IsOk() ? icon_.GetWidth() : 0, icon_.IsOk() ? icon_.GetHeight() : 0);
  Refresh(false);
}

void CDestinationButtonView::Place()
{
  const wxRect r = ToWx(button_->GetRect());
  // The repaint below is asked for even when the rectangle stays, because selecting another button
  // can change the neighbour mark of this one.
  if (GetRect() != r)
    SetSize(r);
  Refresh(false);
}

void CDestinationButtonView::DrawButton(wxDC& target)
{
  const wxSize client = GetClientSize();
  // Background: the plain colour; a button that is not selected shows its pictures and, when
  // marked, the neighbour picture across its top. The selected button would take the page's
  // themed surface; without themes it shows its selected picture.
  target.SetPen(*wxTRANSPARENT_PEN);
  target.SetBrush(wxBrush(customcontrols::ColourOfArgb(button_->GetBackgroundColor())));
  target.DrawRectangle(0, 0, client.x, client.y);
  if (!button_->IsSelected()) {
    CCustomButtonView::DrawButton(target);
    if (button_->HasNeighbourMark() && neighbourImage_ && neighbourImage_->IsOk()) {
      // Only the width is stretched, the height stays the picture's own. Scale needs a positive
      // size, hence at least 1.
      const wxImage stretched =
          neighbourImage_->ConvertToImage().Scale(std::max(client.x, 1), neighbourImage_->GetHeight());
      target.DrawBitmap(wxBitmap(stretched), 0, 0, true);
    }
  } else if (selectedImage_ && selectedImage_->IsOk()) {
    target.DrawBitmap(*selectedImage_, 0, 0, true);
  }
  if (icon_.IsOk()) {
    const Point at = button_->IconPosition(client.y);
    target.DrawBitmap(icon_, at.x, at.y, true);
  }
  if (!button_->GetText().empty()) {
    wxFont font(wxFontInfo().FaceName(ui::ToWx(CDestinationButton::kFontFace)));
    font.SetPixelSize(wxSize(0, CDestinationButton::kTextPixels));
    target.SetFont(font);
    target.SetTextForeground(customcontrols::ColourOfArgb(button_->GetTextColor()));
    const wxString text = ui::ToWx(button_->GetText());
    // The text height is measured with the font set above, so the font has to come first.
    const Point at = button_->TextPosition(client.y, target.GetTextExtent(text).y);
    target.DrawText(text, at.x, at.y);
  }
  for (const CDestinationButton::Line& line : button_->FrameLines(client.x, client.y)) {
    target.SetPen(wxPen(customcontrols::ColourOfArgb(line.color), 1));
    // The end point counts too, as the frame's corners must be covered.
    target.DrawLine(line.from.x, line.from.y, line.to.x, line.to.y);
    target.DrawPoint(line.to.x, line.to.y);
  }
}

CDestinationPanelView::CDestinationPanelView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
  // Stops the toolkit from erasing the background itself, which wxAutoBufferedPaintDC in OnPaint
  // requires. It is set before Create so that it holds from the first paint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, pos, size, wxBORDER_NONE);
  // The client width is known only after Create. At a width of 200 the tests find the selected
  // button at x = 30, 170 wide, and the others at x = 50, 150 wide: all end at the right edge.
  panel_.Attach(GetClientSize().x);
  panel_.SetSelectionListener([this] {
    // The views move first, so a handler of the event already finds the buttons in their new
    // places.
    Sync();
    wxCommandEvent changed(wxEVT_DESTINATION_CHANGED, GetId());
    changed.SetEventObject(this);
    // Synchronously, before the click returns, as the dialog expects.
    ProcessWindowEvent(changed);
  });
  Bind(wxEVT_PAINT, &CDestinationPanelView::OnPaint, this);
  // Button events travel up from child to parent, so this one binding serves all the button views.
  Bind(wxEVT_BUTTON, &CDestinationPanelView::OnButton, this);
}

void CDestinationPanelView::SetButtonWidths(int normal, int selected)
{
  panel_.SetButtonWidths(normal, selected);
  Sync();
}

void CDestinationPanelView::SetButtonImages(int normalId, int hotId)
{
  normal_ = customcontrols::LoadResourcePicture(normalId);
  hot_ = customcontrols::LoadResourcePicture(hotId);
  // The rules only learn whether each picture loaded; the bitmaps themselves go to a view in
  // AddButton.
  panel_.SetButtonPictures(normal_.IsOk(), hot_.IsOk());
}

void CDestinationPanelView::SetNeighbourImage(int id) { neighbour_ = customcontrols::LoadResourcePicture(id); }

void CDestinationPanelView::SetSelectedImage(int id) { selected_ = customcontrols::LoadResourcePicture(id); }

CDestinationButtonView* CDestinationPanelView::AddButton()
{
  std::shared_ptr<CDestinationButton> button = panel_.AddButton();
  // The window tree owns the view as a child of this panel, so views_ keeps plain pointers.
  auto* view = new CDestinationButtonView(this, button, &neighbour_, &selected_);
  // The pictures are fitted to the width of an unselected button, as DrawButton shows them in that
  // state only.
  view->SetImages(panel_.GetNormalWidth(), panel_.GetButtonHeight(), normal_, hot_, wxNullBitmap, wxNullBitmap);
  views_.push_back(view);
  Sync();
  view->Show();
  return view;
}

void CDestinationPanelView::SelectButton(int index)
{
  panel_.SelectButton(index);
  // A selection made by code sends no event, so the views are brought into line here and not by
  // the listener.
  Sync();
}

void CDestinationPanelView::Sync()
{
  for (CDestinationButtonView* view : views_)
    view->Place();
  Refresh(false);
}

void CDestinationPanelView::OnButton(wxCommandEvent& event)
{
  for (std::size_t i = 0; i < views_.size(); ++i) {
    if (views_[i] == event.GetEventObject()) {
      // AddButton extends views_ and the rules' list together, so the index is the same in both.
      panel_.OnButtonClicked(static_cast<int>(i));
      return;
    }
  }
  event.Skip();
}

void CDestinationPanelView::Render(wxDC& dc)
{
  // The area beside and below the buttons takes the parent's colour, so the panel does not stand
  // out from it.
  const wxWindow* under = GetParent() ? GetParent() : this;
  dc.SetBackground(wxBrush(under->GetBackgroundColour()));
  dc.Clear();
  if (panel_.GetButtonCount() == 0)
    return;
  // A line down the right edge, from the last button to the bottom.
  const wxSize client = GetClientSize();
  const Rect& last = panel_.GetButtons().back()->GetRect();
  dc.SetPen(wxPen(customcontrols::ColourOfColorref(panel_.GetSecondFrameColor()), 1));
  // In a 200 x 400 panel with three buttons of 60 pixels, this runs at x = 199 from y = 400 up to
  // y = 180.
  dc.DrawLine(client.x - 1, client.y, client.x - 1, last.bottom);
}

void CDestinationPanelView::OnPaint(wxPaintEvent&)
{
  wxAutoBufferedPaintDC dc(this);
  Render(dc);
}

}  // namespace pyxtal_commons
