#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include "libribbon/element_extensions.h"
#include "libribbon/ribbon_backend.h"
#include "libribbon/wx/wx_ribbon_menu.h"

namespace libribbon {

class CWxUndoList;

// The quick-access strip the frame places beside the bar: one small button a copy, found by
// the string id of its command. A copy shows its source's text, image and enabled state; a
// click sends its command number. A copy whose source only opens a menu (New) opens the same
// menu; undo, redo and a source with both a command and a menu have an arrow beside them that
// opens their list. At the strip's end a drop-down button offers the strip's customisation;
// a right-click on a copy is reported.
class CWxQuickAccessStrip : public wxPanel {
 public:
  struct Copy {
    int commandId = 0;
    std::wstring id;  // the control's string id; empty for a separator
    std::wstring text;
    std::wstring toolTip;  // empty: the text
    RibbonImage image;
    RibbonImage disabledImage;
    bool enabled = true;
    CMFCRibbonUndoButtonEx* undo = nullptr;  // the element behind undo or redo
    std::vector<RibbonSubItem> subItems;     // the source's menu
    bool defaultCommand = true;              // a click on the face runs the command
  };

  CWxQuickAccessStrip(wxWindow* parent, std::function<void(int commandId)> onClick = {});
  void SetCommandHandler(std::function<void(int commandId)> onClick) { m_onClick = std::move(onClick); }
  // How a copy's menu looks (shortcuts, the tooltip of its items).
  void SetMenuLook(const RibbonMenuLook& look) { m_look = look; }
  // A right-click on a copy: its command number, the window and the point in it.
  void SetContextMenuHandler(std::function<void(int commandId, wxWindow& at, wxPoint point)> handler)
  {
    m_contextMenu = std::move(handler);
  }
  // The strip's own drop-down at its end; without a handler it is hidden.
  void SetCustomizeHandler(std::function<void(wxWindow& button)> handler);

  void SetCopies(const std::vector<Copy>& copies);
  void SetEnabled(int commandId, bool enabled);
  // Null when no copy carries the id.
  wxButton* FindButton(const std::wstring& id) const;
  // The arrow of a copy with a list; null for other copies.
  wxButton* FindArrow(const std::wstring& id) const;
  wxButton* GetCustomizeButton() const { return m_customize; }
  // The action list opened last; null before any.
  CWxUndoList* GetUndoList() const { return m_undoList; }
  // The menu of a copy open now; null when none is.
  CWxRibbonMenu* GetOpenMenu() const { return m_menu && m_menu->IsShown() ? m_menu.get() : nullptr; }
  const std::vector<Copy>& GetCopies() const { return m_copies; }
  // Opens the copy's menu under its button, as its click or its arrow does.
  CWxRibbonMenu* OpenMenu(std::size_t copy);

 private:
  std::function<void(int)> m_onClick;
  std::function<void(int, wxWindow&, wxPoint)> m_contextMenu;
  std::function<void(wxWindow&)> m_onCustomize;
  RibbonMenuLook m_look;
  std::vector<Copy> m_copies;
  std::vector<wxWindow*> m_windows;  // one a copy, in order; a separator is a line
  std::vector<wxButton*> m_arrows;   // one a copy, null where it has none
  wxButton* m_customize = nullptr;
  CWxUndoList* m_undoList = nullptr;
  wxWeakRef<CWxRibbonMenu> m_menu;
};

}  // namespace libribbon
