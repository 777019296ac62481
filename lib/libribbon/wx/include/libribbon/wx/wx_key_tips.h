#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/eventfilter.h>
#include <wx/popupwin.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "libribbon/key_tips.h"

namespace libribbon {

class CWxRibbonBackend;
class CWxApplicationMenu;
class CWxQuickAccessStrip;
class CWxRibbonMenu;
class CWxRibbonMenuPanel;

// One key tip on the screen: a small window of its own over what it names. Its label is the
// tip and its title, and the label's accessible description, the caption of what it reaches,
// so that a reader outside the program finds both.
class CWxKeyTipBadge : public wxPopupWindow {
 public:
  CWxKeyTipBadge(wxWindow* parent, const std::wstring& tip, const std::wstring& caption, bool enabled);
  const std::wstring& GetTip() const { return m_tip; }
  const std::wstring& GetCaption() const { return m_caption; }
  bool IsTargetEnabled() const { return m_enabled; }
  // Centred under the point's x, its top at the point's y.
  void PlaceUnder(wxPoint point);

 private:
  std::wstring m_tip, m_caption;
  bool m_enabled;
  wxStaticText* m_label = nullptr;
};

// The ribbon from the keyboard. Alt pressed and let go with no other key, or F10, shows the
// badges of the top level: the application button ("F" unless the ribbon names another), the
// tabs (their own key tips) and the quick-access copies (1 to 9). A tab's letter shows the
// badges of its controls, a control's runs it or opens its menu, whose items then show
// theirs; the application button's opens the menu with its entries' badges and its recent
// files' 1 to 9. Escape steps back a level, Alt or F10 again ends them, and so do a click and
// any key that is no tip. Where the layout names no tip, AssignKeyTips gives one in layout
// order. While badges show, their keys go nowhere else.
class CWxKeyTips : public wxEventFilter {
 public:
  enum class Level { Off, Top, Page, Menu, ApplicationMenu, ApplicationSubMenu };

  // The frame is the window whose keys are watched, with the pop-ups it opens.
  CWxKeyTips(wxWindow& frame, CWxRibbonBackend& backend, CWxApplicationMenu* menu, CWxQuickAccessStrip* strip);
  ~CWxKeyTips() override;
  CWxKeyTips(const CWxKeyTips&) = delete;
  CWxKeyTips& operator=(const CWxKeyTips&) = delete;

  // The application button's tip as the ribbon names it (empty: "F") and the caption its
  // badge reads for an outside reader.
  void SetApplicationButton(const std::wstring& tip, const std::wstring& caption)
  {
    m_applicationTip = tip;
    m_applicationCaption = caption;
  }

  Level GetLevel() const { return m_levels.empty() ? Level::Off : m_levels.back(); }
  // The badges showing now, in layout order.
  std::vector<const CWxKeyTipBadge*> GetBadges() const;
  // The badge of the tip, null when none shows it.
  const CWxKeyTipBadge* FindBadge(const std::wstring& tip) const;

  // The keys as the frame receives them (toolkit key codes). True when the key went to the
  // key tips and must go nowhere else.
  bool OnKeyDown(int keyCode, int modifiers);
  bool OnKeyUp(int keyCode);
  // Shows the top level; ends them.
  void Start();
  void End();

  int FilterEvent(wxEvent& event) override;

 private:
  struct Target {
    std::wstring caption;
    std::wstring named;
    bool enabled = true;
    wxPoint at;  // the badge's top centre on the screen
    std::function<void()> act;
  };

  // Whether the event belongs to the frame or a pop-up of it.
  bool IsOurs(const wxObject* object) const;
  // The level's badges; the levels under it stay on the stack.
  void Show(Level level);
  void ShowTargets(std::vector<Target> targets);
  void ClearBadges();
  void Back();
  void Type(wchar_t key);
  std::vector<Target> TopTargets();
  std::vector<Target> PageTargets();
  std::vector<Target> MenuTargets(CWxRibbonMenuPanel& panel);
  std::vector<Target> ApplicationMenuTargets();
  void OpenedMenu(CWxRibbonMenu* menu);

  wxWindow& m_frame;
  CWxRibbonBackend& m_backend;
  CWxApplicationMenu* m_menu;
  CWxQuickAccessStrip* m_strip;
  std::wstring m_applicationTip;
  std::wstring m_applicationCaption;
  std::vector<Level> m_levels;
  std::vector<Target> m_targets;
  std::vector<CWxKeyTipBadge*> m_badges;
  CKeyTipInput m_input;
  wxWeakRef<CWxRibbonMenu> m_openMenu;
  bool m_altAlone = false;  // Alt went down and no other key since
  bool m_acting = false;    // a target runs: its keys and clicks are its own
};

}  // namespace libribbon
