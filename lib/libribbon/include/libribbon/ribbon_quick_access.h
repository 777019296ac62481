#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/ptr_container/ptr_vector.hpp>

#include "libribbon/ribbon_buttons.h"

namespace libribbon {

// Elements that are on no page: the quick-access-only category's one panel, and the
// application menu's main panel. They own what they hold.
class CRibbonElementStore {
 public:
  void Add(CRibbonBaseElement* element) { m_elements.emplace_back(element); }
  int GetCount() const { return static_cast<int>(m_elements.size()); }
  const CRibbonBaseElement* GetAt(int index) const { return m_elements.at(static_cast<std::size_t>(index)).get(); }

 private:
  std::vector<std::unique_ptr<CRibbonBaseElement>> m_elements;
};

class IRibbonQuickAccessPanel {
 public:
  virtual ~IRibbonQuickAccessPanel() = default;
  virtual IRibbonUndoRedoButton* AddRedoButton(const std::wstring& id, const std::wstring& text) = 0;
  virtual IRibbonUndoRedoButton* AddUndoButton(const std::wstring& id, const std::wstring& text) = 0;
  virtual IRibbonButton* AddButton(const std::wstring& id) = 0;
};

class IRibbonQuickAccessPanelEx : public IRibbonQuickAccessPanel {};

// Buttons of the quick-access strip. Their elements live in a category of their own, named
// "Quick access", that no page shows; the strip shows their command numbers.
class CRibbonQuickAccessPanel : public IRibbonQuickAccessPanelEx {
 public:
  explicit CRibbonQuickAccessPanel(IRibbonEx* ribbon) : m_ribbon(ribbon) {}

  IRibbonUndoRedoButton* AddRedoButton(const std::wstring& id, const std::wstring& text) override;
  IRibbonUndoRedoButton* AddUndoButton(const std::wstring& id, const std::wstring& text) override;
  IRibbonButton* AddButton(const std::wstring& id) override;

  const std::wstring& GetCategoryName() const { return m_categoryName; }
  const CRibbonElementStore& GetPanel() const { return m_panel; }

 private:
  IRibbonUndoRedoButton* AddUndoRedo(const std::wstring& id, const std::wstring& text, int kind);

  IRibbonEx* m_ribbon;
  // Elements after their controls, so that they go first: a control never reads its element
  // as it goes.
  CRibbonElementStore m_panel;
  boost::ptr_vector<CRibbonUndoRedoButton> m_undoRedoButtons;
  boost::ptr_vector<CRibbonButton> m_buttons;
  std::wstring m_categoryName = L"Quick access";
};

// The menu's elements in order, with the bottom row marked, and the recent-files list.
class CRibbonMainPanel : public CRibbonElementStore {
 public:
  struct RecentFiles {
    std::wstring label;
    int width = 0;
  };
  void AddBottom(CRibbonBaseElement* element)
  {
    Add(element);
    m_bottom.push_back(element);
  }
  bool IsBottom(const CRibbonBaseElement* element) const;
  void SetRecentFiles(const std::wstring& label, int width) { m_recentFiles = RecentFiles{label, width}; }
  const RecentFiles& GetRecentFiles() const { return m_recentFiles; }

 private:
  std::vector<const CRibbonBaseElement*> m_bottom;
  RecentFiles m_recentFiles;
};

class IRibbonApplicationMenu {
 public:
  virtual ~IRibbonApplicationMenu() = default;
  virtual int GetCount() = 0;
  // Throws boost::bad_index "'at()' out of bounds" for an index not below the count.
  virtual IRibbonControl* GetItem(unsigned index) = 0;
  virtual IRibbonButton* AddButton(const std::wstring& id) = 0;
  virtual IRibbonSeparator* AddSeparator() = 0;
  // Kept in its place in the interface; no item kind stands behind it: throws
  // std::logic_error "not implemented".
  virtual void Reserved() = 0;
  virtual void AddRecentFilesList(const std::wstring& label, int width) = 0;
  virtual IRibbonMainPanelButton* AddToBottom(const std::wstring& id) = 0;
};

class IRibbonApplicationMenuEx : public IRibbonApplicationMenu {
 public:
  virtual CRibbonMainPanel* GetMainPanel() = 0;
  virtual void CreateMainCategory(IRibbonEx* ribbon) = 0;
  virtual void AddElement(CRibbonBaseElement* element) = 0;
  virtual IRibbonEx* GetRibbon() = 0;
};

// The menu of the application button. Items live as long as the ribbon. Nothing can be added
// before the ribbon made the menu's category (std::logic_error "no application category").
class CRibbonApplicationMenu : public IRibbonApplicationMenuEx {
 public:
  CRibbonApplicationMenu(const std::wstring& name, unsigned smallImagesId, unsigned largeImagesId)
      : m_name(name), m_smallImagesId(smallImagesId), m_largeImagesId(largeImagesId)
  {
  }

