#pragma once

#include <string>
#include <vector>

#include <ui/owner_window.h>

#include "libribbon/controls_collection.h"
#include "libribbon/controls_identifier_manager.h"
#include "libribbon/ribbon_backend.h"
#include "libribbon/ribbon_control.h"

namespace libribbon {

class IRibbonPanelControls;
class IRibbonTabs;
class IRibbonTab;
class IRibbonStatusBar;
class IRibbonEx;
class IRibbonApplicationMenu;
class IRibbonApplicationMenuEx;
class IRibbonApplicationButton;
class IRibbonApplicationButtonEx;
class IRibbonQuickAccessPanel;

// The ribbon as the main frame sees it. Pointers handed out stay owned by the ribbon.
class IRibbon {
 public:
  virtual ~IRibbon() = default;
  virtual bool Create(ui::HWND parent) = 0;
  virtual IRibbonTabs* GetTabs() = 0;
  virtual IRibbonStatusBar* GetStatusBar() = 0;
  // Throws std::runtime_error "no control with the same id" when none is registered.
  virtual IRibbonControl* GetControl(const std::wstring& id) = 0;
  virtual std::vector<IRibbonControl*>& GetControls(const std::wstring& id,
                                                    std::vector<IRibbonControl*>& controls) = 0;
  virtual IRibbonApplicationMenu* GetApplicationMenu() = 0;
  virtual IRibbonApplicationButton* GetApplicationButton() = 0;
  // Made on the first call, the same object afterwards.
  virtual IRibbonQuickAccessPanel* GetQuickAccessPanel() = 0;
};

class IRibbonEx : public IRibbon {
 public:
  // The toolkit's bar, and its status bar (null when the ribbon has none).
  virtual IRibbonBackend* GetMFCStatusBar() = 0;
  virtual IRibbonBackend* GetMFCRibbonBar() = 0;
  virtual IRibbonBackend* GetMFCRibbonBarEx() = 0;
  virtual void UpdateCommandUI() = 0;
  // The copies of elements on the quick-access strip take their elements' states again.
  virtual void SyncQuickAccessCopies() = 0;
  virtual void ForceRecalcLayout() = 0;
  virtual IControlsCollection* GetControlsCollection() = 0;
  virtual IControlsIdentifierManager* GetIdentifierManager() = 0;
  // Throws std::logic_error "IdentifierManager is not implemented IControlsIdentifierManager"
  // for a manager of another type; the previous one stays.
  virtual void SetIdentifierManager(IControlsIdentifierManager* manager) = 0;
  virtual bool InvokeCommand(const std::wstring& id) = 0;
  virtual void ShowTab(IRibbonTab* tab, bool show) = 0;
  virtual bool ActivateTab(IRibbonTab* tab, bool forceRestore) = 0;
  virtual void ToggleMinimized() = 0;
  virtual bool IsMinimized() = 0;
  virtual IRibbonApplicationMenuEx* GetApplicationMenuEx() = 0;
  virtual IRibbonApplicationButtonEx* GetApplicationButtonEx() = 0;
  // Whether the quick-access strip is stored and loaded with the bar's state; off at first.
  virtual void EnableQuickAccessPersistence(bool enable) = 0;
  // Whether the last load of the strip found a stored list.
  virtual bool IsQuickAccessStateLoaded() = 0;
};

// The identifier manager every control takes its command number from. No control can be made
// before the main frame has handed one over, so asking earlier throws std::logic_error.
IControlsIdentifierManager& RequireIdentifierManager(IRibbonEx& ribbon);

class IRibbonTabs {
 public:
  virtual ~IRibbonTabs() = default;
  // A negative position, or one beyond the last tab, appends. The reserved text is ignored.
  virtual IRibbonTab* AddTab(const std::wstring& name, const std::wstring& reserved, int position,
                             bool activate) = 0;
  virtual IRibbonTab* GetTab(unsigned index) = 0;  // null when out of range
  virtual void ActivateTab(unsigned index) = 0;
  virtual int GetCount() = 0;
};

class IRibbonTabPanels;

class IRibbonTab {
 public:
  virtual ~IRibbonTab() = default;
  virtual IRibbonTabPanels* GetPanels() = 0;
  virtual std::wstring GetName() = 0;
  virtual void SetName(const std::wstring& name) = 0;
};

class IRibbonTabEx : public IRibbonTab {
 public:
  virtual RibbonPageHandle GetCategory() = 0;
};

class IRibbonTabPanel;

class IRibbonTabPanels {
 public:
  virtual ~IRibbonTabPanels() = default;
  // A negative position, or one beyond the last panel, appends. The reserved text is ignored.
  virtual IRibbonTabPanel* AddPanel(const std::wstring& name, const std::wstring& reserved, int position) = 0;
  virtual IRibbonTabPanel* GetPanel(unsigned index) = 0;  // null when out of range
  virtual int GetCount() = 0;
};

class IRibbonTabPanel {
 public:
  virtual ~IRibbonTabPanel() = default;
  virtual IRibbonPanelControls* GetControls() = 0;
  virtual std::wstring GetName() = 0;
  // The text up to the first line feed is the name; the rest is the key tip of the panel's
  // collapsed button.
  virtual void SetName(const std::wstring& name) = 0;
  virtual void SetJustifyColumns(bool justify) = 0;
  virtual void SetCenterColumnVert(bool center) = 0;
};

class IRibbonTabPanelEx : public IRibbonTabPanel {
 public:
  // The panel takes the element and owns it from then on.
  virtual bool AddElement(CRibbonBaseElement* element) = 0;
  // The element leaves the panel undeleted and belongs to the caller again; false when the
  // panel does not hold it.
  virtual bool RemoveElement(CRibbonBaseElement* element) = 0;
  virtual IRibbonEx* GetRibbon() = 0;
};

class IRibbonStatusBar {
 public:
  virtual ~IRibbonStatusBar() = default;
  virtual IRibbonPanelControls* GetMainControls() = 0;
  virtual IRibbonPanelControls* GetExtendedControls() = 0;
};

class IRibbonStatusBarEx : public IRibbonStatusBar {
 public:
  // Both answer false when the ribbon has no status bar. A removed element is deleted, as the
  // status bar owned it.
  virtual bool AddElement(CRibbonBaseElement* element, const std::wstring& label, bool extended) = 0;
  virtual bool RemoveElement(CRibbonBaseElement* element) = 0;
  virtual IRibbonEx* GetRibbon() = 0;
};

}  // namespace libribbon
