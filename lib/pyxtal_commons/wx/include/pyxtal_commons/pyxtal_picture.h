#pragma once
// A plain picture window with an off-screen canvas that its owner draws into (the publish
// dialog's colour swatch).

#include <wx/bitmap.h>
#include <wx/window.h>

namespace pyxtal_commons {

// A picture window with a canvas its owner draws into; a size change leaves it empty until
// the owner draws again.
class CPyxtalPicture : public wxWindow {
public:
  CPyxtalPicture(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
  void RecreateCanvas();
  void ReleaseCanvas() { canvas_ = wxNullBitmap; }
  wxBitmap& GetCanvas() { return canvas_; }

private:
  wxBitmap canvas_;
};

}  // namespace pyxtal_commons
