#pragma once
// The tabs of the publish dialog and the container that shows one page at a time, without the
// toolkit: the pages in insertion order, the current one, the query before a change and the
// notices the parent receives. The toolkit's notebook does the drawing (ITabStrip, IPageHost).

#include <string>
#include <vector>

#include <ui/owner_window.h>

namespace publish {

// Notice codes, sent to the parent with the sender's control id.
enum TabNotice : int {
  kTabSelChange = -551,    // the shown page changed
  kTabSelChanging = -552,  // before the shown page changes; non-zero keeps the old page
  kContainerCreated = -560,
  kPageAdding = -561,
  kPageRemoving = -562,
};

// The container's control id, under the tab control.
constexpr int kDlgContainerId = 0;

class ITabNoticeTarget {
public:
  virtual ~ITabNoticeTarget() = default;
  // The answer matters for kTabSelChanging only.
  virtual int OnTabNotice(int controlId, int code) = 0;
};

// The windows the container shows, hides and focuses.
class IPageHost {
public:
  virtual ~IPageHost() = default;
  // Fitted to the container's client area when shown; never activated.
  virtual void ShowPage(ui::HWND page, bool show) = 0;
  virtual bool IsFocusInContainer() = 0;
  virtual void FocusFirstChild(ui::HWND page) = 0;
  virtual void FocusContainer() = 0;
};

// The row of tabs itself. Selecting by program sends nothing.
class ITabStrip {
public:
  virtual ~ITabStrip() = default;
  virtual bool InsertTab(int index, const std::wstring& title, ui::HWND page) = 0;
  virtual void DeleteTab(int index) = 0;
  virtual bool SelectTab(int index) = 0;
  // -1 without a selection.
  virtual int GetSelectedTab() const = 0;
  virtual int GetTabCount() const = 0;
};

class CDlgContainerCtrl {
public:
  CDlgContainerCtrl(ITabNoticeTarget& parent, IPageHost& host, int id = kDlgContainerId)
      : parent_(parent), host_(host), id_(id)
  {
  }
  // The window exists: tells the parent.
  void OnCreate() { parent_.OnTabNotice(id_, kContainerCreated); }
  // Appends the page hidden; returns its index.
  int AddItem(ui::HWND page);
  // Outside 0 to count-1 ignored. The current index stays as it is, so remove only pages
  // other than the current one.
  void RemoveItem(int index);
  // False out of range or when the parent answers the query with non-zero; true for the
  // current index, without a notice.
  bool SetCurSel(int index);
  int GetCurSel() const { return current_; }
  ui::HWND GetCurrentPage() const { return currentPage_; }
  int GetItemCount() const { return static_cast<int>(pages_.size()); }
  ui::HWND GetItem(int index) const { return pages_.at(static_cast<std::size_t>(index)); }

private:
  ITabNoticeTarget& parent_;
  IPageHost& host_;
  int id_;
  std::vector<ui::HWND> pages_;
  int current_ = -1;
  ui::HWND currentPage_ = nullptr;
};

class CDialogTabCtrl : private ITabNoticeTarget {
public:
  CDialogTabCtrl(int id, ITabNoticeTarget& parent, ITabStrip& strip, IPageHost& host)
      : id_(id), parent_(parent), strip_(strip), container_(*this, host)
  {
  }
  // The tab control's window exists: the container is made inside it.
  void Attach() { container_.OnCreate(); }
  bool InsertItem(int index, const std::wstring& title, ui::HWND page);
  void DeleteItem(int index);
  // Sends kTabSelChange itself when the strip takes the index, since a selection by program
  // sends nothing. The previous selection, or -1 on failure.
  int SetCurSel(int index);
  int GetCurSel() const { return strip_.GetSelectedTab(); }
  int GetItemCount() const { return strip_.GetTabCount(); }
  // The parent sends kTabSelChange back: the container shows the strip's selection.
  void OnReflectedSelChange() { container_.SetCurSel(strip_.GetSelectedTab()); }
  const CDlgContainerCtrl& Container() const { return container_; }
  int GetId() const { return id_; }

private:
  // The container's notices go on to the dialog under the container's id.
  int OnTabNotice(int controlId, int code) override { return parent_.OnTabNotice(controlId, code); }

  int id_;
  ITabNoticeTarget& parent_;
  ITabStrip& strip_;
  CDlgContainerCtrl container_;
};

}  // namespace publish
