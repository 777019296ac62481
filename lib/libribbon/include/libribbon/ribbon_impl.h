/*
 * Binds the parts of a ribbon to one toolkit backend: tabs, status bar, application button and
 * menu, and quick-access panel each get a pointer back to the ribbon, through which they can reach
 * the backend and the shared control registry. That registry finds controls by string id for
 * lookup, for invoking commands and for the enabled state of quick-access copies. Create has to
 * succeed before items go into the application menu, and an identifier manager has to be set
 * before copies can follow their sources. Load and save notifications reach the quick-access store
 * only while persistence is on.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "libribbon/ribbon.h"
#include "libribbon/ribbon_bar_ex.h"
#include "libribbon/ribbon_quick_access.h"
#include "libribbon/ribbon_tabs.h"

namespace libribbon {

// The ribbon over a toolkit backend. TManager is the one identifier manager type it accepts.
template <class TManager>
class CRibbonImpl : public IRibbonEx, public ISaveLoadStateListener {
 public:
  // The backend is the toolkit's bar and must outlive the ribbon. The image ids name the
  // application and quick-access images; the main frame passes 0, 0 and no status bar.
  CRibbonImpl(IRibbonBackend& backend, unsigned smallImagesId, unsigned largeImagesId, bool statusBarEnabled)
      : m_statusBarEnabled(statusBarEnabled),
        m_bar(backend),
        m_tabs(this),
        m_statusBar(this),
        m_smallImagesId(smallImagesId),
        m_largeImagesId(largeImagesId),
        m_applicationButton(std::make_unique<CRibbonApplicationButton>(this)),
        m_applicationMenu(std::make_unique<CRibbonApplicationMenu>(std::wstring(), smallImagesId, largeImagesId)),
        m_quickAccessStore(this)
  {
  }
  // Not copyable: the parts hold a pointer to this ribbon, so those of a copy would still refer to
  // the original.
  CRibbonImpl(const CRibbonImpl&) = delete;
  CRibbonImpl& operator=(const CRibbonImpl&) = delete;

  bool Create(ui::HWND parent) override
  {
    if (!m_bar.Create(parent, m_statusBarEnabled))
      return false;
    // Runs only after the bar was created. Until then the menu has no category, and adding an item
    // to it throws std::logic_error.
    m_applicationMenu->CreateMainCategory(this);
    return true;
  }
  IRibbonTabs* GetTabs() override { return &m_tabs; }
  IRibbonStatusBar* GetStatusBar() override { return &m_statusBar; }
  IRibbonControl* GetControl(const std::wstring& id) override { return m_controls.GetControl(id); }
  std::vector<IRibbonControl*>& GetControls(const std::wstring& id, std::vector<IRibbonControl*>& controls) override
  {
    m_controls.GetControls(id, controls);
    return controls;
  }

  IRibbonApplicationMenu* GetApplicationMenu() override { return m_applicationMenu.get(); }
  IRibbonApplicationButton* GetApplicationButton() override { return m_applicationButton.get(); }
  IRibbonQuickAccessPanel* GetQuickAccessPanel() override
  {
    // Made on the first request and kept, so later calls return the same panel with its buttons.
    if (!m_quickAccessPanel)
      m_quickAccessPanel = std::make_unique<CRibbonQuickAccessPanel>(this);
    return m_quickAccessPanel.get();
  }
  IRibbonApplicationMenuEx* GetApplicationMenuEx() override { return m_applicationMenu.get(); }
  IRibbonApplicationButtonEx* GetApplicationButtonEx() override { return m_applicationButton.get(); }
  void EnableQuickAccessPersistence(bool enable) override { m_quickAccessPersistence = enable; }
  bool IsQuickAccessStateLoaded() override { return m_quickAccessStateLoaded; }

  void OnLoadState(const std::wstring& profileKey) override
  {
    // With persistence off the flag keeps its earlier value, so persistence must be enabled before
    // the bar loads its state. A later load overwrites the result of an earlier one.
    if (m_quickAccessPersistence)
      m_quickAccessStateLoaded = m_quickAccessStore.Load(profileKey);
  }
  void OnSaveState(const std::wstring& profileKey) override
  {
    if (m_quickAccessPersistence)
      m_quickAccessStore.Save(profileKey);
  }

  // One backend serves both bars; null tells callers that this ribbon has no status bar.
  IRibbonBackend* GetMFCStatusBar() override { return m_statusBarEnabled ? &m_bar : nullptr; }
  IRibbonBackend* GetMFCRibbonBar() override { return &m_bar; }
  IRibbonBackend* GetMFCRibbonBarEx() override { return &m_bar; }
  void UpdateCommandUI() override { m_bar.UpdateCommandUI(); }
  void SyncQuickAccessCopies() override
  {
    // The source of a copy is the first control registered under its command's name.
    if (m_manager == nullptr)
      return;
    for (const int commandId : m_bar.GetQuickAccessCommands()) {
      const std::wstring name = m_manager->GetControlName(commandId);
      std::vector<IRibbonControl*> sources;
      if (!name.empty())
        m_controls.GetControls(name, sources);
      // With two controls under one name, the first disabled and the second enabled, the copy is
      // disabled. A command without a name or a registered control keeps its current state.
      if (!sources.empty())
        m_bar.SetQuickAccessCommandEnabled(commandId, sources.front()->IsEnabled());
    }
  }
  void ForceRecalcLayout() override { m_bar.RecalcLayout(); }
  IControlsCollection* GetControlsCollection() override { return &m_controls; }
  IControlsIdentifierManager* GetIdentifierManager() override { return m_manager; }

  void SetIdentifierManager(IControlsIdentifierManager* manager) override
  {
    // The cast also fails for null, so a manager can be replaced but not cleared. On a throw the
    // previous one stays in use.
    if (dynamic_cast<TManager*>(manager) == nullptr)
      throw std::logic_error("IdentifierManager is not implemented IControlsIdentifierManager");
    m_manager = manager;
  }

  bool InvokeCommand(const std::wstring& id) override
  {
    // False covers every exception, whether from the lookup or from the command's own handler; the
    // caller cannot tell them apart.
    try {
      m_controls.GetDispatcher(id)->FireCommandEvent();
      return true;
    } catch (...) {
      return false;
    }
  }

  void ShowTab(IRibbonTab* tab, bool show) override
  {
    // A tab of another ribbon is ignored.
    auto* own = dynamic_cast<IRibbonTabEx*>(tab);
    // A null tab ends here too, because the cast of null gives null.
    if (own == nullptr || !m_tabs.Contains(tab))
      return;
    ShowPageKeepingActive(m_bar, own->GetCategory(), show);
  }

  bool ActivateTab(IRibbonTab* tab, bool forceRestore) override
  {
    // A tab of another ribbon is ignored.
    auto* own = dynamic_cast<IRibbonTabEx*>(tab);
    if (own == nullptr || !m_tabs.Contains(tab))
      return false;
    return m_bar.SetActivePage(own->GetCategory(), forceRestore);
  }

  void ToggleMinimized() override { m_bar.ToggleMinimized(); }
  bool IsMinimized() override { return m_bar.IsMinimized(); }

  unsigned GetSmallImagesId() const { return m_smallImagesId; }
  unsigned GetLargeImagesId() const { return m_largeImagesId; }

 private:
  // Declared first so that it goes last: every control unregisters from it as it goes.
  CControlsCollectionImpl<IControlsCollection, IRibbonEventDispatcher, IRibbonControl> m_controls;
  // This flag and the backend come before the parts constructed with this ribbon, so that a call
  // back to the bar getters during their construction finds both set.
  bool m_statusBarEnabled;
  IRibbonBackend& m_bar;
  CRibbonTabs m_tabs;
  CRibbonStatusBar m_statusBar;
  // Not owned; it must stay alive while the ribbon uses it.
  IControlsIdentifierManager* m_manager = nullptr;
  unsigned m_smallImagesId;
  unsigned m_largeImagesId;
  // After the tabs, so that they go before them.
  std::unique_ptr<CRibbonApplicationButton> m_applicationButton;
  std::unique_ptr<CRibbonApplicationMenu> m_applicationMenu;
  std::unique_ptr<CRibbonQuickAccessPanel> m_quickAccessPanel;
  bool m_quickAccessPersistence = false;
  CQuickAccessStateStore m_quickAccessStore;
  bool m_quickAccessStateLoaded = false;
};

using CControlsIdentifierManager = CControlsIdentifierManagerImpl<IControlsIdentifierManager>;

// Fixes the accepted manager type: SetIdentifierManager throws for any manager that is not a
// CControlsIdentifierManager or derived from it.
class CRibbon : public CRibbonImpl<CControlsIdentifierManager> {
 public:
  using CRibbonImpl::CRibbonImpl;
};

}  // namespace libribbon
