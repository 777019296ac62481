#pragma once

#include <memory>
#include <string>
#include <vector>

#include <ui/timers.h>

#include "libribbon/ribbon_backend.h"
#include "libribbon/ribbon_quick_access.h"

namespace libribbon {

// Shows or hides a page, then keeps a visible page active: the active one if still visible,
// else the first visible one in bar order; with none visible the active page stays. Then one
// full layout pass.
void ShowPageKeepingActive(IRibbonBackend& bar, RibbonPageHandle page, bool show);

// The ribbon bar as the ribbon sees it: the toolkit's bar behind it, with a deferred layout
// that a burst of requests runs once, the listener that keeps the quick-access strip with the
// bar's state, and the copies of the strip following their sources.
//
// What the toolkit does itself and needs no code here: the popup menus' show delay while the
// state loads (the toolkit has no desktop delay to override), the mouse wheel over the tabs
// (the toolkit's bar never hands it to its parent), the quick-access customisation message
// (the strip customises itself from its drop-down and the controls' context menu), the
// "LtGray" menu-image colour, the combo drop button and the fading panel backgrounds (the
// toolkit's art provider draws them), and the status-bar slider's capture (the toolkit's
// slider keeps the mouse while it is dragged).
class CMFCRibbonBarEx : public IRibbonBackend {
 public:
  // The bar must outlive this object. Without timers the installed ones are used; with none
  // installed, a layout request runs its pass at once.
  explicit CMFCRibbonBarEx(IRibbonBackend& bar, ui::ITimers* timers = nullptr);
  ~CMFCRibbonBarEx() override;
  CMFCRibbonBarEx(const CMFCRibbonBarEx&) = delete;
  CMFCRibbonBarEx& operator=(const CMFCRibbonBarEx&) = delete;

  // One posted layout pass for any number of requests made before it runs.
  virtual void PostForceRecalcLayout();
  virtual void UpdateCommandUI() override;
  virtual bool IsMinimized() const override;
  // The posted pass: clears the pending mark, then lays the bar and its frame out.
  virtual long OnPostRecalcLayout();

  void SetSaveLoadStateListener(ISaveLoadStateListener* listener) { m_listener = listener; }
  bool IsStateLoaded() const { return m_stateLoaded; }
  bool IsLayoutPending() const { return m_layoutPending; }
  // Every copy on the quick-access strip whose source is placed on a page takes its source's
  // enabled state.
  void SyncQuickAccessCopies();
  void ShowCategory(int index, bool show);

  // The frame loads and saves the bar's state under its profile key in the per-user hive; the
  // listener follows with the same key. The bar's own state is its key: a load succeeds when
  // the key is there.
  bool LoadState(const std::wstring& profileKey);
  bool SaveState(const std::wstring& profileKey);

  // The status bar comes with the bar when asked for; the program never asks.
  bool Create(ui::HWND parent, bool withStatusBar) override;
  void SetListener(IRibbonBackendListener* listener) override { m_bar.SetListener(listener); }

  RibbonPageHandle AddPage(const std::wstring& name, int position) override { return m_bar.AddPage(name, position); }
  void SetPageName(RibbonPageHandle page, const std::wstring& name, const std::wstring& keyTip) override
  {
    m_bar.SetPageName(page, name, keyTip);
  }
  int GetPageCount() const override { return m_bar.GetPageCount(); }
  RibbonPageHandle GetPageAt(int index) const override { return m_bar.GetPageAt(index); }
  int GetPageIndex(RibbonPageHandle page) const override { return m_bar.GetPageIndex(page); }
  void ShowPage(RibbonPageHandle page, bool show) override { m_bar.ShowPage(page, show); }
  bool IsPageVisible(RibbonPageHandle page) const override { return m_bar.IsPageVisible(page); }
  bool SetActivePage(RibbonPageHandle page, bool forceRestore) override
  {
    return m_bar.SetActivePage(page, forceRestore);
  }
  RibbonPageHandle GetActivePage() const override { return m_bar.GetActivePage(); }
  void ToggleMinimized() override { m_bar.ToggleMinimized(); }

