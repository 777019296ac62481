#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/ribbon/bar.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

#include "libribbon/ribbon_backend.h"
#include "libribbon/wx/wx_ribbon_menu.h"

namespace libribbon {

class CWxQuickAccessStrip;
class CWxApplicationMenu;
class CWxRibbonTooltip;
class CWxColorPalette;
class CWxRibbonMenu;

// The ribbon model shown on a wxRibbonBar. Pages and panels keep the model's order: inserting
// a page or panel before the end, or changing what a panel holds, builds that part again from
// the order kept here. Buttons stand in wxRibbonButtonBars (a separator starts a new one);
// labels, edit boxes, links, combo boxes, check boxes, sliders and galleries are the toolkit's controls
// of their kind inside the panel; what the user does there goes to the element, then out as its
// command. A button's sub-items open as a CWxRibbonMenu. The status bar, when asked for, is a
// wxStatusBar with a field an element. An element of a kind it cannot show is listed in
// NotSupported(), logged and left out.
class CWxRibbonBackend : public IRibbonBackend {
 public:
  struct Shown {
    const CRibbonBaseElement* element = nullptr;
    int commandId = 0;
    std::wstring text;
    bool enabled = true;
    bool checked = false;
    bool checkable = false;
    bool defaultCommand = true;
    bool largeAllowed = true;
    RibbonImage small, large, smallDisabled, largeDisabled;
    std::vector<RibbonSubItem> subItems;
    std::wstring toolTipTitle, toolTipDescription;
    // Where the toolkit shows it.
    wxRibbonButtonBar* buttonBar = nullptr;
    int buttonId = 0;  // its number inside its bar, by position, so equal commands never clash
    wxWindow* control = nullptr;
    wxWindow* label = nullptr;  // a value control's caption before it
    wxWindow* line = nullptr;   // a separator's line
    std::vector<Shown> members;  // a buttons group's buttons, on a bar of their own
  };

  CWxRibbonBackend() = default;
  ~CWxRibbonBackend() override;
  CWxRibbonBackend(const CWxRibbonBackend&) = delete;
  CWxRibbonBackend& operator=(const CWxRibbonBackend&) = delete;

  // The views the frame places around the bar; either may be null. Set after Create.
  void SetQuickAccessStrip(CWxQuickAccessStrip* strip);
  void SetApplicationMenuView(CWxApplicationMenu* menu);
  // The string id of a command number, for the strip's copies (the identifier manager's).
  void SetCommandNamer(std::function<std::wstring(int)> namer) { m_namer = std::move(namer); }
  // The shortcut of a command, shown in tooltips and menus ("Ctrl+S").
  void SetShortcutTexts(std::map<int, std::wstring> texts);
  const std::map<int, std::wstring>& GetShortcutTexts() const { return m_shortcuts; }
  // A right-click on an element of a panel: its command number and where the pointer is.
  void SetContextMenuHandler(std::function<void(int commandId, wxWindow& at, wxPoint point)> handler)
  {
    m_contextMenu = std::move(handler);
  }

  wxRibbonBar* GetBar() const { return m_bar; }
  CWxRibbonTooltip* GetTooltip() const { return m_tooltip; }
  // The disabled picture handed to the toolkit: the one given, else the image's disabled look.
  static RibbonImage DisabledImage(const Shown& shown, bool large);
  // The shown element of the placed one, null when the bar does not show it.
  const Shown* FindShown(const CRibbonBaseElement& element) const;
  // What the bar was asked to show and could not, one line each.
  const std::vector<std::wstring>& NotSupported() const { return m_notSupported; }
  int LayoutPasses() const { return m_layoutPasses; }
  // The colour button's palette opened last; null before any.
  CWxColorPalette* GetColorPalette() const { return m_palette; }
  // The drop-down open now; null when none is.
  CWxRibbonMenu* GetOpenMenu() const;
  wxStatusBar* GetStatusBar() const { return m_statusBar; }
  // The window that shows a status-bar element: its field's control, or the status bar itself
  // for a label; null when the bar does not show it.
  wxWindow* FindStatusWindow(const CRibbonBaseElement& element) const;
  int FindStatusField(const CRibbonBaseElement& element) const;

