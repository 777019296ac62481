#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/ptr_container/ptr_vector.hpp>

#include "libribbon/ribbon.h"
#include "libribbon/ribbon_panel_controls.h"

namespace libribbon {

class CRibbonTab;

// One panel of a tab. The elements its controls hand over are owned here and go when the tab
// panel goes, after its controls.
class CRibbonTabPanel : public IRibbonTabPanelEx {
 public:
  // A negative position, or one beyond the tab's panels, appends.
  CRibbonTabPanel(IRibbonEx* ribbon, CRibbonTab* tab, const std::wstring& name, int position);
  CRibbonTabPanel(const CRibbonTabPanel&) = delete;
  CRibbonTabPanel& operator=(const CRibbonTabPanel&) = delete;

  IRibbonPanelControls* GetControls() override { return &m_controls; }
  std::wstring GetName() override { return m_name; }
  void SetName(const std::wstring& name) override;
  void SetJustifyColumns(bool justify) override;
  void SetCenterColumnVert(bool center) override;
  bool AddElement(CRibbonBaseElement* element) override;
  bool RemoveElement(CRibbonBaseElement* element) override;
  IRibbonEx* GetRibbon() override { return m_ribbon; }

  RibbonPanelHandle GetPanel() const { return m_panel; }
  const std::wstring& GetKeyTip() const { return m_keyTip; }

 private:
  IRibbonBackend& Bar() { return *m_ribbon->GetMFCRibbonBar(); }

  IRibbonEx* m_ribbon;
  CRibbonTab* m_tab;
  RibbonPanelHandle m_panel = 0;
  std::wstring m_name;
  std::wstring m_keyTip;
  bool m_justifyColumns = false;
  bool m_centerColumnVert = false;
  std::vector<std::unique_ptr<CRibbonBaseElement>> m_elements;
  CRibbonPanelControls m_controls;
};

class CRibbonTabPanels : public IRibbonTabPanels {
 public:
  CRibbonTabPanels(IRibbonEx* ribbon, CRibbonTab* tab) : m_ribbon(ribbon), m_tab(tab) {}

  IRibbonTabPanel* AddPanel(const std::wstring& name, const std::wstring& reserved, int position) override;
  IRibbonTabPanel* GetPanel(unsigned index) override;
  int GetCount() override { return static_cast<int>(m_panels.size()); }

 private:
  IRibbonEx* m_ribbon;
  CRibbonTab* m_tab;
  boost::ptr_vector<CRibbonTabPanel> m_panels;
};

class CRibbonTab : public IRibbonTabEx {
 public:
  // A negative position, or one beyond the bar's pages, appends.
  CRibbonTab(IRibbonEx* ribbon, const std::wstring& name, int position);
  CRibbonTab(const CRibbonTab&) = delete;
  CRibbonTab& operator=(const CRibbonTab&) = delete;

  IRibbonTabPanels* GetPanels() override { return &m_panels; }
  std::wstring GetName() override { return m_name; }
  // The text up to the first line feed is the name; the rest is the tab's key tip.
  void SetName(const std::wstring& name) override;
  const std::wstring& GetKeyTip() const { return m_keyTip; }
  RibbonPageHandle GetCategory() override { return m_page; }

 private:
  CRibbonTabPanels m_panels;
  RibbonPageHandle m_page = 0;
  IRibbonEx* m_ribbon;
  std::wstring m_name;
  std::wstring m_keyTip;
};

class CRibbonTabs : public IRibbonTabs {
 public:
  explicit CRibbonTabs(IRibbonEx* ribbon) : m_ribbon(ribbon) {}

  IRibbonTab* AddTab(const std::wstring& name, const std::wstring& reserved, int position, bool activate) override;
  IRibbonTab* GetTab(unsigned index) override;
  void ActivateTab(unsigned index) override;
  int GetCount() override { return static_cast<int>(m_tabs.size()); }

  // Whether the tab is one of these (a tab of another ribbon is not).
  bool Contains(const IRibbonTab* tab) const;

 private:
  IRibbonEx* m_ribbon;
  boost::ptr_vector<CRibbonTab> m_tabs;
};

// The status bar object; it exists also when the ribbon has no status bar, and then takes
// nothing.
class CRibbonStatusBar : public IRibbonStatusBarEx {
 public:
  explicit CRibbonStatusBar(IRibbonEx* ribbon);
  CRibbonStatusBar(const CRibbonStatusBar&) = delete;
  CRibbonStatusBar& operator=(const CRibbonStatusBar&) = delete;

  IRibbonPanelControls* GetMainControls() override { return &m_mainControls; }
  IRibbonPanelControls* GetExtendedControls() override { return &m_extendedControls; }
  bool AddElement(CRibbonBaseElement* element, const std::wstring& label, bool extended) override;
  bool RemoveElement(CRibbonBaseElement* element) override;
  IRibbonEx* GetRibbon() override { return m_ribbon; }

 private:
  IRibbonEx* m_ribbon;
  IRibbonBackend* m_statusBar;
  std::vector<std::unique_ptr<CRibbonBaseElement>> m_elements;
  CRibbonStatusBarControls m_mainControls;
  CRibbonStatusBarControls m_extendedControls;
};

}  // namespace libribbon
