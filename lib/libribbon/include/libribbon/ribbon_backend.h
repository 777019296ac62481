#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ui/owner_window.h>

#include "libribbon/ribbon_element.h"

namespace libribbon {

// Pages (tabs) and panels are named by handles the backend hands out; 0 is none.
using RibbonPageHandle = int;
using RibbonPanelHandle = int;

// A picture of an element, RGBA8, row by row.
struct RibbonImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct RibbonSubItem {
  int commandId = 0;
  std::wstring text;
  // The item itself (owned by its button), for what a menu shows of it: images, description,
  // tooltip, enabled state, whether it is a heading or a separator. Null for a plain entry.
  const CRibbonBaseElement* element = nullptr;
};

// One item of a gallery as shown, in position order.
struct RibbonGalleryItem {
  std::wstring group;
  std::wstring toolTip;
};

struct RibbonMenuEntry {
  int commandId = 0;
  std::wstring text;
  bool bottom = false;  // the row of buttons under the menu's list
  const CRibbonBaseElement* element = nullptr;  // whose later text changes the entry follows
};

// What the toolkit reports back: the command number of a clicked element or chosen sub-item,
// and the element whose drop-down opened. The main frame listens.
class IRibbonBackendListener {
 public:
  virtual ~IRibbonBackendListener() = default;
  virtual void OnCommand(int commandId) = 0;
  virtual void OnDropDown(int commandId) = 0;
};

// Everything the ribbon model asks of a toolkit. The model keeps the rules (which tab is active
// after a hide, where a panel goes, who owns an element); the backend shows what it is told
// and answers what the user can change there (visibility, active page, minimised).
class IRibbonBackend {
 public:
  virtual ~IRibbonBackend() = default;

  // The bar window, and the status bar below it when asked for.
  virtual bool Create(ui::HWND parent, bool withStatusBar) = 0;
  virtual void SetListener(IRibbonBackendListener* listener) = 0;

  // Pages, in bar order. A negative position appends.
  virtual RibbonPageHandle AddPage(const std::wstring& name, int position) = 0;
  // The key tip is the letter that opens the page from the keyboard; empty for none.
  virtual void SetPageName(RibbonPageHandle page, const std::wstring& name, const std::wstring& keyTip) = 0;
  virtual int GetPageCount() const = 0;
  virtual RibbonPageHandle GetPageAt(int index) const = 0;
  virtual int GetPageIndex(RibbonPageHandle page) const = 0;  // -1 when unknown
  virtual void ShowPage(RibbonPageHandle page, bool show) = 0;
  virtual bool IsPageVisible(RibbonPageHandle page) const = 0;
  virtual bool SetActivePage(RibbonPageHandle page, bool forceRestore) = 0;
  virtual RibbonPageHandle GetActivePage() const = 0;
  virtual void ToggleMinimized() = 0;
  virtual bool IsMinimized() const = 0;

  // Panels of a page. A negative position appends.
  virtual RibbonPanelHandle AddPanel(RibbonPageHandle page, const std::wstring& name, int position) = 0;
  virtual void SetPanelName(RibbonPanelHandle panel, const std::wstring& name, const std::wstring& keyTip) = 0;
  virtual void SetPanelColumns(RibbonPanelHandle panel, bool justifyColumns, bool centerColumnVert) = 0;

  // Elements of a panel, in panel order. Removing never deletes: the model owns elements.
  virtual void InsertElement(RibbonPanelHandle panel, int index, const CRibbonBaseElement& element) = 0;
  virtual void RemoveElement(RibbonPanelHandle panel, const CRibbonBaseElement& element) = 0;

  // State of a placed element, pushed by its control.
  virtual void SetElementText(const CRibbonBaseElement& element, const std::wstring& text) = 0;
  virtual void SetElementEnabled(const CRibbonBaseElement& element, bool enabled) = 0;
  virtual void SetElementChecked(const CRibbonBaseElement& element, bool checked) = 0;
  virtual void SetElementDefaultCommand(const CRibbonBaseElement& element, bool isDefault) = 0;
  virtual void SetElementLargeAllowed(const CRibbonBaseElement& element, bool allowed) = 0;
  virtual void SetElementImages(const CRibbonBaseElement& element, const RibbonImage& small,
                                const RibbonImage& large) = 0;
  virtual void SetElementDisabledImages(const CRibbonBaseElement& element, const RibbonImage& small,
                                        const RibbonImage& large) = 0;
  virtual void SetElementSubItems(const CRibbonBaseElement& element, const std::vector<RibbonSubItem>& items) = 0;
  virtual void SetElementToolTip(const CRibbonBaseElement& element, const std::wstring& title,
                                 const std::wstring& description) = 0;

  // The quick-access strip, the application button and its menu.
  virtual std::vector<int> GetQuickAccessCommands() const = 0;
  virtual void SetQuickAccessCommands(const std::vector<int>& commandIds) = 0;
  // The strip's copy of a command follows its source's enabled state.
  virtual void SetQuickAccessCommandEnabled(int commandId, bool enabled) = 0;
  virtual void SetApplicationButton(const std::wstring& toolTip) = 0;
  virtual void SetApplicationMenu(const std::vector<RibbonMenuEntry>& entries) = 0;

  // The two areas of the status bar: main on the left, extended on the right.
  virtual void AddStatusElement(const CRibbonBaseElement& element, const std::wstring& label, bool extended) = 0;
  virtual void RemoveStatusElement(const CRibbonBaseElement& element) = 0;
  virtual void RecalcStatusBarLayout() = 0;

  // Layout: a deferred request (a burst of them makes one pass) and a full pass at once.
  virtual void RequestLayout() = 0;
  virtual void RecalcLayout() = 0;
  // The elements' shown states are refreshed at once.
  virtual void UpdateCommandUI() = 0;

  // A gallery's items after it was built again.
  virtual void SetElementGallery(const CRibbonBaseElement& /*element*/, const std::vector<RibbonGalleryItem>& /*items*/)
  {
  }
  // A command an element sends itself (a preview, a slider move): it reaches the listener as
  // a click does. Without a listener nothing happens.
  virtual void NotifyCommand(int /*commandId*/) {}
  // The element behind a quick-access command that stands on no panel (undo and redo): the
  // strip shows its own drop-down for it and passes the user's acts to it. The ribbon owns
  // the element and outlives what the bar shows.
  virtual void SetQuickAccessElement(int /*commandId*/, CRibbonBaseElement* /*element*/) {}
  // The program changed what a value element holds (a combo box's items, text or choice, a
  // slider's range or position, a gallery's selection): the bar shows it at once.
  virtual void ShowElementValue(const CRibbonBaseElement& /*element*/) {}
};

}  // namespace libribbon
