/*
 * Lets the keyboard work a ribbon through letters shown in small badges. An application-wide event
 * filter turns Alt and F10 into tips, and a level of tips is a list of targets, each with a
 * caption, a place and an action. Show gathers a level's targets, ShowTargets assigns their tips
 * and makes one badge for each, and Type runs the action of the target reached, which may show the
 * next level or end the tips. m_levels is the path that Back retraces, while m_targets, m_badges
 * and the tips in m_input share one index and are replaced together.
 */
#include "libribbon/wx/wx_key_tips.h"

#include <string>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <ui/wx_window.h>

#include "guarded.h"
#include "libribbon/wx/wx_application_menu.h"
#include "libribbon/wx/wx_quick_access_strip.h"
#include "libribbon/wx/wx_ribbon_backend.h"
#include "libribbon/wx/wx_ribbon_menu.h"

namespace libribbon {

namespace {

// The tip character of a key, 0 for a key that is none.
wchar_t TipCharacter(int keyCode)
{
  if (keyCode >= 'A' && keyCode <= 'Z')
    return static_cast<wchar_t>(keyCode);
  // Lower case folds to upper case, so 'h' and 'H' type the same tip: 'h' - 'a' + 'A' is 'H'.
  if (keyCode >= 'a' && keyCode <= 'z')
    return static_cast<wchar_t>(keyCode - 'a' + 'A');
  if (keyCode >= '0' && keyCode <= '9')
    return static_cast<wchar_t>(keyCode);
  // Digits of the numeric pad count as the plain ones: WXK_NUMPAD0 + 3 gives '3'.
  if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9)
    return static_cast<wchar_t>('0' + keyCode - WXK_NUMPAD0);
  return 0;
}

// Keys held on the way to another key; OnKeyDown lets them pass while tips are shown, so that
// pressing Shift before a letter does not end them.
bool IsModifier(int keyCode)
{
  return keyCode == WXK_SHIFT || keyCode == WXK_CONTROL || keyCode == WXK_RAW_CONTROL || keyCode == WXK_ALT ||
         keyCode == WXK_WINDOWS_LEFT || keyCode == WXK_WINDOWS_RIGHT;
}

// The top centre of a badge under a window's rectangle, overlapping its lower edge.
wxPoint Under(const wxRect& rect) { return wxPoint(rect.x + rect.width / 2, rect.GetBottom() - 6); }

// Left in a menu's row, where its picture stands.
wxPoint AtRowStart(const wxRect& rect) { return wxPoint(rect.x + 10, rect.y + rect.height / 2 - 4); }

// Stands in for a mouse click on the button. A null window, a window that is no wxButton and a
// disabled button are left alone.
void PressButton(wxWindow* window)
{
  auto* button = dynamic_cast<wxButton*>(window);
  if (button == nullptr || !button->IsEnabled())
    return;
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  // The handlers have run when this returns, so a caller can ask right afterwards what the click
  // opened.
  button->ProcessWindowEvent(click);
}

}  // namespace

// The text and colours are fixed here: a disabled target still gets its tip, but greyed, and Type
// refuses to act on it.
CWxKeyTipBadge::CWxKeyTipBadge(wxWindow* parent, const std::wstring& tip, const std::wstring& caption, bool enabled)
    : wxPopupWindow(parent, wxBORDER_SIMPLE), m_tip(tip), m_caption(caption), m_enabled(enabled)
{
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
  m_label = new wxStaticText(this, wxID_ANY, ui::ToWx(tip));
  m_label->SetFont(m_label->GetFont().Bold());
  m_label->SetForegroundColour(enabled ? wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT)
                                       : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(m_label, 0, wxLEFT | wxRIGHT, 3);
  // Fits the window to the label at once, because PlaceUnder halves its width before the badge is
  // first shown.
  SetSizerAndFit(sizer);
  // What an outside reader sees: the window named after what the tip reaches, its label the
  // tip, the label described by that caption too.
  const std::string title = ui::ToWx(caption).utf8_string();
  if (GtkWidget* window = GetHandle(); window != nullptr && GTK_IS_WINDOW(window))
    gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  if (GtkWidget* label = m_label->GetHandle())
    if (AtkObject* accessible = gtk_widget_get_accessible(label))
      atk_object_set_description(accessible, title.c_str());
}

