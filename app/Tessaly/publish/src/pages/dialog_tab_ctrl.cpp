/*
 * Keeps a strip of tabs together with a container of page windows, of which the selected one is
 * shown, and tells a parent about additions, removals and selections.
 */
#include "publish/dialog_tab_ctrl.h"

namespace publish {

int CDlgContainerCtrl::AddItem(ui::HWND page)
{
  pages_.push_back(page);
  host_.ShowPage(page, false);
  parent_.OnTabNotice(id_, kPageAdding);
  return GetItemCount() - 1;
}

void CDlgContainerCtrl::RemoveItem(int index)
{
  if (index < 0 || index >= GetItemCount()) return;
  parent_.OnTabNotice(id_, kPageRemoving);
  pages_.erase(pages_.begin() + index);
}

bool CDlgContainerCtrl::SetCurSel(int index)
{
  if (index < 0 || index >= GetItemCount()) return false;
  if (index == current_) return true;
  // A non-zero answer from the parent refuses the switch; nothing has been changed up to here.
  if (parent_.OnTabNotice(id_, kTabSelChanging) != 0) return false;
  const ui::HWND old = currentPage_;
  // Asked before the old page is hidden, since hiding it can move the focus elsewhere.
  const bool focusInside = old != nullptr && host_.IsFocusInContainer();
  if (old != nullptr) host_.ShowPage(old, false);
  current_ = index;
  currentPage_ = pages_[static_cast<std::size_t>(index)];
  host_.ShowPage(currentPage_, true);
  if (old == nullptr)
    host_.FocusContainer();
  else if (focusInside)
    host_.FocusFirstChild(currentPage_);
  parent_.OnTabNotice(id_, kTabSelChange);
  return true;
}

bool CDialogTabCtrl::InsertItem(int index, const std::wstring& title, ui::HWND page)
{
  parent_.OnTabNotice(id_, kPageAdding);
  container_.AddItem(page);
  return strip_.InsertTab(index, title, page);
}

void CDialogTabCtrl::DeleteItem(int index)
{
  parent_.OnTabNotice(id_, kPageRemoving);
  container_.RemoveItem(index);
  strip_.DeleteTab(index);
}

int CDialogTabCtrl::SetCurSel(int index)
{
  // Read before SelectTab changes it; a result of -1 means the strip refused the tab.
  const int previous = strip_.GetSelectedTab();
  if (!strip_.SelectTab(index)) return -1;
  parent_.OnTabNotice(id_, kTabSelChange);
  return previous;
}

}  // namespace publish
