#include "customcontrols/picture_box.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>

namespace customcontrols {

CPictureBox::CPictureBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, pos, size, wxBORDER_NONE | wxCLIP_CHILDREN);
  Bind(wxEVT_PAINT, &CPictureBox::OnPaint, this);
  Bind(wxEVT_SIZE, &CPictureBox::OnSize, this);
}

wxBitmap& CPictureBox::GetCanvas()
{
  if (!canvas_.IsOk()) {
    const wxSize client = GetClientSize();
    canvas_.Create(std::max(client.x, 1), std::max(client.y, 1), 24);
  }
  return canvas_;
}

void CPictureBox::OnPaint(wxPaintEvent&)
{
  wxPaintDC dc(this);
  dc.DrawBitmap(GetCanvas(), 0, 0);
}

void CPictureBox::OnSize(wxSizeEvent& event)
{
  if (canvas_.IsOk()) {
    const wxSize client = GetClientSize();
    wxBitmap resized(std::max(client.x, 1), std::max(client.y, 1), 24);
    wxMemoryDC target(resized);
    // A new screen bitmap starts black; the part the old picture does not cover stays so
    // until the owner draws it.
    target.SetBackground(*wxBLACK_BRUSH);
    target.Clear();
    target.DrawBitmap(canvas_, 0, 0);
    target.SelectObject(wxNullBitmap);
    canvas_ = resized;
  }
  event.Skip();
}

}  // namespace customcontrols