// Centres the badge on the point, with its top edge there: a badge 20 wide put at x 100 starts at
// x 90.
void CWxKeyTipBadge::PlaceUnder(wxPoint point)
{
  const wxSize size = GetSize();
  Move(point.x - size.x / 2, point.y);
}

CWxKeyTips::CWxKeyTips(wxWindow& frame, CWxRibbonBackend& backend, CWxApplicationMenu* menu,
                       CWxQuickAccessStrip* strip)
    : m_frame(frame), m_backend(backend), m_menu(menu), m_strip(strip)
{
  // The filter sees the events of the whole application before their windows do, hence the IsOurs
  // test in FilterEvent. The destructor has to take it out again, or wx would call a deleted
  // object.
  wxEvtHandler::AddFilter(this);
}

CWxKeyTips::~CWxKeyTips()
{
  wxEvtHandler::RemoveFilter(this);
  ClearBadges();
}

// Climbs from the window to its top-level parent and, where that is a pop-up, on to the pop-up's
// own parent, so a menu opened from another menu of the frame still counts. A dialog is neither
// the frame nor a pop-up, so its keys stay its own. The walk gives up after eight steps.
bool CWxKeyTips::IsOurs(const wxObject* object) const
{
  const auto* window = dynamic_cast<const wxWindow*>(object);
  for (int depth = 0; window != nullptr && depth < 8; ++depth) {
    const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
    if (top == &m_frame)
      return true;
    // A pop-up belongs to the window it was opened from.
    if (dynamic_cast<const wxPopupWindow*>(top) == nullptr)
      return false;
    window = top->GetParent();
  }
  return false;
}

// Event_Skip lets the event travel on to its window, Event_Processed stops it here. Mouse presses
// may end the tips but are not consumed, so the click still does its work.
int CWxKeyTips::FilterEvent(wxEvent& event)
{
  const wxEventType type = event.GetEventType();
  if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_UP && type != wxEVT_LEFT_DOWN && type != wxEVT_RIGHT_DOWN &&
      type != wxEVT_MIDDLE_DOWN)
    return Event_Skip;
  if (!IsOurs(event.GetEventObject()))
    return Event_Skip;
  bool consumed = false;
  Guarded("key tips", [&] {
    if (type == wxEVT_CHAR_HOOK) {
      const auto& key = static_cast<wxKeyEvent&>(event);
      consumed = OnKeyDown(key.GetKeyCode(), key.GetModifiers());
    } else if (type == wxEVT_KEY_UP) {
      consumed = OnKeyUp(static_cast<wxKeyEvent&>(event).GetKeyCode());
    } else {
      // The mouse takes over: a click ends the tips (a press on a badge included).
      m_altAlone = false;
      // While Type runs an action m_acting is set, and a click arriving then must not clear the
      // levels the action may be about to extend.
      if (!m_acting)
        End();
    }
  });
  return consumed ? Event_Processed : Event_Skip;
}

// Returns true when the key is used up here. The tests run from the most special key to the
// general case, and their order decides what a key means while tips are shown.
bool CWxKeyTips::OnKeyDown(int keyCode, int modifiers)
{
  if (keyCode == WXK_ALT) {
    // Alt acts on its release: OnKeyUp toggles the tips if neither another key nor a click has
    // cleared this mark by then.
    m_altAlone = true;
    return GetLevel() != Level::Off;
  }
  m_altAlone = false;
  // Masking out Shift leaves 0 for F10 and for Shift+F10, so both toggle the tips; with Ctrl or
  // Alt held the key falls through to the tests below.
  if (keyCode == WXK_F10 && (modifiers & ~wxMOD_SHIFT) == 0) {
    if (GetLevel() == Level::Off)
      Start();
    else
      End();
    return true;
  }
  const wchar_t tip = TipCharacter(keyCode);
  if (GetLevel() == Level::Off) {
    // Alt held with a tab's letter goes there at once.
    if (modifiers != wxMOD_ALT || tip == 0)
      return false;
    // Tips are known once they are assigned, so the top level is shown first and then searched. If
    // no badge carries exactly this one letter, the badges go again and the key passes on; a tip
    // of two letters is not reached this way.
    Start();
    if (FindBadge(std::wstring(1, tip)) == nullptr) {
      End();
      return false;
    }
    Type(tip);
    return true;
  }
  if (keyCode == WXK_ESCAPE) {
    Back();
    return true;
  }
  if (IsModifier(keyCode))
    return false;
  // A letter typed with Alt or Shift still counts, and is consumed even if no tip matches. Ctrl+C,
  // for instance, drops to the end, where the tips close and the key reaches its window.
  if (tip != 0 && (modifiers & (wxMOD_CONTROL | wxMOD_RAW_CONTROL)) == 0) {
    Type(tip);
    return true;
  }
  // Any other key ends the tips and goes where it would have gone.
  End();
  return false;
}

