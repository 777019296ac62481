#pragma once
// A window that shows an off-screen picture its owner draws into. The picture has the
// window's client size (at least 1 x 1); a size change keeps the old picture in the top-left
// corner and does not repaint on its own.

#include <wx/bitmap.h>
#include <wx/window.h>

namespace customcontrols {

class CPictureBox : public wxWindow {
public:
  CPictureBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  // The picture, made at the client size on first use. Draw into it with a wxMemoryDC.
  wxBitmap& GetCanvas();

private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  wxBitmap canvas_;
};

}  // namespace customcontrols
