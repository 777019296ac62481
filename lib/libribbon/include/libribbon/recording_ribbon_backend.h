#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "libribbon/ribbon_backend.h"

namespace libribbon {

// A backend without a toolkit for the tests of the ribbon and the frame: it keeps what a real
// bar would show, logs every call, and lets a test act as the user (click, open a drop-down,
// choose a sub-item, hide a page). It copies what it shows, so a ribbon that deleted its
// elements leaves nothing dangling here.
class CRecordingRibbonBackend : public IRibbonBackend {
 public:
  struct Element {
    const CRibbonBaseElement* key = nullptr;
    int commandId = 0;
    std::wstring text;
    std::wstring label;  // status-bar elements only
    bool enabled = true;
    bool checked = false;
    bool defaultCommand = false;
    bool largeAllowed = true;
    RibbonImage smallImage, largeImage, smallDisabled, largeDisabled;
    std::vector<RibbonSubItem> subItems;
    std::vector<RibbonGalleryItem> gallery;
    std::wstring toolTipTitle, toolTipDescription;
  };
  struct Panel {
    RibbonPanelHandle handle = 0;
    std::wstring name, keyTip;
    bool justifyColumns = false;
    bool centerColumnVert = false;
    std::vector<Element> elements;
  };
  struct Page {
    RibbonPageHandle handle = 0;
    std::wstring name, keyTip;
    bool visible = true;
    std::vector<Panel> panels;
  };

  bool Create(ui::HWND parent, bool withStatusBar) override;
  void SetListener(IRibbonBackendListener* listener) override;

  RibbonPageHandle AddPage(const std::wstring& name, int position) override;
  void SetPageName(RibbonPageHandle page, const std::wstring& name, const std::wstring& keyTip) override;
  int GetPageCount() const override;
  RibbonPageHandle GetPageAt(int index) const override;
  int GetPageIndex(RibbonPageHandle page) const override;
  void ShowPage(RibbonPageHandle page, bool show) override;
  bool IsPageVisible(RibbonPageHandle page) const override;
  bool SetActivePage(RibbonPageHandle page, bool forceRestore) override;
  RibbonPageHandle GetActivePage() const override;
  void ToggleMinimized() override;
  bool IsMinimized() const override;

  RibbonPanelHandle AddPanel(RibbonPageHandle page, const std::wstring& name, int position) override;
  void SetPanelName(RibbonPanelHandle panel, const std::wstring& name, const std::wstring& keyTip) override;
  void SetPanelColumns(RibbonPanelHandle panel, bool justifyColumns, bool centerColumnVert) override;

  void InsertElement(RibbonPanelHandle panel, int index, const CRibbonBaseElement& element) override;
  void RemoveElement(RibbonPanelHandle panel, const CRibbonBaseElement& element) override;

  void SetElementText(const CRibbonBaseElement& element, const std::wstring& text) override;
  void SetElementEnabled(const CRibbonBaseElement& element, bool enabled) override;
  void SetElementChecked(const CRibbonBaseElement& element, bool checked) override;
  void SetElementDefaultCommand(const CRibbonBaseElement& element, bool isDefault) override;
  void SetElementLargeAllowed(const CRibbonBaseElement& element, bool allowed) override;
  void SetElementImages(const CRibbonBaseElement& element, const RibbonImage& small, const RibbonImage& large) override;
  void SetElementDisabledImages(const CRibbonBaseElement& element, const RibbonImage& small,
                                const RibbonImage& large) override;
  void SetElementSubItems(const CRibbonBaseElement& element, const std::vector<RibbonSubItem>& items) override;
  void SetElementToolTip(const CRibbonBaseElement& element, const std::wstring& title,
                         const std::wstring& description) override;

  std::vector<int> GetQuickAccessCommands() const override { return m_quickAccess; }
  void SetQuickAccessCommands(const std::vector<int>& commandIds) override;
  void SetQuickAccessCommandEnabled(int commandId, bool enabled) override;
  void SetApplicationButton(const std::wstring& toolTip) override;
  void SetApplicationMenu(const std::vector<RibbonMenuEntry>& entries) override;