// Alt+H clears m_altAlone at the H, so letting go of Alt afterwards leaves the tips as they are;
// Alt pressed and released by itself toggles them.
bool CWxKeyTips::OnKeyUp(int keyCode)
{
  if (keyCode != WXK_ALT || !m_altAlone)
    return false;
  m_altAlone = false;
  if (GetLevel() == Level::Off)
    Start();
  else
    End();
  return true;
}

void CWxKeyTips::Start()
{
  m_levels.clear();
  Show(Level::Top);
}

// Drops the badges and the whole path, but leaves an open menu open: closing what a level opened
// is the work of Back.
void CWxKeyTips::End()
{
  ClearBadges();
  m_levels.clear();
  m_targets.clear();
  m_input = CKeyTipInput();
}

void CWxKeyTips::ClearBadges()
{
  // The badges are children of the frame and the vector holds plain pointers, so it is emptied
  // together with destroying them.
  for (CWxKeyTipBadge* badge : m_badges)
    badge->Destroy();
  m_badges.clear();
}

// A partly typed tip hides badges instead of removing them (see Type), so the hidden ones are
// filtered out here, and FindBadge does not find them either.
std::vector<const CWxKeyTipBadge*> CWxKeyTips::GetBadges() const
{
  std::vector<const CWxKeyTipBadge*> shown;
  for (const CWxKeyTipBadge* badge : m_badges)
    if (badge->IsShown())
      shown.push_back(badge);
  return shown;
}

const CWxKeyTipBadge* CWxKeyTips::FindBadge(const std::wstring& tip) const
{
  for (const CWxKeyTipBadge* badge : GetBadges())
    if (badge->GetTip() == tip)
      return badge;
  return nullptr;
}

// Puts the level on the path unless it is already the last one, so showing a level again does not
// lengthen the path. A menu opened from a page gives Top, Page, Menu.
void CWxKeyTips::Show(Level level)
{
  if (m_levels.empty() || m_levels.back() != level)
    m_levels.push_back(level);
  switch (level) {
    case Level::Off:
      End();
      return;
    case Level::Top:
      ShowTargets(TopTargets());
      return;
    case Level::Page:
      ShowTargets(PageTargets());
      return;
    case Level::Menu:
      // The menu may have gone in the meantime; then its level cannot be shown and Back returns to
      // the one before.
      if (m_openMenu)
        ShowTargets(MenuTargets(*m_openMenu->GetPanel()));
      else
        Back();
      return;
    case Level::ApplicationMenu:
      ShowTargets(ApplicationMenuTargets());
      return;
    case Level::ApplicationSubMenu:
      if (m_menu != nullptr && m_menu->GetSubMenu() != nullptr)
        ShowTargets(MenuTargets(*m_menu->GetSubMenu()));
      else
        Back();
      return;
  }
}

void CWxKeyTips::ShowTargets(std::vector<Target> targets)
{
  ClearBadges();
  m_targets = std::move(targets);
  std::vector<KeyTipItem> items;
  for (const Target& target : m_targets)
    items.push_back(KeyTipItem{target.caption, target.named});
  // Tip i belongs to item i and so to target i. Type relies on this when it takes the number the
  // input returns as an index into m_targets.
  m_input = CKeyTipInput(AssignKeyTips(items));
  for (std::size_t i = 0; i < m_targets.size(); ++i) {
    auto* badge = new CWxKeyTipBadge(&m_frame, m_input.Tips()[i], m_targets[i].caption, m_targets[i].enabled);
    badge->PlaceUnder(m_targets[i].at);
    badge->Show();
    m_badges.push_back(badge);
  }
}

