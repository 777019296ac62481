#pragma once
// The toolkit view of the publish dialog's header strip: it paints the strip into its picture
// box when told to (Redraw) and carries the optional link button.

#include <wx/bitmap.h>

#include <memory>

#include <customcontrols/custom_button_view.h>
#include <customcontrols/picture_box.h>

#include "pyxtal_commons/header_panel.h"

namespace pyxtal_commons {

class CHeaderPanelView : public customcontrols::CPictureBox {
public:
  CHeaderPanelView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

  // PNG resources; a background id of -1 leaves the background unset.
  void SetImages(int leftImageId, int backgroundImageId);
  void SetTextColor(COLORREF color) { panel_.SetTextColor(color); }
  void SetText(const std::wstring& text);
  // Paints the whole strip into the picture and shows it.
  void Redraw();
  // A link button at "x,y" sized to its normal picture; a click opens the URL.
  void SetLinkButton(const std::wstring& url, const std::wstring& position, int normalId, int hotId, int pressedId,
                     bool linkMode);

  CHeaderPanel& Panel() { return panel_; }
  customcontrols::CCustomButtonExView* GetLinkButton() { return linkButton_; }

private:
  CHeaderPanel panel_;
  wxBitmap left_;
  wxBitmap background_;
  customcontrols::CCustomButtonExView* linkButton_ = nullptr;
};

}  // namespace pyxtal_commons
