#pragma once

#include <map>

#include <wx/font.h>
#include <wx/odcombo.h>

namespace libribbon {

// The font combo box of the bar: the list draws each family's name in its own face; the
// field shows the chosen name in the control's font.
class CWxFontComboBox : public wxOwnerDrawnComboBox {
 public:
  CWxFontComboBox(wxWindow* parent, int width);

  // The face a name is drawn in: the family at the control's size (the control's font for a
  // family the system lacks).
  wxFont FaceOf(const wxString& family) const;

  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  wxCoord OnMeasureItem(size_t item) const override;

 private:
  mutable std::map<wxString, wxFont> m_faces;
};

}  // namespace libribbon