// Leaves the current level, closes what it had opened and shows the level beneath. From Top, Page,
// Menu it closes the menu and returns to the page's tips; from Top alone nothing remains and the
// tips end.
void CWxKeyTips::Back()
{
  const Level leaving = GetLevel();
  if (!m_levels.empty())
    m_levels.pop_back();
  switch (leaving) {
    case Level::Menu:
      if (m_openMenu)
        m_openMenu->Close();
      break;
    case Level::ApplicationSubMenu:
      if (m_menu != nullptr)
        m_menu->CloseSubMenu();
      break;
    case Level::ApplicationMenu:
      if (m_menu != nullptr && m_menu->GetPopup() != nullptr && m_menu->GetPopup()->IsShown())
        m_menu->GetPopup()->Dismiss();
      break;
    default:
      break;
  }
  if (m_levels.empty()) {
    End();
    return;
  }
  // Show puts the level on the path again, so the path ends with it as before.
  const Level back = m_levels.back();
  m_levels.pop_back();
  Show(back);
}

void CWxKeyTips::Type(wchar_t key)
{
  const int reached = m_input.Type(key);
  if (reached == CKeyTipInput::kNoMatch)
    return;
  if (reached == CKeyTipInput::kPartial) {
    // The typed letters rule out some tips; their badges are hidden but stay in the vector, which
    // keeps the shared index intact.
    for (std::size_t i = 0; i < m_badges.size(); ++i)
      m_badges[i]->Show(m_input.IsShown(i));
    return;
  }
  // Copied, because the action may call Show, which replaces m_targets while the action's own
  // function is still running.
  const Target target = m_targets[static_cast<std::size_t>(reached)];
  if (!target.enabled) {
    // A disabled control's tip does nothing; its letter may be typed again.
    for (std::size_t i = 0; i < m_badges.size(); ++i)
      m_badges[i]->Show(m_input.IsShown(i));
    return;
  }
  m_acting = true;
  // The old badges go first, so they do not stand over what the action opens.
  ClearBadges();
  target.act();
  m_acting = false;
}

// Decides what follows a pressed control: with no menu shown the command is done and the tips end,
// otherwise the menu's rows become the next level.
void CWxKeyTips::OpenedMenu(CWxRibbonMenu* menu)
{
  if (menu == nullptr || !menu->IsShown()) {
    End();
    return;
  }
  m_openMenu = menu;
  Show(Level::Menu);
}

// Gathers the application button, the visible tabs and the strip's copies. A target's named field
// is the tip asked for and stays empty where none is.
std::vector<CWxKeyTips::Target> CWxKeyTips::TopTargets()
{
  std::vector<Target> targets;
  if (m_menu != nullptr && m_menu->IsShown()) {
    Target button;
    button.caption = m_applicationCaption;
    button.named = m_applicationTip.empty() ? L"F" : m_applicationTip;
    button.at = Under(m_menu->GetButton()->GetScreenRect());
    button.act = [this] {
      m_menu->Open();
      Show(Level::ApplicationMenu);
    };
    targets.push_back(button);
  }
  for (const CWxRibbonBackend::PageTab& tab : m_backend.GetPageTabs()) {
    Target page;
    page.caption = tab.name;
    page.named = tab.keyTip;
    page.at = Under(tab.screen);
    // The index is copied for the action, since the list of tabs is a temporary that is gone when
    // the action runs.
    const int index = tab.index;
    page.act = [this, index] {
      // The page has to be active before Show, which gathers the controls of the active page.
      m_backend.ActivatePageAt(index);
      Show(Level::Page);
    };
    targets.push_back(page);
  }
  if (m_strip != nullptr) {
    // The strip's copies take 1 to 9, in order.
    int number = 0;
    const auto& copies = m_strip->GetCopies();
    for (std::size_t i = 0; i < copies.size(); ++i) {
      wxButton* button = m_strip->FindButton(copies[i].id);
      if (copies[i].commandId == 0 || button == nullptr || !button->IsShown())
        continue;
      Target copy;
      copy.caption = copies[i].text.empty() ? copies[i].id : copies[i].text;
      // The number rises for copies that get a target, so separators and hidden buttons leave no
      // gap; a tenth copy asks for no tip.
      copy.named = ++number <= 9 ? std::to_wstring(number) : std::wstring();
      copy.enabled = copies[i].enabled;
      copy.at = Under(button->GetScreenRect());
      // The id is kept instead of the button, because the strip makes new buttons each time its
      // copies are set.
      const std::wstring id = copies[i].id;
      copy.act = [this, id] {
        PressButton(m_strip->FindButton(id));
        OpenedMenu(m_strip->GetOpenMenu());
      };
      targets.push_back(copy);
    }
  }
  return targets;
}

