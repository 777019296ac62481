/*
 * Paints a header strip into the canvas in layers: a vertical gradient, a stretched background
 * picture, a picture at the left and the text on top. CHeaderPanel works out the slices, positions
 * and font size, and Redraw carries them out. SetImages only loads the pictures, so they appear
 * with the next SetText or Redraw. The link button is a child window over the canvas and takes no
 * part in the painting.
 */
#include "pyxtal_commons/header_panel_view.h"

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>

#include <customcontrols/resource_picture.h>
#include <customcontrols/wx_colour.h>
#include <ui/wx_window.h>

namespace pyxtal_commons {

CHeaderPanelView::CHeaderPanelView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CPictureBox(parent, id, pos, size)
{
}

void CHeaderPanelView::SetImages(int leftImageId, int backgroundImageId)
{
  left_ = customcontrols::LoadResourcePicture(leftImageId);
  // With -1 an earlier background stays; it is not cleared.
  if (backgroundImageId != -1)
    background_ = customcontrols::LoadResourcePicture(backgroundImageId);
}

void CHeaderPanelView::SetText(const std::wstring& text)
{
  panel_.SetText(text);
  Redraw();
}

void CHeaderPanelView::Redraw()
{
  wxMemoryDC memory(GetCanvas());
  wxGCDC dc(memory);  // anti-aliased text
  const wxSize size = GetCanvas().GetSize();
  const Rect client{0, 0, size.x, size.y};
  // Drawn straight into the bitmap and before anything goes through dc, as it covers the whole
  // canvas.
  memory.GradientFillLinear(wxRect(0, 0, size.x, size.y), customcontrols::ColourOfArgb(panel_.GetFirstGradientColor()),
                            customcontrols::ColourOfArgb(panel_.GetSecondGradientColor()), wxSOUTH);
  if (background_.IsOk() && background_.GetHeight() > 4) {
    const wxImage image = background_.ConvertToImage();
    for (const CHeaderPanel::Slice& slice :
         CHeaderPanel::BackgroundSlices(background_.GetWidth(), background_.GetHeight(), client)) {
      // GetSubImage and Scale need positive sizes, so a slice that gets no room is left out.
      if (slice.target.Width() <= 0 || slice.target.Height() <= 0)
        continue;
      const wxImage part =
          image.GetSubImage(wxRect(slice.source.left, slice.source.top, slice.source.Width(), slice.source.Height()))
              .Scale(slice.target.Width(), slice.target.Height(), wxIMAGE_QUALITY_BILINEAR);
      dc.DrawBitmap(wxBitmap(part), slice.target.left, slice.target.top, true);
    }
  }
  if (left_.IsOk()) {
    const Point at = CHeaderPanel::LeftImagePosition(client, left_.GetHeight());
    dc.DrawBitmap(left_, at.x, at.y, true);
  }
  if (!panel_.GetText().empty()) {
    wxFont font(wxFontInfo().FaceName(ui::ToWx(CHeaderPanel::kFontFace)));
    font.SetPixelSize(wxSize(0, static_cast<int>(CHeaderPanel::FontSize(client.Height()))));
    dc.SetFont(font);
    dc.SetTextForeground(customcontrols::ColourOfArgb(panel_.GetTextColor()));
    const wxString text = ui::ToWx(panel_.GetText());
    // Measured with the font just set; the position depends on the width, because the text is
    // right-aligned.
    const wxSize extent = dc.GetTextExtent(text);
    const Point at = CHeaderPanel::TextPosition(client, extent.x, extent.y);
    dc.DrawText(text, at.x, at.y);
  }
  Refresh(false);
  // Paints at once, without waiting for the event loop.
  Update();
}

void CHeaderPanelView::SetLinkButton(const std::wstring& url, const std::wstring& position, int normalId, int hotId,
                                     int pressedId, bool linkMode)
{
  panel_.SetLinkUrl(url);
  const wxBitmap normal = customcontrols::LoadResourcePicture(normalId);
  const Point at = CHeaderPanel::ParsePoint(position);
  // The button is as large as its normal picture; 1 x 1 takes over when that did not load.
  const wxSize size = normal.IsOk() ? normal.GetSize() : wxSize(1, 1);
  // The button is made and its handler bound once; later calls move the same button, so a click
  // never opens the link twice.
  if (!linkButton_) {
    linkButton_ = new customcontrols::CCustomButtonExView(this, wxID_ANY,
                                                          std::make_shared<customcontrols::CCustomButtonEx>(),
                                                          wxPoint(at.x, at.y), size);
    // The handler goes through panel_ at the time of the click, so a URL set by a later call needs
    // no new binding.
    linkButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { panel_.OnLinkClicked(ui::ToHwnd(this)); });
  } else {
    linkButton_->SetSize(at.x, at.y, size.x, size.y);
  }
  linkButton_->LoadImages(normalId, hotId, pressedId);
  linkButton_->RulesEx().SetLinkMode(linkMode);
}

}  // namespace pyxtal_commons
