#pragma once

#include <functional>

#include <wx/popupwin.h>
#include <wx/stattext.h>

#include "libribbon/element_extensions.h"

namespace libribbon {

// The drop-down of undo or redo: the button's actions, most recent first, and the label under
// them. The mouse over an action chooses it and every one above it, the label counting them;
// a click runs the button's command for the chosen count, a click on the label cancels.
class CWxUndoList : public wxPopupTransientWindow {
 public:
  CWxUndoList(wxWindow* parent, CMFCRibbonUndoButtonEx& element, std::function<void()> run);

  wxWindow* GetListWindow() const { return m_list; }
  wxStaticText* GetCountLabel() const { return m_label; }
  int GetRowHeight() const { return m_rowHeight; }
  // The action under a point of the list window; -1 for none.
  int IndexAt(wxPoint point) const;

 private:
  void Choose(int index);
  void OnPaint();

  CMFCRibbonUndoButtonEx& m_element;
  std::function<void()> m_run;
  wxWindow* m_list = nullptr;
  wxStaticText* m_label = nullptr;
  int m_rowHeight = 0;
  int m_chosen = -1;
};

}  // namespace libribbon