std::vector<CWxKeyTips::Target> CWxKeyTips::PageTargets()
{
  std::vector<Target> targets;
  for (const CWxRibbonBackend::Reachable& reachable : m_backend.GetReachable()) {
    Target control;
    // A control without text, such as a bare picture, goes by the title of its tooltip.
    control.caption = !reachable.shown->text.empty() ? reachable.shown->text : reachable.shown->toolTipTitle;
    control.enabled = reachable.shown->enabled;
    control.at = Under(reachable.screen);
    // The element serves as a key that Press looks up again, since the records and windows behind
    // it may be rebuilt before the tip is typed.
    const CRibbonBaseElement* element = reachable.shown->element;
    control.act = [this, element] { OpenedMenu(m_backend.Press(element)); };
    targets.push_back(control);
  }
  return targets;
}

// Serves both the ribbon's menus and the submenu of the application menu. Rows without an item get
// no tip, but still count in the row number handed to ChooseRow.
std::vector<CWxKeyTips::Target> CWxKeyTips::MenuTargets(CWxRibbonMenuPanel& panel)
{
  std::vector<Target> targets;
  const auto& rows = panel.GetRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].item)
      continue;
    Target row;
    row.caption = rows[i].text;
    row.enabled = rows[i].enabled;
    row.at = AtRowStart(rows[i].window->GetScreenRect());
    // The weak reference turns null if the panel is destroyed before the tip is typed; the action
    // then just ends the tips.
    wxWeakRef<CWxRibbonMenuPanel> owner(&panel);
    row.act = [this, owner, i] {
      if (owner)
        owner->ChooseRow(i);
      End();
    };
    targets.push_back(row);
  }
  return targets;
}

std::vector<CWxKeyTips::Target> CWxKeyTips::ApplicationMenuTargets()
{
  std::vector<Target> targets;
  if (m_menu == nullptr)
    return targets;
  for (const CWxApplicationMenu::Entry& entry : m_menu->GetEntries()) {
    wxWindow* window = entry.separator ? nullptr : m_menu->FindEntryWindow(entry.commandId);
    if (window == nullptr)
      continue;
    Target target;
    target.caption = entry.text;
    target.enabled = entry.enabled;
    target.at = AtRowStart(window->GetScreenRect());
    const int commandId = entry.commandId;
    target.act = [this, commandId] {
      m_menu->PressEntry(commandId);
      // Pressing an entry may have opened its submenu, whose rows then form the next level;
      // otherwise the entry has done its work.
      if (m_menu->GetSubMenu() != nullptr)
        Show(Level::ApplicationSubMenu);
      else
        End();
    };
    targets.push_back(target);
  }
  // The recent files take 1 to 9, in order.
  for (std::size_t i = 0; i < m_menu->GetRecentFileCount() && i < 9; ++i) {
    wxWindow* file = m_menu->FindRecentFileWindow(i);
    if (file == nullptr || !file->IsShown())
      continue;
    Target target;
    target.caption = file->GetLabel().ToStdWstring();
    // The number is the file's place in the list, not a running count: if the second file is
    // hidden, the tips are 1 and 3.
    target.named = std::to_wstring(i + 1);
    target.at = AtRowStart(file->GetScreenRect());
    target.act = [this, i] {
      PressButton(m_menu->FindRecentFileWindow(i));
      End();
    };
    targets.push_back(target);
  }
  return targets;
}

}  // namespace libribbon