  // What the key tips reach. A tab as the bar shows it, with its key tip and where its label
  // stands on the screen.
  struct PageTab {
    int index = 0;
    std::wstring name, keyTip;
    wxRect screen;
  };
  std::vector<PageTab> GetPageTabs() const;
  // Shows the page's panels (restoring a minimised bar).
  void ActivatePageAt(int index);
  // The shown elements of the active page a key tip can reach, in layout order, with where
  // they stand on the screen.
  struct Reachable {
    const Shown* shown = nullptr;
    wxRect screen;
  };
  std::vector<Reachable> GetReachable() const;
  // A key tip's press of the element: a button with sub-items opens them (the menu is
  // returned), any other button, a check button included, is clicked, a value control takes
  // the focus. Nothing for a disabled element or one the bar no longer shows.
  CWxRibbonMenu* Press(const CRibbonBaseElement* element);

  bool Create(ui::HWND parent, bool withStatusBar) override;
  void SetListener(IRibbonBackendListener* listener) override { m_listener = listener; }

  RibbonPageHandle AddPage(const std::wstring& name, int position) override;
  void SetPageName(RibbonPageHandle page, const std::wstring& name, const std::wstring& keyTip) override;
  int GetPageCount() const override { return static_cast<int>(m_pages.size()); }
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

  // The program has no status bar: these only record that they are not supported.
  void AddStatusElement(const CRibbonBaseElement& element, const std::wstring& label, bool extended) override;
  void RemoveStatusElement(const CRibbonBaseElement& element) override;
  void RecalcStatusBarLayout() override;

  // The gallery is built again from its element's shown items.
  void SetElementGallery(const CRibbonBaseElement& element, const std::vector<RibbonGalleryItem>& items) override;

  void RequestLayout() override;
  void RecalcLayout() override;
  void UpdateCommandUI() override;
  void SetQuickAccessElement(int commandId, CRibbonBaseElement* element) override;
  void NotifyCommand(int commandId) override;
  void ShowElementValue(const CRibbonBaseElement& element) override;

 protected:
  // Opens the sub-items' menu under the button (its rectangle on the screen); a test may
  // choose from it instead.
  virtual void PopupSubItems(const wxRect& button, CWxRibbonMenu& menu);
  // Opens a gallery's menu buttons under its extension button.
  virtual void PopupGalleryMenu(wxWindow& gallery, CWxRibbonMenu& menu);

 private:
  struct Panel {
    RibbonPanelHandle handle = 0;
    std::wstring name, keyTip;
    bool justifyColumns = false, centerColumnVert = false;
    std::vector<Shown> elements;
    wxRibbonPanel* window = nullptr;
    std::vector<wxWindow*> made;  // the bars and controls built for the elements
  };
  struct Page {
    RibbonPageHandle handle = 0;
    std::wstring name, keyTip;
    bool visible = true;
    std::vector<Panel> panels;
    wxRibbonPage* window = nullptr;
  };