  RibbonPanelHandle AddPanel(RibbonPageHandle page, const std::wstring& name, int position) override
  {
    return m_bar.AddPanel(page, name, position);
  }
  void SetPanelName(RibbonPanelHandle panel, const std::wstring& name, const std::wstring& keyTip) override
  {
    m_bar.SetPanelName(panel, name, keyTip);
  }
  void SetPanelColumns(RibbonPanelHandle panel, bool justify, bool center) override
  {
    m_bar.SetPanelColumns(panel, justify, center);
  }
  void InsertElement(RibbonPanelHandle panel, int index, const CRibbonBaseElement& element) override;
  void RemoveElement(RibbonPanelHandle panel, const CRibbonBaseElement& element) override;

  void SetElementText(const CRibbonBaseElement& element, const std::wstring& text) override
  {
    m_bar.SetElementText(element, text);
  }
  void SetElementEnabled(const CRibbonBaseElement& element, bool enabled) override;
  void SetElementChecked(const CRibbonBaseElement& element, bool checked) override
  {
    m_bar.SetElementChecked(element, checked);
  }
  void SetElementDefaultCommand(const CRibbonBaseElement& element, bool isDefault) override
  {
    m_bar.SetElementDefaultCommand(element, isDefault);
  }
  void SetElementLargeAllowed(const CRibbonBaseElement& element, bool allowed) override
  {
    m_bar.SetElementLargeAllowed(element, allowed);
  }
  void SetElementImages(const CRibbonBaseElement& element, const RibbonImage& small, const RibbonImage& large) override
  {
    m_bar.SetElementImages(element, small, large);
  }
  void SetElementDisabledImages(const CRibbonBaseElement& element, const RibbonImage& small,
                                const RibbonImage& large) override
  {
    m_bar.SetElementDisabledImages(element, small, large);
  }
  void SetElementSubItems(const CRibbonBaseElement& element, const std::vector<RibbonSubItem>& items) override
  {
    m_bar.SetElementSubItems(element, items);
  }
  void SetElementToolTip(const CRibbonBaseElement& element, const std::wstring& title,
                         const std::wstring& description) override
  {
    m_bar.SetElementToolTip(element, title, description);
  }

  void SetElementGallery(const CRibbonBaseElement& element, const std::vector<RibbonGalleryItem>& items) override
  {
    m_bar.SetElementGallery(element, items);
  }
  void NotifyCommand(int commandId) override { m_bar.NotifyCommand(commandId); }
  void SetQuickAccessElement(int commandId, CRibbonBaseElement* element) override
  {
    m_bar.SetQuickAccessElement(commandId, element);
  }
  void ShowElementValue(const CRibbonBaseElement& element) override { m_bar.ShowElementValue(element); }

  std::vector<int> GetQuickAccessCommands() const override { return m_bar.GetQuickAccessCommands(); }
  void SetQuickAccessCommands(const std::vector<int>& commandIds) override;
  void SetQuickAccessCommandEnabled(int commandId, bool enabled) override
  {
    m_bar.SetQuickAccessCommandEnabled(commandId, enabled);
  }
  void SetApplicationButton(const std::wstring& toolTip) override { m_bar.SetApplicationButton(toolTip); }
  void SetApplicationMenu(const std::vector<RibbonMenuEntry>& entries) override { m_bar.SetApplicationMenu(entries); }

  void AddStatusElement(const CRibbonBaseElement& element, const std::wstring& label, bool extended) override
  {
    m_bar.AddStatusElement(element, label, extended);
  }
  void RemoveStatusElement(const CRibbonBaseElement& element) override { m_bar.RemoveStatusElement(element); }
  void RecalcStatusBarLayout() override { m_bar.RecalcStatusBarLayout(); }

  void RequestLayout() override { PostForceRecalcLayout(); }
  void RecalcLayout() override { m_bar.RecalcLayout(); }

 private:
  struct Placed {
    const CRibbonBaseElement* element;
    bool enabled;
  };

  IRibbonBackend& m_bar;
  ui::ITimers* m_timers;
  bool m_layoutPending = false;
  bool m_stateLoaded = false;
  ISaveLoadStateListener* m_listener = nullptr;
  // Placed elements in the order they were placed: the first of a command is its source.
  std::vector<Placed> m_placed;
  // A posted pass that arrives after the bar went does nothing.
  std::shared_ptr<CMFCRibbonBarEx*> m_alive;
};

}  // namespace libribbon
