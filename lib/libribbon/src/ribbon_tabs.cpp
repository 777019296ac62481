/*
 * Mirrors tabs, panels and their elements, and those of the status bar, into the backend. Creating
 * a tab or panel object adds its page or panel to the backend at once, and the returned handle is
 * used in later calls. Names may carry a key tip, which is split off before the backend sees them.
 * Panels and the status bar hold the elements added to them, but differ on removal: a panel gives
 * the element back.
 */
#include "libribbon/ribbon_tabs.h"

#include <algorithm>
#include <tuple>

#include "libribbon/control_impl.h"

namespace libribbon {

namespace {

// Positions outside the current range append, so a caller never reaches past the end.
int InsertPosition(int position, int count) { return position < 0 || position > count ? -1 : position; }

// Home, a line feed and H give the name Home and the key tip H. Only the first line feed splits.
// Without one the key tip is empty, so renaming that way also clears an earlier tip.
std::pair<std::wstring, std::wstring> SplitKeyTip(const std::wstring& text)
{
  const auto lineFeed = text.find(L'\n');
  if (lineFeed == std::wstring::npos)
    return {text, {}};
  return {text.substr(0, lineFeed), text.substr(lineFeed + 1)};
}

}  // namespace

CRibbonTabPanel::CRibbonTabPanel(IRibbonEx* ribbon, CRibbonTab* tab, const std::wstring& name, int position)
    : m_ribbon(ribbon), m_tab(tab), m_controls(ribbon, this)
{
  std::tie(m_name, m_keyTip) = SplitKeyTip(name);
  // Counted before the new panel joins the collection. With two panels, positions 0 to 2 are
  // passed on and 3 becomes -1, which appends.
  const int count = tab->GetPanels()->GetCount();
  m_panel = Bar().AddPanel(tab->GetCategory(), m_name, InsertPosition(position, count));
  // AddPanel has no parameter for the key tip, so a second call delivers it.
  if (!m_keyTip.empty())
    Bar().SetPanelName(m_panel, m_name, m_keyTip);
}

void CRibbonTabPanel::SetName(const std::wstring& name)
{
  std::tie(m_name, m_keyTip) = SplitKeyTip(name);
  Bar().SetPanelName(m_panel, m_name, m_keyTip);
}

// The backend takes both column settings in one call, so each setter stores its own and sends the
// other along unchanged.
void CRibbonTabPanel::SetJustifyColumns(bool justify)
{
  m_justifyColumns = justify;
  Bar().SetPanelColumns(m_panel, m_justifyColumns, m_centerColumnVert);
}

void CRibbonTabPanel::SetCenterColumnVert(bool center)
{
  m_centerColumnVert = center;
  Bar().SetPanelColumns(m_panel, m_justifyColumns, m_centerColumnVert);
}

bool CRibbonTabPanel::AddElement(CRibbonBaseElement* element)
{
  if (element == nullptr)
    return false;
  // From here on the panel owns the element. The backend position below is that of the last entry:
  // a third element goes in at 2.
  m_elements.emplace_back(element);
  Bar().InsertElement(m_panel, static_cast<int>(m_elements.size()) - 1, *element);
  // A button put back on a panel shows what it held before it was taken off: its images and
  // whether a click on it runs its command or only opens its menu.
  if (const auto* button = dynamic_cast<const CRibbonButtonElement*>(element)) {
    if (button->GetImage(false) != nullptr || button->GetImage(true) != nullptr)
      ShowElementImages(Bar(), *button);
    if (!button->IsDefaultCommand())
      Bar().SetElementDefaultCommand(*button, false);
  }
  return true;
}

bool CRibbonTabPanel::RemoveElement(CRibbonBaseElement* element)
{
  const auto it = std::find_if(m_elements.begin(), m_elements.end(),
                               [element](const auto& held) { return held.get() == element; });
  if (it == m_elements.end())
    return false;
  Bar().RemoveElement(m_panel, *element);
  // Gives ownership back to the caller, who may add the element again later. Erasing without this
  // would delete it.
  it->release();
  m_elements.erase(it);
  return true;
}

IRibbonTabPanel* CRibbonTabPanels::AddPanel(const std::wstring& name, const std::wstring&, int position)
{
  // The position only affects the backend. The collection grows at its end, so GetPanel counts
  // panels in the order they were added, not as displayed.
  m_panels.push_back(new CRibbonTabPanel(m_ribbon, m_tab, name, position));
  return &m_panels.back();
}

IRibbonTabPanel* CRibbonTabPanels::GetPanel(unsigned index)
{
  return index < m_panels.size() ? &m_panels[index] : nullptr;
}

CRibbonTab::CRibbonTab(IRibbonEx* ribbon, const std::wstring& name, int position)
    : m_panels(ribbon, this), m_ribbon(ribbon)
{
  std::tie(m_name, m_keyTip) = SplitKeyTip(name);
  IRibbonBackend& bar = *ribbon->GetMFCRibbonBar();
  // The page count is read before this page exists, so a position equal to it is still in range.
  m_page = bar.AddPage(m_name, InsertPosition(position, bar.GetPageCount()));
  if (!m_keyTip.empty())
    bar.SetPageName(m_page, m_name, m_keyTip);
}

void CRibbonTab::SetName(const std::wstring& name)
{
  std::tie(m_name, m_keyTip) = SplitKeyTip(name);
  m_ribbon->GetMFCRibbonBar()->SetPageName(m_page, m_name, m_keyTip);
}

IRibbonTab* CRibbonTabs::AddTab(const std::wstring& name, const std::wstring&, int position, bool activate)
{
  IRibbonBackend& bar = *m_ribbon->GetMFCRibbonBar();
  auto* tab = new CRibbonTab(m_ribbon, name, position);
  m_tabs.push_back(tab);
  // The constructor has already added the page, so a count of 1 means that this is the first tab,
  // which becomes active even without being asked for.
  if (bar.GetPageCount() == 1 || activate)
    bar.SetActivePage(tab->GetCategory(), true);
  // Tabs come in bursts while the frame is built; the bar lays itself out once afterwards.
  bar.RequestLayout();
  return tab;
}

IRibbonTab* CRibbonTabs::GetTab(unsigned index) { return index < m_tabs.size() ? &m_tabs[index] : nullptr; }

void CRibbonTabs::ActivateTab(unsigned index)
{
  // An index out of range is ignored.
  if (IRibbonTab* tab = GetTab(index))
    m_ribbon->ActivateTab(tab, true);
}

// Compares addresses only, so a pointer to a foreign tab can be tested without being followed.
bool CRibbonTabs::Contains(const IRibbonTab* tab) const
{
  return std::any_of(m_tabs.begin(), m_tabs.end(), [tab](const CRibbonTab& own) { return &own == tab; });
}

// The two control lists call GetRibbon on this object while it is still being built, so whatever
// that reads must be initialized before them. Members are initialized in the order of their
// declaration, not of this list.
CRibbonStatusBar::CRibbonStatusBar(IRibbonEx* ribbon)
    : m_ribbon(ribbon),
      m_statusBar(ribbon->GetMFCStatusBar()),
      m_mainControls(this, false),
      m_extendedControls(this, true)
{
}

// On false the status bar has not taken the element, and it stays with the caller.
bool CRibbonStatusBar::AddElement(CRibbonBaseElement* element, const std::wstring& label, bool extended)
{
  if (m_statusBar == nullptr || element == nullptr)
    return false;
  m_elements.emplace_back(element);
  m_statusBar->AddStatusElement(*element, label, extended);
  m_statusBar->RecalcStatusBarLayout();
  return true;
}

bool CRibbonStatusBar::RemoveElement(CRibbonBaseElement* element)
{
  if (m_statusBar == nullptr)
    return false;
  // Looked up by the element itself: elements without a command number (labels) share 0.
  const auto it = std::find_if(m_elements.begin(), m_elements.end(),
                               [element](const auto& held) { return held.get() == element; });
  if (it == m_elements.end())
    return false;
  // The backend lets go of the element before the entry is erased. There is no release as in
  // CRibbonTabPanel, so callers must not count on using the element afterwards.
  m_statusBar->RemoveStatusElement(*element);
  m_elements.erase(it);
  return true;
}

}  // namespace libribbon
