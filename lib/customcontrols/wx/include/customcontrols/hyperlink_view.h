#pragma once
// The toolkit view of a link: it paints the text in the link's colour, underlined while
// hovered, with a dotted focus rectangle, shows the hand cursor and hands clicks and the
// space bar to the link.

#include <wx/control.h>

#include <memory>

#include "customcontrols/hyperlink.h"

namespace customcontrols {

class CHyperLinkView : public wxControl {
public:
  // Attaches the link to this view with the URL.
  CHyperLinkView(wxWindow* parent, wxWindowID id, const wxString& label, std::shared_ptr<CHyperLink> link,
                 const std::wstring& url, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  void Render(wxDC& dc);
  CHyperLink& Link() { return *link_; }

private:
  wxSize DoGetBestClientSize() const override;
  bool AcceptsFocus() const override { return true; }
  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnFocus(wxFocusEvent& event);
  void EndHover();

  std::shared_ptr<CHyperLink> link_;
};

}  // namespace customcontrols