  Page* FindPage(RibbonPageHandle page);
  Panel* FindPanel(RibbonPanelHandle panel, Page** page = nullptr);
  // The first shown element, or buttons-group member, that matches.
  Shown* FindIf(const std::function<bool(const Shown&)>& match, Panel** panel = nullptr);
  Shown* FindElement(const CRibbonBaseElement& element, Panel** panel = nullptr);
  Shown* FindOnBar(const wxRibbonButtonBar* bar, int buttonId);
  wxRibbonButtonBar* NewButtonBar(Panel& panel, wxSizer& sizer);
  // A group's members follow its element's buttons; true when they changed.
  bool ReadGroupAgain(Shown& group);
  const Shown* FindSource(int commandId) const;
  // The application-menu entry that sends the command; null for none.
  const RibbonMenuEntry* FindMenuEntry(int commandId) const;
  void BuildAllPages(RibbonPageHandle active);
  void BuildPage(Page& page);
  void BuildPanel(Panel& panel);
  void AddButton(wxRibbonButtonBar& bar, Shown& shown);
  // The toolkit control of a value element (combo, check box, slider), null for other kinds.
  wxWindow* MakeValueControl(wxWindow* parent, Shown& shown);
  // A value control shows the model's items and value again.
  void SyncValueControl(const Shown& shown);
  // The shown element whose control raised an event; null once its panel was built again.
  Shown* FindByControl(const wxObject* control);
  void OnComboChar(wxKeyEvent& event, wxWindow& control);
  void OpenColorPalette(const Shown& shown, const wxRect& button);
  // The drop-down of the element's sub-items, opened; its hover highlight goes when it closes.
  CWxRibbonMenu* OpenSubItems(const Shown& shown, wxWindow& owner, const wxRect& anchor, bool gallery);
  void PushButtonIcons(const Shown& shown);
  // How the bar's menus look: its shortcuts and its tooltip.
  RibbonMenuLook MenuLook(bool large) const;
  // A button's tooltip title: its own, with its shortcut after it.
  std::wstring TipTitle(const Shown& shown) const;
  // The bar drops the hover highlight of a pointer that went to a pop-up.
  static void ClearHover(wxWindow* bar);
  wxRect ScreenRectOf(const Shown& shown) const;
  void OnBarRightClick(wxRibbonButtonBar& bar, wxMouseEvent& event);
  void ReportNotSupported(const std::wstring& what);
  // Status bar: fields and their controls follow the elements.
  struct StatusShown {
    const CRibbonBaseElement* element = nullptr;
    bool extended = false;
    std::wstring label;
    wxWindow* control = nullptr;
  };
  void BuildStatusBar();
  void PlaceStatusControls();
  void BindTooltip(wxRibbonButtonBar& bar);
  void ShowHoveredTip(wxRibbonButtonBar& bar, wxPoint pointer);
  void ShowQuickAccess();
  // An application-menu entry follows its element's later text and states.
  void FollowMenuEntry(const CRibbonBaseElement& element, const std::wstring* text);
  void OnButtonClicked(wxRibbonButtonBarEvent& event);
  // A click on the button's face: the element's own click, its check mark, then its command.
  void ClickShown(Shown& shown);
  void OnDropDown(wxRibbonButtonBarEvent& event);

  wxRibbonBar* m_bar = nullptr;
  IRibbonBackendListener* m_listener = nullptr;
  CWxQuickAccessStrip* m_strip = nullptr;
  CWxRibbonTooltip* m_tooltip = nullptr;
  wxRibbonButtonBar* m_tipBar = nullptr;
  int m_tipButton = 0;
  CWxApplicationMenu* m_menu = nullptr;
  CWxColorPalette* m_palette = nullptr;  // a child of the bar, which deletes it
  wxWeakRef<CWxRibbonMenu> m_openMenu;
  std::function<std::wstring(int)> m_namer;
  std::map<int, std::wstring> m_shortcuts;
  std::function<void(int, wxWindow&, wxPoint)> m_contextMenu;
  wxStatusBar* m_statusBar = nullptr;
  std::vector<StatusShown> m_status;
  int m_nextHandle = 0;
  std::vector<Page> m_pages;
  std::vector<int> m_quickAccess;
  std::vector<int> m_quickAccessDisabled;
  std::map<int, CRibbonBaseElement*> m_quickAccessElements;
  std::wstring m_applicationToolTip;
  std::vector<RibbonMenuEntry> m_applicationMenu;
  std::vector<std::wstring> m_notSupported;
  bool m_layoutPending = false;
  int m_layoutPasses = 0;
  // A call the toolkit delivers after the backend went does nothing.
  std::shared_ptr<CWxRibbonBackend*> m_alive = std::make_shared<CWxRibbonBackend*>(this);
};

}  // namespace libribbon
