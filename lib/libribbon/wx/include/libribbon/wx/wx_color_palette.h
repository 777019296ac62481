#pragma once

#include <functional>
#include <vector>

#include <wx/popupwin.h>

#include "libribbon/ribbon_backend.h"
#include "libribbon/value_elements.h"

namespace libribbon {

// The colour button's drop-down: its groups' colours in rows (a group's name above its
// colours), then its sub-items as buttons. The colour under the mouse is previewed through
// the element, a click picks it; either closes nothing but the pick.
class CWxColorPalette : public wxPopupTransientWindow {
 public:
  struct Handlers {
    std::function<void(int)> highlight;  // a palette index, -1 when the mouse leaves
    std::function<void(int)> pick;       // a palette index
    std::function<void(int)> command;    // a sub-item's command
  };

  CWxColorPalette(wxWindow* parent, const CMFCRibbonColorButtonEx& element, const std::vector<RibbonSubItem>& items,
                  Handlers handlers);

  int GetColorCount() const { return static_cast<int>(m_boxes.size()); }
  // Where the palette draws a colour, in the palette window's coordinates.
  wxRect GetBoxRect(int index) const { return m_boxes[static_cast<std::size_t>(index)].rect; }
  // The palette index under a point of the palette window; -1 for none.
  int IndexAt(wxPoint point) const;
  wxWindow* GetPaletteWindow() const { return m_palette; }
  const std::vector<wxWindow*>& GetItemButtons() const { return m_itemButtons; }

 private:
  struct Box {
    wxRect rect;
    wxColour color;
  };
  struct Title {
    wxPoint at;
    wxString text;
  };
  void OnPaint();

  Handlers m_handlers;
  wxWindow* m_palette = nullptr;
  std::vector<Box> m_boxes;
  std::vector<Title> m_titles;
  std::vector<wxWindow*> m_itemButtons;
  int m_highlighted = -1;
};

}  // namespace libribbon
