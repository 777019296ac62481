#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/panel.h>

#include "libribbon/element_extensions.h"
#include "libribbon/ribbon_backend.h"

namespace libribbon {

class CWxUndoList;

// The quick-access strip the frame places beside the bar: one small button a copy, found by
// the string id of its command. A copy shows its source's text, image and enabled state; a
// click sends its command number. Undo and redo have an arrow beside them that opens their
// action list.
class CWxQuickAccessStrip : public wxPanel {
 public:
  struct Copy {
    int commandId = 0;
    std::wstring id;  // the control's string id; empty for a separator
    std::wstring text;
    RibbonImage image;
    RibbonImage disabledImage;
    bool enabled = true;
    CMFCRibbonUndoButtonEx* undo = nullptr;  // the element behind undo or redo
  };

  CWxQuickAccessStrip(wxWindow* parent, std::function<void(int commandId)> onClick = {});
  void SetCommandHandler(std::function<void(int commandId)> onClick) { m_onClick = std::move(onClick); }

  void SetCopies(const std::vector<Copy>& copies);
  void SetEnabled(int commandId, bool enabled);
  // Null when no copy carries the id.
  wxButton* FindButton(const std::wstring& id) const;
  // The arrow of an undo or redo copy; null for other copies.
  wxButton* FindArrow(const std::wstring& id) const;
  // The action list opened last; null before any.
  CWxUndoList* GetUndoList() const { return m_undoList; }
  const std::vector<Copy>& GetCopies() const { return m_copies; }

 private:
  std::function<void(int)> m_onClick;
  std::vector<Copy> m_copies;
  std::vector<wxWindow*> m_windows;  // one a copy, in order; a separator is a line
  std::vector<wxButton*> m_arrows;   // one a copy, null where it has none
  CWxUndoList* m_undoList = nullptr;
};

}  // namespace libribbon
