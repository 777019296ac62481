#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/popupwin.h>

#include "libribbon/ribbon_backend.h"

namespace libribbon {

class CWxRibbonTooltip;

// How a menu of sub-items looks. A large menu (the application menu's New) shows 32 x 32
// pictures with every item's description under its bold text; a small one (a button's
// drop-down) 16 x 16 pictures, with a description only where the item always shows it.
struct RibbonMenuLook {
  bool large = false;
  // The shortcut of a command, shown on the right of its row.
  std::map<int, std::wstring> shortcuts;
  // Shows the rich tooltip of the item under the pointer; null for none.
  CWxRibbonTooltip* tooltip = nullptr;
};

// The rows of a menu of sub-items: an item with its picture, text, description and shortcut,
// a heading for a label, a line for a separator. The row under the pointer is highlighted and
// shows its item's tooltip; a click on an enabled item sends its command.
class CWxRibbonMenuPanel : public wxPanel {
 public:
  struct Row {
    int commandId = 0;
    std::wstring text;
    bool item = false;  // a choosable item: not a heading or a separator
    bool enabled = true;
    const CRibbonBaseElement* element = nullptr;
    wxWindow* window = nullptr;
    wxWindow* textWindow = nullptr;
    wxWindow* descriptionWindow = nullptr;
    wxWindow* pictureWindow = nullptr;
  };

  CWxRibbonMenuPanel(wxWindow* parent, const std::vector<RibbonSubItem>& items, const RibbonMenuLook& look,
                     std::function<void(int commandId)> choose);
  ~CWxRibbonMenuPanel() override;

  const std::vector<Row>& GetRows() const { return m_rows; }
  // The row of the first item that sends the command; null for none.
  const Row* FindRow(int commandId) const;
  // The highlighted row, -1 for none.
  int GetHighlighted() const { return m_highlighted; }
  // The row as the pointer over it shows it, -1 for none.
  void Highlight(int row);
  // As a click on the row: an enabled item sends its command; anything else does nothing.
  void ChooseRow(std::size_t row);
  // The background of a highlighted row.
  static wxColour HighlightColour();

 private:
  void BindRow(wxWindow* window, std::size_t row);
  void OnPointerLeft(std::size_t row);

  RibbonMenuLook m_look;
  std::function<void(int)> m_choose;
  std::vector<Row> m_rows;
  int m_highlighted = -1;
};

// A button's drop-down: the rows of its sub-items in a pop-up. Choosing an item closes it
// first, then sends the command; the dismiss handler runs whenever it closes.
class CWxRibbonMenu : public wxPopupTransientWindow {
 public:
  CWxRibbonMenu(wxWindow* parent, const std::vector<RibbonSubItem>& items, const RibbonMenuLook& look,
                std::function<void(int commandId)> choose, std::function<void()> dismissed = {});

  CWxRibbonMenuPanel* GetPanel() const { return m_panel; }
  // Opens with its top left at the point of the screen.
  void OpenAt(wxPoint screen);
  // Closes it as a click outside would, the dismiss handler told.
  void Close();

 protected:
  void OnDismiss() override;

 private:
  CWxRibbonMenuPanel* m_panel = nullptr;
  std::function<void()> m_dismissed;
};

}  // namespace libribbon
