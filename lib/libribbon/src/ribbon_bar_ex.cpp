/*
 * Wraps a ribbon backend, forwarding calls to it and adding what needs memory of its own: delayed
 * layout, quick access state and loading or saving. Elements are remembered in m_placed as they
 * are inserted, and SyncQuickAccessCopies uses that list to give quick access commands the enabled
 * state of their source. Layout requests are gathered into one posted pass, guarded by m_alive in
 * case the bar is gone by then.
 */
#include "libribbon/ribbon_bar_ex.h"

#include <algorithm>

#include <kmtutils/reg_key.h>

namespace libribbon {

void ShowPageKeepingActive(IRibbonBackend& bar, RibbonPageHandle page, bool show)
{
  bar.ShowPage(page, show);
  RibbonPageHandle candidate = bar.GetActivePage();
  // The active page is kept if it is still visible. Otherwise the first visible page by index
  // takes over: hiding page 0 of three while it is active selects page 1.
  if (candidate == 0 || !bar.IsPageVisible(candidate)) {
    for (int i = 0; i < bar.GetPageCount(); ++i) {
      if (bar.IsPageVisible(bar.GetPageAt(i))) {
        candidate = bar.GetPageAt(i);
        break;
      }
    }
  }
  // With no visible page left, the active page is not changed, but the layout is still redone.
  if (candidate != 0 && bar.IsPageVisible(candidate))
    bar.SetActivePage(candidate, true);
  bar.RecalcLayout();
}

CMFCRibbonBarEx::CMFCRibbonBarEx(IRibbonBackend& bar, ui::ITimers* timers)
    : m_bar(bar), m_timers(timers), m_alive(std::make_shared<CMFCRibbonBarEx*>(this))
{
}

// m_alive holds a pointer to this bar; clearing it tells a callback still waiting that the bar no
// longer exists.
CMFCRibbonBarEx::~CMFCRibbonBarEx() { *m_alive = nullptr; }

void CMFCRibbonBarEx::PostForceRecalcLayout()
{
  if (m_layoutPending)
    return;
  ui::ITimers* timers = m_timers != nullptr ? m_timers : ui::GetTimers();
  // Nothing can run the layout later, so it is done at once.
  if (timers == nullptr) {
    OnPostRecalcLayout();
    return;
  }
  // Set before posting, so further requests are absorbed until the pass runs, and a callback run
  // at once still leaves the flag cleared.
  m_layoutPending = true;
  std::weak_ptr<CMFCRibbonBarEx*> alive = m_alive;
  timers->PostToUiThread([alive] {
    if (const auto bar = alive.lock(); bar && *bar != nullptr)
      (*bar)->OnPostRecalcLayout();
  });
}

long CMFCRibbonBarEx::OnPostRecalcLayout()
{
  // Cleared before the layout, so a request made during the pass posts a new one.
  m_layoutPending = false;
  m_bar.RecalcLayout();
  return 0;
}

void CMFCRibbonBarEx::UpdateCommandUI() { m_bar.UpdateCommandUI(); }

bool CMFCRibbonBarEx::IsMinimized() const { return m_bar.IsMinimized(); }

bool CMFCRibbonBarEx::Create(ui::HWND parent, bool withStatusBar) { return m_bar.Create(parent, withStatusBar); }

void CMFCRibbonBarEx::InsertElement(RibbonPanelHandle panel, int index, const CRibbonBaseElement& element)
{
  m_bar.InsertElement(panel, index, element);
  // Only the address is kept, so the element must be removed here before it is destroyed:
  // SyncQuickAccessCopies calls GetID on it.
  m_placed.push_back(Placed{&element, !element.IsDisabled()});
}

void CMFCRibbonBarEx::RemoveElement(RibbonPanelHandle panel, const CRibbonBaseElement& element)
{
  m_bar.RemoveElement(panel, element);
  std::erase_if(m_placed, [&element](const Placed& placed) { return placed.element == &element; });
}

void CMFCRibbonBarEx::SetElementEnabled(const CRibbonBaseElement& element, bool enabled)
{
  m_bar.SetElementEnabled(element, enabled);
  // Updates the remembered state only; quick access copies follow at the next
  // SyncQuickAccessCopies.
  for (Placed& placed : m_placed)
    if (placed.element == &element)
      placed.enabled = enabled;
}

void CMFCRibbonBarEx::SetQuickAccessCommands(const std::vector<int>& commandIds)
{
  m_bar.SetQuickAccessCommands(commandIds);
  SyncQuickAccessCopies();
}

void CMFCRibbonBarEx::SyncQuickAccessCopies()
{
  for (const int commandId : m_bar.GetQuickAccessCommands()) {
    if (commandId == 0)
      continue;
    // The first placed element with the id decides. A command with no placed element keeps the
    // state it had.
    const auto source = std::find_if(m_placed.begin(), m_placed.end(), [commandId](const Placed& placed) {
      return placed.element->GetID() == commandId;
    });
    if (source != m_placed.end())
      m_bar.SetQuickAccessCommandEnabled(commandId, source->enabled);
  }
}

void CMFCRibbonBarEx::ShowCategory(int index, bool show)
{
  const RibbonPageHandle page = m_bar.GetPageAt(index);
  // Goes through this object, so the page calls pass through its own methods.
  if (page != 0)
    ShowPageKeepingActive(*this, page, show);
}

bool CMFCRibbonBarEx::LoadState(const std::wstring& profileKey)
{
  kmtutils::reg_key key;
  // The key is opened only to learn whether it exists; no value is read here. An empty name counts
  // as not loaded.
  m_stateLoaded = !profileKey.empty() && key.Open(kmtutils::HKEY_CURRENT_USER, profileKey, kmtutils::KEY_READ) == 0;
  // The listener is told even when the bar found nothing: it keeps its own flag.
  if (m_listener != nullptr)
    m_listener->OnLoadState(profileKey);
  return m_stateLoaded;
}

bool CMFCRibbonBarEx::SaveState(const std::wstring& profileKey)
{
  kmtutils::reg_key key;
  // Creates the key without writing values into it. The result speaks for the key alone, and the
  // listener is told even if creation failed.
  const bool saved =
      !profileKey.empty() && key.Create(kmtutils::HKEY_CURRENT_USER, profileKey, kmtutils::KEY_WRITE) == 0;
  if (m_listener != nullptr)
    m_listener->OnSaveState(profileKey);
  return saved;
}

}  // namespace libribbon