  void AddStatusElement(const CRibbonBaseElement& element, const std::wstring& label, bool extended) override;
  void RemoveStatusElement(const CRibbonBaseElement& element) override;
  void RecalcStatusBarLayout() override;

  void RequestLayout() override;
  void RecalcLayout() override;
  void UpdateCommandUI() override;
  void SetElementGallery(const CRibbonBaseElement& element, const std::vector<RibbonGalleryItem>& items) override;
  void NotifyCommand(int commandId) override;
  void ShowElementValue(const CRibbonBaseElement& element) override;
  void SetQuickAccessElement(int commandId, CRibbonBaseElement* element) override
  {
    m_quickAccessElements[commandId] = element;
  }
  // Null when the model named no element for the command.
  CRibbonBaseElement* QuickAccessElement(int commandId) const
  {
    const auto it = m_quickAccessElements.find(commandId);
    return it == m_quickAccessElements.end() ? nullptr : it->second;
  }

  // What a test does as the user. Each answers false, and reports nothing, when the bar shows
  // no enabled element that could do it (a hidden page's elements cannot be clicked).
  bool Click(int commandId);
  bool OpenDropDown(int commandId);
  bool ChooseSubItem(int commandId, std::size_t index);
  // The posted layout request arrives: one pass for any number of requests.
  void RunPendingLayout();
  // Makes the next Create fail, as a window that cannot be created.
  void FailCreate() { m_failCreate = true; }

  // The ribbon as a reader sees it, one line an item, for comparison with a golden text.
  std::wstring Describe() const;
  const std::vector<std::wstring>& Calls() const { return m_calls; }
  void ClearCalls() { m_calls.clear(); }
  const std::vector<Page>& Pages() const { return m_pages; }
  const std::vector<Element>& StatusElements(bool extended) const { return extended ? m_statusRight : m_statusLeft; }
  const std::vector<int>& QuickAccessCommands() const { return m_quickAccess; }
  bool IsQuickAccessCommandEnabled(int commandId) const { return m_quickAccessDisabled.count(commandId) == 0; }
  const std::vector<RibbonMenuEntry>& ApplicationMenu() const { return m_menu; }
  bool IsCreated() const { return m_created; }
  bool HasStatusBar() const { return m_hasStatusBar; }
  int LayoutRequests() const { return m_layoutRequests; }
  int LayoutPasses() const { return m_layoutPasses; }
  int StatusBarLayoutPasses() const { return m_statusBarLayoutPasses; }
  int CommandUIUpdates() const { return m_commandUIUpdates; }

 private:
  std::map<int, CRibbonBaseElement*> m_quickAccessElements;
  void Log(std::wstring call);
  Page* FindPage(RibbonPageHandle page);
  const Page* FindPage(RibbonPageHandle page) const;
  Panel* FindPanel(RibbonPanelHandle panel);
  Element* FindElement(const CRibbonBaseElement& element);
  template <class Change>
  void ChangeElement(const CRibbonBaseElement& element, const std::wstring& call, Change change);
  const Element* FindClickable(int commandId) const;

  bool m_created = false;
  bool m_failCreate = false;
  bool m_hasStatusBar = false;
  IRibbonBackendListener* m_listener = nullptr;
  int m_nextHandle = 0;
  std::vector<Page> m_pages;
  RibbonPageHandle m_active = 0;
  bool m_minimized = false;
  std::vector<Element> m_statusLeft, m_statusRight;
  std::vector<int> m_quickAccess;
  std::set<int> m_quickAccessDisabled;
  std::wstring m_applicationButton;
  std::vector<RibbonMenuEntry> m_menu;
  bool m_layoutPending = false;
  int m_layoutRequests = 0;
  int m_layoutPasses = 0;
  int m_statusBarLayoutPasses = 0;
  int m_commandUIUpdates = 0;
  std::vector<std::wstring> m_calls;
};

}  // namespace libribbon
