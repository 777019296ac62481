#pragma once

#include <string>
#include <vector>

#include <ui/timers.h>

#include "libribbon/ribbon_bitmap.h"
#include "libribbon/ribbon_element.h"
#include "libribbon/tooltip_control.h"

// The tab panel's hover highlight that fades, the tab that fades its panels out when its mouse
// mode is cancelled, the application menu's own layout, and what the quick-access
// customisation offers. The reduced customisation dialog is a toolkit page and is not built
// here: with the layer's switch off (as the main frame leaves it) the toolkit's own runs.

namespace libribbon {

class CMFCRibbonCategoryEx;

// A panel whose highlight fades in and out in steps of 17 every 20 ms on the installed timers.
// Every fade start sets a timer of its own; all of them step the same level and each ends at
// its first tick after the fade has finished.
class CMFCRibbonPanelEx {
 public:
  // Panels made by run-time class, as the layer makes them all, are animated.
  explicit CMFCRibbonPanelEx(bool animated = true) : m_animated(animated) {}
  // Its timers are killed; a tick still under way for one of them does nothing.
  virtual ~CMFCRibbonPanelEx();
  CMFCRibbonPanelEx(const CMFCRibbonPanelEx&) = delete;
  CMFCRibbonPanelEx& operator=(const CMFCRibbonPanelEx&) = delete;

  // The pointer entered (true) or left the panel.
  void Highlight(bool highlight);
  bool IsHighlighted() const { return m_highlighted; }
  virtual void ResetHighlight();
  // The opacity of the highlight, 0 to 255.
  virtual unsigned char GetHighlightLevel() const;
  int GetFadeDirection() const { return m_direction; }

  // Redraws happen only while the panel is on a tab of a shown bar.
  void SetCategory(CMFCRibbonCategoryEx* category) { m_category = category; }
  int GetRedrawCount() const { return m_redraws; }

  // A tick of a fade timer; an id no panel started is ignored.
  static void OnFadeTimer(ui::TimerId id);
  static std::size_t RunningFadeTimers();

 private:
  enum Direction { None = 0, FadingIn = 1, FadingOut = 2 };
  void StartFade();
  void Step(ui::TimerId id);
  void Redraw();

  bool m_animated;
  bool m_highlighted = false;
  int m_level = 0;
  int m_direction = None;
  CMFCRibbonCategoryEx* m_category = nullptr;
  int m_redraws = 0;
};

// A tab of the bar: the panels it holds (not owned) and whether a bar shows it.
class CMFCRibbonCategoryEx {
 public:
  explicit CMFCRibbonCategoryEx(std::wstring name, int contextId = 0)
      : m_name(std::move(name)), m_contextId(contextId)
  {
  }
  const std::wstring& GetName() const { return m_name; }
  int GetContextID() const { return m_contextId; }
  void AddPanel(CMFCRibbonPanelEx* panel)
  {
    m_panels.push_back(panel);
    panel->SetCategory(this);
  }
  const std::vector<CMFCRibbonPanelEx*>& GetPanels() const { return m_panels; }
  void SetShown(bool shown) { m_shown = shown; }
  bool IsShown() const { return m_shown; }
  // Every panel fades its highlight out.
  void OnCancelMode();

  // The tab's elements as the customisation page collects them.
  std::vector<const CRibbonBaseElement*> elements;

 private:
  std::wstring m_name;
  int m_contextId;
  std::vector<CMFCRibbonPanelEx*> m_panels;
  bool m_shown = true;
};

// The application menu: its list on top, the bottom row of buttons below it.
struct MainPanelElement {
  RibbonSize size;
  bool separator = false;
};
struct MainPanelLayoutInput {
  RibbonRect area;
  int marginX = 0;
  int marginY = 0;
  int topMargin = 0;
  int imageWidth = 0;  // of the tab's large images; 0 without a tab
  std::vector<MainPanelElement> menu;
  std::vector<RibbonSize> bottom;
};
struct MainPanelLayout {
  std::vector<RibbonRect> menu;
  std::vector<RibbonRect> bottom;
  RibbonRect menuRect;
  int fullWidth = 0;
  RibbonRect panel;
};

// The menu is as wide as its widest command or its bottom buttons in one row, whichever is
// wider; the bottom buttons are placed right-aligned from the last one backwards and wrap into
// further rows when a row is full. A menu with an element on its right (recent files) keeps
// the toolkit's layout and does not come here.
MainPanelLayout LayOutMainPanel(const MainPanelLayoutInput& input);

// What the reduced customisation page offers: the tabs without a context, in order, and of a
// tab the elements marked customizable with their sub-items, separators left out.
std::vector<const CMFCRibbonCategoryEx*> CustomizableTabs(const std::vector<const CMFCRibbonCategoryEx*>& tabs);
std::vector<const CRibbonBaseElement*> CustomizableCommands(const CMFCRibbonCategoryEx& tab);

}  // namespace libribbon