  int GetCount() override { return static_cast<int>(m_items.size()); }
  IRibbonControl* GetItem(unsigned index) override { return &m_items.at(index); }
  IRibbonButton* AddButton(const std::wstring& id) override;
  IRibbonSeparator* AddSeparator() override;
  void Reserved() override { ThrowNotImplemented(); }
  void AddRecentFilesList(const std::wstring& label, int width) override;
  IRibbonMainPanelButton* AddToBottom(const std::wstring& id) override;
  CRibbonMainPanel* GetMainPanel() override { return m_mainPanel.get(); }
  void CreateMainCategory(IRibbonEx* ribbon) override;
  void AddElement(CRibbonBaseElement* element) override;
  IRibbonEx* GetRibbon() override { return m_ribbon; }

  // Shows the menu's items as they are now: after an add and after a caption changed.
  void ShowMenu();

 private:
  template <class TControl>
  TControl* AddItem(TControl* control, bool bottom);
  CRibbonMainPanel& RequireMainPanel();

  std::wstring m_name;
  unsigned m_smallImagesId;
  unsigned m_largeImagesId;
  IRibbonEx* m_ribbon = nullptr;
  std::unique_ptr<CRibbonMainPanel> m_mainPanel;
  boost::ptr_vector<IRibbonControl> m_items;
};

class IRibbonApplicationButton : public IRibbonControl {};

class IRibbonApplicationButtonEx : public IRibbonApplicationButton {
 public:
  // Loaded (PNG or JPEG), scaled to 26 x 26 and prepared; false, and the previous image stays,
  // when the file cannot be read. Throws kmtutils::error for a path that cannot be made
  // absolute.
  virtual bool SetImage(const std::wstring& path) = 0;
  // A copy scaled to 26 x 26 and prepared; false for an empty bitmap.
  virtual bool SetImage(const CRibbonBitmap& bitmap) = 0;
  virtual std::wstring GetKeys() = 0;
  virtual void SetKeys(const std::wstring& keys) = 0;
  virtual CRibbonBaseElement* GetElement() = 0;
  virtual CMFCRibbonApplicationButtonEx* GetApplicationButton() = 0;
};

// The round button over the application menu. It is no command: it is never enabled, never
// placed on a panel or status bar, and its command event throws "not implemented".
class CRibbonApplicationButton : public IRibbonControlImpl<IRibbonApplicationButtonEx> {
 public:
  static constexpr const wchar_t* kId = L"_ribbonApplicationButton_";
  static constexpr int kImageSize = 26;

  explicit CRibbonApplicationButton(IRibbonEx* ribbon) : IRibbonControlImpl(ribbon, kId, Unregistered{}) {}

  void FireCommandEvent() override { ThrowNotImplemented(); }
  bool IsEnabled() override { return false; }
  void Enable(bool) override {}
  bool AttachToPanel(IRibbonTabPanelEx*) override { return false; }
  bool RemoveFromStatusBar(IRibbonStatusBarEx*) override { return true; }
  bool DetachFromPanel(IRibbonTabPanelEx*) override { return true; }
  bool AttachToStatusBar(IRibbonStatusBarEx*, bool) override { return false; }
  void SetCustomizable(bool) override {}
  void SetToolTip(const std::wstring& text) override;
  // The layout is a plain value of this object, not of the tooltip settings.
  void SetToolTipPictureLayout(int layout) override { m_pictureLayout = layout; }
  bool IsToolTipPictureAbove() override { return m_pictureLayout != 0; }

  bool SetImage(const std::wstring& path) override;
  bool SetImage(const CRibbonBitmap& bitmap) override;
  std::wstring GetKeys() override { return m_element.GetKeys(); }
  void SetKeys(const std::wstring& keys) override { m_element.SetKeys(keys); }
  CRibbonBaseElement* GetElement() override { return &m_element; }
  CMFCRibbonApplicationButtonEx* GetApplicationButton() override { return &m_element; }

 protected:
  bool AttachToPanelHook(IRibbonTabPanelEx*) override { return false; }
  bool DetachedHook() override { return true; }
  bool AttachToStatusBarHook(IRibbonStatusBarEx*, bool) override { return false; }
  CRibbonBaseElement* QueryElement() override { return &m_element; }
  void SetDisabledHook(bool) override {}
  bool IsDisabledHook() override { return true; }

 private:
  CMFCRibbonApplicationButtonEx m_element;
  int m_pictureLayout = 0;
};

// What the ribbon bar calls after it loaded or saved its own state.
class ISaveLoadStateListener {
 public:
  virtual ~ISaveLoadStateListener() = default;
  virtual void OnLoadState(const std::wstring& profileKey) = 0;
  virtual void OnSaveState(const std::wstring& profileKey) = 0;
};

// Keeps the quick-access strip in the per-user hive as the string ids of its commands
// ("QuickAccessIdentifiers" under the profile key), so that a later run, whose command
// numbers may differ, gets the same controls back.
class CQuickAccessStateStore {
 public:
  explicit CQuickAccessStateStore(IRibbonEx* ribbon) : m_ribbon(ribbon) {}
  // Nothing is written when the key cannot be opened or no identifier manager names the ids.
  void Save(const std::wstring& profileKey);
  // False, with the strip unchanged, when the key or the value is missing.
  bool Load(const std::wstring& profileKey);

 private:
  IRibbonEx* m_ribbon;
};

}  // namespace libribbon
