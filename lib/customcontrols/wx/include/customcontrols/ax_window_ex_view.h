#pragma once
// The toolkit view of CAxWindowEx: a borderless window that paints its one-pixel frame and
// keeps the one hosted child window inside it whenever it is resized.

#include <wx/window.h>

#include "customcontrols/ax_window_ex.h"

namespace customcontrols {

class CAxWindowExView : public wxWindow {
public:
  CAxWindowExView(wxWindow* parent, wxWindowID id, COLORREF frameColor, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

  // Takes the child (already created with this view as its parent) and fits it inside the frame.
  void SetHosted(wxWindow* hosted);
  wxWindow* GetHosted() const { return hosted_; }
  CAxWindowEx& Rules() { return rules_; }
  void Render(wxDC& dc);

private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void FitHosted();

  CAxWindowEx rules_;
  wxWindow* hosted_ = nullptr;
};

}  // namespace customcontrols
