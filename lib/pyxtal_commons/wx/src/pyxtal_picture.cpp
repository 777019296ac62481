/*
 * Copies the canvas to the window at each paint and replaces it at each size event, so an owner
 * has to draw again after a resize.
 */
#include "pyxtal_commons/pyxtal_picture.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace pyxtal_commons {

CPyxtalPicture::CPyxtalPicture(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, pos, size, wxBORDER_NONE);
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxPaintDC dc(this);
    if (canvas_.IsOk())
      dc.DrawBitmap(canvas_, 0, 0);
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    RecreateCanvas();
    event.Skip();
  });
}

void CPyxtalPicture::RecreateCanvas()
{
  ReleaseCanvas();
  const wxSize client = GetClientSize();
  // At least 1 x 1, since a bitmap cannot have an empty side; 24 bits means no alpha channel.
  canvas_.Create(std::max(client.x, 1), std::max(client.y, 1), 24);
}

}  // namespace pyxtal_commons
