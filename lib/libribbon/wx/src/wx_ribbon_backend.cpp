/*
 * Shows a ribbon model with wxWidgets controls. The backend keeps its own records of pages, panels
 * and elements and makes the windows from them, so a part can be torn down and built again. Model
 * changes update the record first, then the live control or, where the toolkit cannot change it in
 * place, the whole panel through BuildPanel. User clicks go the other way: the record is found by
 * bar and button id, the element's face takes the click, and the command goes to m_listener. Pages
 * and panels added before Create are kept as records and built by it.
 */
#include "libribbon/wx/wx_ribbon_backend.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/odcombo.h>
#include <wx/ribbon/art.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <ui/wx_window.h>

#include "guarded.h"
#include "libribbon/control_impl.h"
#include "libribbon/gallery_element.h"
#include "libribbon/value_elements.h"
#include "libribbon/wx/wx_application_menu.h"
#include "libribbon/wx/wx_color_palette.h"
#include "libribbon/wx/wx_quick_access_strip.h"
#include "libribbon/wx/wx_ribbon_images.h"
#include "libribbon/wx/wx_ribbon_menu.h"
#include "libribbon/wx/wx_ribbon_tooltip.h"

namespace libribbon {

namespace {

// The toolkit's bar with where it drew each tab, which its key tip stands under.
class CTabRectBar : public wxRibbonBar {
 public:
  using wxRibbonBar::wxRibbonBar;
  // The rectangle is in the bar's own coordinates, and empty for a hidden page or an index out of
  // range.
  wxRect GetTabRect(std::size_t index) const
  {
    return index < m_pages.GetCount() && m_pages[index].shown ? m_pages[index].rect : wxRect();
  }
};

// Turns an insert position into a valid one: with three items, 0 to 3 stay as they are, while -1
// and 7 become 3, the end.
template <class Items>
int IndexOrEnd(const Items& items, int position)
{
  return position < 0 || static_cast<std::size_t>(position) > items.size() ? static_cast<int>(items.size())
                                                                            : position;
}

// Reads the element's present state into a record. Later changes have to come through the setters,
// and pictures are not read here but arrive with SetElementImages. The record keeps a plain
// pointer, so the element must live until RemoveElement has taken the record out.
CWxRibbonBackend::Shown Snapshot(const CRibbonBaseElement& element)
{
  CWxRibbonBackend::Shown shown;
  shown.element = &element;
  shown.commandId = element.GetID();
  shown.text = element.GetText();
  shown.enabled = !element.IsDisabled();
  shown.toolTipTitle = element.GetToolTipText();
  shown.toolTipDescription = element.GetDescription();
  // A group's buttons become records inside the group's own, each made the same way.
  if (const auto* group = dynamic_cast<const CMFCRibbonButtonsGroupEx*>(&element))
    for (const auto& button : group->GetButtons())
      shown.members.push_back(Snapshot(*button));
  if (const auto* button = dynamic_cast<const CRibbonButtonElement*>(&element)) {
    shown.defaultCommand = button->IsDefaultCommand();
    shown.checkable = button->IsCheckable();
    shown.checked = button->IsChecked();
    for (const auto& item : button->GetSubItems())
      shown.subItems.push_back(RibbonSubItem{item->GetID(), item->GetText(), item.get()});
  }
  return shown;
}

// A given disabled picture wins; without one, the normal picture is turned into a disabled look.
RibbonImage DisabledOf(const RibbonImage& disabled, const RibbonImage& image)
{
  return disabled.width > 0 ? disabled : DisabledLook(image);
}

}  // namespace

RibbonImage CWxRibbonBackend::DisabledImage(const Shown& shown, bool large)
{
  // Without a large picture, the small one is the source of the large disabled look.
  if (large)
    return DisabledOf(shown.largeDisabled, shown.large.width > 0 ? shown.large : shown.small);
  return DisabledOf(shown.smallDisabled, shown.small);
}

// Deferred calls and menu callbacks hold m_alive weakly. The null tells them that the backend is
// going even while the shared pointer itself still exists.
CWxRibbonBackend::~CWxRibbonBackend() { *m_alive = nullptr; }

void CWxRibbonBackend::SetQuickAccessStrip(CWxQuickAccessStrip* strip)
{
  m_strip = strip;
  if (m_strip != nullptr)
    m_strip->SetCommandHandler([this](int commandId) {
      if (m_listener != nullptr)
        m_listener->OnCommand(commandId);
    });
  ShowQuickAccess();
}

// Built anew for each menu and at each ShowQuickAccess, so that shortcuts set later reach the
// menus opened afterwards.
RibbonMenuLook CWxRibbonBackend::MenuLook(bool large) const
{
  RibbonMenuLook look;
  look.large = large;
  look.shortcuts = m_shortcuts;
  look.tooltip = m_tooltip;
  return look;
}

void CWxRibbonBackend::NotifyCommand(int commandId)
{
  if (m_listener != nullptr)
    m_listener->OnCommand(commandId);
}

void CWxRibbonBackend::SetApplicationMenuView(CWxApplicationMenu* menu)
{
  m_menu = menu;
  if (m_menu != nullptr) {
    m_menu->SetCommandHandler([this](int commandId) {
      if (m_listener != nullptr)
        m_listener->OnCommand(commandId);
    });
    // The view may be attached long after the model has set these values, so it receives all that
    // was stored until now.
    m_menu->SetButtonToolTip(m_applicationToolTip);
    m_menu->SetShortcutTexts(m_shortcuts);
    m_menu->SetTooltip(m_tooltip);
    m_menu->SetEntries(m_applicationMenu);
  }
}

bool CWxRibbonBackend::Create(ui::HWND parent, bool withStatusBar)
{
  // A second call, or a parent without a window, changes nothing and returns false.
  if (m_bar != nullptr || ui::ToWindow(parent) == nullptr)
    return false;
  // The status bar belongs to the frame the bar stands in.
  auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(ui::ToWindow(parent)));
  // Tested before anything is made: m_bar is still null after this failure, so Create may be
  // called again.
  if (withStatusBar && frame == nullptr) {
    ReportNotSupported(L"status bar outside a frame");
    return false;
  }
  // A single tab shows its label too, as the model holds it (and its key tip stands under it).
  m_bar = new CTabRectBar(ui::ToWindow(parent), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxRIBBON_BAR_DEFAULT_STYLE | wxRIBBON_BAR_SHOW_TOGGLE_BUTTON | wxRIBBON_BAR_ALWAYS_SHOW_TABS);
  // A disabled button's label greys with its picture.
  if (wxRibbonArtProvider* art = m_bar->GetArtProvider())
    art->SetColour(wxRIBBON_ART_BUTTON_BAR_LABEL_DISABLED_COLOUR, wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  m_tooltip = new CWxRibbonTooltip(wxGetTopLevelParent(m_bar));
  if (withStatusBar) {
    m_statusBar = new wxStatusBar(frame, wxID_ANY);
    frame->SetStatusBar(m_statusBar);
    m_statusBar->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      // The status bar's own size handler has to run as well. The toolkit places the texts of the
      // fields itself, but not controls laid over them.
      event.Skip();
      Guarded("status bar size", [&] { PlaceStatusControls(); });
    });
    BuildStatusBar();
  }
  // 0 stands for no page, so the bar is left to choose its active page.
  BuildAllPages(0);
  return true;
}

void CWxRibbonBackend::ReportNotSupported(const std::wstring& what)
{
  m_notSupported.push_back(what);
  wxLogWarning("The ribbon cannot show %s.", ui::ToWx(what));
}

// The pointer leads into m_pages and holds until a page is inserted.
CWxRibbonBackend::Page* CWxRibbonBackend::FindPage(RibbonPageHandle page)
{
  const auto it = std::find_if(m_pages.begin(), m_pages.end(), [page](const Page& p) { return p.handle == page; });
  return it == m_pages.end() ? nullptr : &*it;
}

CWxRibbonBackend::Panel* CWxRibbonBackend::FindPanel(RibbonPanelHandle panel, Page** owner)
{
  for (Page& page : m_pages)
    for (Panel& p : page.panels)
      if (p.handle == panel) {
        if (owner != nullptr)
          *owner = &page;
        return &p;
      }
  return nullptr;
}

// Searches pages, panels and elements in order and returns the first match, trying an element
// before its members. The owner is the panel, for a member too. The pointer leads into the
// records' vectors and is stale once elements are inserted or erased or a group is read again.
CWxRibbonBackend::Shown* CWxRibbonBackend::FindIf(const std::function<bool(const Shown&)>& match, Panel** owner)
{
  for (Page& page : m_pages)
    for (Panel& panel : page.panels)
      for (Shown& shown : panel.elements) {
        Shown* found = match(shown) ? &shown : nullptr;
        for (Shown& member : shown.members)
          if (found == nullptr && match(member))
            found = &member;
        if (found != nullptr) {
          if (owner != nullptr)
            *owner = &panel;
          return found;
        }
      }
  return nullptr;
}

// Unlike FindShown this may rebuild a panel, so a pointer to a window of that panel taken before
// the call may be stale after it.
CWxRibbonBackend::Shown* CWxRibbonBackend::FindElement(const CRibbonBaseElement& element, Panel** owner)
{
  const auto same = [&element](const Shown& shown) { return shown.element == &element; };
  if (Shown* found = FindIf(same, owner))
    return found;
  // A button added to a group after the group was placed is shown once the group is read again.
  Panel* panel = nullptr;
  Shown* group = FindIf(
      [&element](const Shown& shown) {
        const auto* g = dynamic_cast<const CMFCRibbonButtonsGroupEx*>(shown.element);
        return g != nullptr && std::any_of(g->GetButtons().begin(), g->GetButtons().end(),
                                           [&element](const auto& button) { return button.get() == &element; });
      },
      &panel);
  if (group == nullptr || !ReadGroupAgain(*group))
    return nullptr;
  // The new button needs its place on a bar before a setter can change it. The second search is
  // needed because reading the group replaced its member records.
  BuildPanel(*panel);
  return FindIf(same, owner);
}

// Brings a group's member records in line with the element's buttons and returns true if they
// differed, in number, identity or order. The caller then has to build the panel again, as the new
// records have no button yet.
bool CWxRibbonBackend::ReadGroupAgain(Shown& group)
{
  const auto* element = dynamic_cast<const CMFCRibbonButtonsGroupEx*>(group.element);
  if (element == nullptr)
    return false;
  const auto& buttons = element->GetButtons();
  const bool same = buttons.size() == group.members.size() &&
                    std::equal(buttons.begin(), buttons.end(), group.members.begin(),
                               [](const auto& button, const Shown& member) { return button.get() == member.element; });
  if (same)
    return false;
  std::vector<Shown> members;
  for (const auto& button : buttons) {
    // Known buttons keep their record, because it holds what Snapshot does not read, such as
    // pictures. If A, B becomes A, C, B, the records of A and B are carried over and C gets a new
    // one.
    const auto kept = std::find_if(group.members.begin(), group.members.end(),
                                   [&button](const Shown& member) { return member.element == button.get(); });
    members.push_back(kept != group.members.end() ? *kept : Snapshot(*button));
  }
  group.members = std::move(members);
  return true;
}

// Button ids are counted on each bar separately, so the bar is part of the key. The id 0 means no
// button and finds nothing.
CWxRibbonBackend::Shown* CWxRibbonBackend::FindOnBar(const wxRibbonButtonBar* bar, int buttonId)
{
  return FindIf([=](const Shown& shown) { return shown.buttonBar == bar && shown.buttonId == buttonId && buttonId != 0; });
}

// The cast merely reuses FindIf, which changes no record; nothing is rebuilt here.
const CWxRibbonBackend::Shown* CWxRibbonBackend::FindShown(const CRibbonBaseElement& element) const
{
  return const_cast<CWxRibbonBackend*>(this)->FindIf([&element](const Shown& shown) { return shown.element == &element; });
}

// The id 0, used for separators, gives null even if an entry carries it.
const RibbonMenuEntry* CWxRibbonBackend::FindMenuEntry(int commandId) const
{
  const auto it = std::find_if(m_applicationMenu.begin(), m_applicationMenu.end(),
                               [commandId](const RibbonMenuEntry& entry) { return entry.commandId == commandId; });
  return commandId != 0 && it != m_applicationMenu.end() ? &*it : nullptr;
}

// Several elements may share a command id; the first in page order lends its text and picture to
// the quick-access copy.
const CWxRibbonBackend::Shown* CWxRibbonBackend::FindSource(int commandId) const
{
  return const_cast<CWxRibbonBackend*>(this)->FindIf(
      [commandId](const Shown& shown) { return shown.commandId == commandId; });
}

void CWxRibbonBackend::BuildAllPages(RibbonPageHandle active)
{
  if (m_bar == nullptr)
    return;
  // The bar deletes its pages with everything on them.
  m_bar->ClearPages();
  for (Page& page : m_pages) {
    // These pointers lead to windows just deleted with the bar's pages. They are cleared before
    // BuildPage, which would otherwise hand them to DestroyLater.
    page.window = nullptr;
    for (Panel& panel : page.panels) {
      panel.window = nullptr;
      panel.made.clear();
    }
    BuildPage(page);
  }
  // Pages are made in the order of m_pages, so index i means the same page here and on the bar.
  // The calls by index throughout this class depend on that.
  for (std::size_t i = 0; i < m_pages.size(); ++i)
    m_bar->ShowPage(i, m_pages[i].visible);
  if (const int index = GetPageIndex(active); index >= 0)
    m_bar->SetActivePage(static_cast<size_t>(index));
}

// Makes the page's window if there is none yet, then all its panels anew. Before Create there is
// no bar, and the records wait.
void CWxRibbonBackend::BuildPage(Page& page)
{
  if (m_bar == nullptr)
    return;
  if (page.window == nullptr)
    page.window = new wxRibbonPage(m_bar, wxID_ANY, ui::ToWx(page.name));
  // Only the panels go: the page keeps its own scroll buttons.
  for (Panel& panel : page.panels) {
    // What stands on a panel is its child and goes with it, so the list of made windows is just
    // emptied.
    if (panel.window != nullptr)
      DestroyLater(panel.window);
    panel.window = nullptr;
    panel.made.clear();
  }
  for (Panel& panel : page.panels) {
    panel.window = new wxRibbonPanel(page.window, wxID_ANY, ui::ToWx(panel.name));
    BuildPanel(panel);
  }
}

// Replaces everything on the panel with windows made from its records. Neighbouring buttons share
// one button bar, which a separator, a group or a control ends: button, button, label, button
// gives a bar of two, a text and a bar of one.
void CWxRibbonBackend::BuildPanel(Panel& panel)
{
  if (panel.window == nullptr)
    return;
  // Its bars go: a tip over one of them goes too.
  m_tipBar = nullptr;
  if (m_tooltip != nullptr)
    m_tooltip->HideTip();
  // A click on one of these windows can lead to this rebuild, so they go through DestroyLater
  // instead of under their own handler.
  for (wxWindow* window : panel.made)
    DestroyLater(window);
  panel.made.clear();
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  // SetSizer deletes the sizer set before, so none is left over from the last build.
  panel.window->SetSizer(sizer);
  wxRibbonButtonBar* bar = nullptr;
  bool mediumOnlyOnBar = false;
  for (Shown& shown : panel.elements) {
    // Cleared for every record before its kind is tested, so that none keeps a pointer to a window
    // of the last build, not even one whose kind cannot be shown.
    shown.buttonBar = nullptr;
    shown.buttonId = 0;
    shown.control = nullptr;
    shown.label = nullptr;
    shown.line = nullptr;
    const CRibbonBaseElement& element = *shown.element;
    // The first test that fits decides, so their order counts. Value controls, edits and links
    // come before plain buttons, as an element that is a button element as well would otherwise
    // land on a button bar.
    if (dynamic_cast<const CRibbonSeparatorElement*>(&element) != nullptr) {
      // A line between the buttons before it and the bar the next ones start, in the colour
      // of the panels' borders.
      auto* line = new wxWindow(panel.window, wxID_ANY, wxDefaultPosition, wxSize(1, -1));
      if (wxRibbonArtProvider* art = m_bar->GetArtProvider())
        line->SetBackgroundColour(art->GetColour(wxRIBBON_ART_PANEL_BORDER_COLOUR));
      panel.made.push_back(line);
      shown.line = line;
      sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 3);
      bar = nullptr;
      continue;
    } else if (dynamic_cast<const CMFCRibbonButtonsGroupEx*>(&element) != nullptr) {
      // A bar of its own with small buttons, as a group stands in one row.
      wxRibbonButtonBar* group = NewButtonBar(panel, *sizer);
      for (Shown& member : shown.members) {
        // Comes before the size call, which needs the id that AddButton gives the member.
        AddButton(*group, member);
        group->SetButtonMaxSizeClass(member.buttonId, wxRIBBON_BUTTONBAR_BUTTON_SMALL);
      }
      bar = nullptr;
      continue;
    } else if (dynamic_cast<const CRibbonLabelElement*>(&element) != nullptr) {
      shown.control = new wxStaticText(panel.window, wxID_ANY, ui::ToWx(shown.text));
    } else if (wxWindow* value = MakeValueControl(panel.window, shown)) {
      shown.control = value;
      if (shown.label != nullptr) {
        // The caption stands before its control and is listed too, so that the next build removes
        // both.
        panel.made.push_back(shown.label);
        sizer->Add(shown.label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
      }
    } else if (const auto* edit = dynamic_cast<const CRibbonEditElement*>(&element)) {
      shown.control = new wxTextCtrl(panel.window, wxID_ANY, ui::ToWx(edit->GetEditText()), wxDefaultPosition,
                                     wxSize(edit->GetWidth(), -1));
      // What the user types is the element's text.
      shown.control->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        Guarded("edit text", [&] {
          // The record is looked up when the text changes, since records may have moved since the
          // control was made. The control is created with its first text before this handler is
          // bound, so that text is not written back.
          if (Shown* s = FindByControl(event.GetEventObject()))
            const_cast<CRibbonEditElement&>(dynamic_cast<const CRibbonEditElement&>(*s->element))
                .SetEditText(event.GetString().ToStdWstring());
        });
      });
    } else if (const auto* link = dynamic_cast<const CRibbonLinkElement*>(&element)) {
      // The toolkit refuses a link without text and address; an empty one shows a blank.
      const std::wstring url = link->GetLink().empty() ? shown.text : link->GetLink();
      // With neither text nor link both become a blank; with the text "Help" and no link, "Help"
      // serves as the address too.
      const std::wstring text = shown.text.empty() && url.empty() ? L" " : shown.text;
      shown.control = new wxHyperlinkCtrl(panel.window, wxID_ANY, ui::ToWx(text), ui::ToWx(url.empty() ? L" " : url));
    } else if (dynamic_cast<const CRibbonButtonElement*>(&element) != nullptr) {
      if (bar == nullptr) {
        bar = NewButtonBar(panel, *sizer);
        mediumOnlyOnBar = false;
      }
      AddButton(*bar, shown);
      // The toolkit's bar cannot collapse a large button that follows medium-only ones (it
      // fails its check "Layout collapse resulted in increased size"): such a button stays
      // medium too.
      if (mediumOnlyOnBar)
        bar->SetButtonMaxSizeClass(shown.buttonId, wxRIBBON_BUTTONBAR_BUTTON_MEDIUM);
      // Once set, this holds for the rest of the bar: if the second of three buttons may not be
      // large, the first can still be, and the second and third stay medium.
      mediumOnlyOnBar = mediumOnlyOnBar || !shown.largeAllowed;
      continue;
    } else {
      ReportNotSupported(L"element " + std::to_wstring(shown.commandId) + L" \"" + shown.text + L"\" of kind " +
                         wxString(typeid(element).name()).ToStdWstring());
      // The element has no window, but its record stays, so its place among the elements is kept.
      continue;
    }
    if (shown.control != nullptr) {
      panel.made.push_back(shown.control);
      // Ends the run of buttons, so the next one starts a new bar after this control.
      bar = nullptr;
      shown.control->Enable(shown.enabled);
      if (shown.label != nullptr)
        shown.label->Enable(shown.enabled);
      if (!shown.toolTipTitle.empty())
        shown.control->SetToolTip(ui::ToWx(shown.toolTipTitle));
      sizer->Add(shown.control, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    }
  }
  // The toolkit computes its sizes here, so this comes after all windows have been added.
  panel.window->Realize();
}

// Each bar is bound to the same click handlers, which find the record from the event's bar and id.
// Listing the bar in the panel's made windows lets the next build remove it.
wxRibbonButtonBar* CWxRibbonBackend::NewButtonBar(Panel& panel, wxSizer& sizer)
{
  auto* bar = new wxRibbonButtonBar(panel.window);
  bar->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &CWxRibbonBackend::OnButtonClicked, this);
  bar->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &CWxRibbonBackend::OnDropDown, this);
  bar->Bind(wxEVT_RIGHT_UP, [this, bar](wxMouseEvent& event) {
    event.Skip();
    Guarded("context menu", [&] { OnBarRightClick(*bar, event); });
  });
  BindTooltip(*bar);
  sizer.Add(bar, 0, wxEXPAND);
  panel.made.push_back(bar);
  return bar;
}

void CWxRibbonBackend::AddButton(wxRibbonButtonBar& bar, Shown& shown)
{
  // The toolkit fixes a button's kind when it is added. Without sub-items it is a toggle or a
  // plain button; with them it is a hybrid, whose face and arrow act apart, if it has a default
  // command, and otherwise one drop-down.
  wxRibbonButtonKind kind = shown.checkable ? wxRIBBON_BUTTON_TOGGLE : wxRIBBON_BUTTON_NORMAL;
  if (!shown.subItems.empty())
    kind = shown.defaultCommand ? wxRIBBON_BUTTON_HYBRID : wxRIBBON_BUTTON_DROPDOWN;
  // The face applies the colour, the arrow opens the palette.
  if (dynamic_cast<const CMFCRibbonColorButtonEx*>(shown.element) != nullptr)
    kind = wxRIBBON_BUTTON_HYBRID;
  shown.buttonBar = &bar;
  // Ids run from 1, so the third button gets 3 and 0 stays free for no button. Buttons leave a bar
  // by a rebuild of the panel, not one by one, so the count gives no id twice.
  shown.buttonId = static_cast<int>(bar.GetButtonCount()) + 1;
  // An element with just a small picture uses it for the large size too.
  const RibbonImage& large = shown.large.width > 0 ? shown.large : shown.small;
  bar.AddButton(shown.buttonId, ui::ToWx(shown.text), ToWxBitmap(large, 32), ToWxBitmap(shown.small, 16),
                ToWxBitmap(DisabledOf(shown.largeDisabled, large), 32),
                ToWxBitmap(DisabledOf(shown.smallDisabled, shown.small), 16), kind, wxEmptyString);
  if (!shown.largeAllowed)
    bar.SetButtonMaxSizeClass(shown.buttonId, wxRIBBON_BUTTONBAR_BUTTON_MEDIUM);
  // A new button starts enabled and not pressed, so the recorded state has to be applied for it to
  // survive a rebuild.
  bar.EnableButton(shown.buttonId, shown.enabled);
  bar.ToggleButton(shown.buttonId, shown.checked);
}

void CWxRibbonBackend::BindTooltip(wxRibbonButtonBar& bar)
{
  // The bar finds its hovered button in its own handler, which runs after this one.
  bar.Bind(wxEVT_MOTION, [this, &bar](wxMouseEvent& event) {
    event.Skip();
    const wxPoint pointer = bar.ClientToScreen(event.GetPosition());
    std::weak_ptr<CWxRibbonBackend*> alive = m_alive;
    // The call is queued on the bar itself and is dropped if the bar is destroyed first, so the
    // reference holds when it runs. The backend may go earlier, hence the check through m_alive.
    bar.CallAfter([alive, &bar, pointer] {
      if (const auto backend = alive.lock(); backend && *backend != nullptr)
        Guarded("tooltip", [&] { (*backend)->ShowHoveredTip(bar, pointer); });
    });
  });
  bar.Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
    event.Skip();
    // Forgetting the bar lets the tip open again when the pointer returns to the same button.
    m_tipBar = nullptr;
    if (m_tooltip != nullptr)
      m_tooltip->HideTip();
  });
}

// Opens, keeps or hides the tip according to the button under the pointer. Between buttons the id
// is 0, for which FindOnBar finds no record, and the tip is hidden.
void CWxRibbonBackend::ShowHoveredTip(wxRibbonButtonBar& bar, wxPoint pointer)
{
  if (m_tooltip == nullptr)
    return;
  wxRibbonButtonBarButtonBase* hovered = bar.GetHoveredItem();
  const int buttonId = hovered != nullptr ? bar.GetItemId(hovered) : 0;
  if (&bar == m_tipBar && buttonId == m_tipButton)
    return;  // the tip stays where it opened while the pointer moves over its button
  // Remembered also when no tip follows, so that further moves over the same spot end at the test
  // above.
  m_tipBar = &bar;
  m_tipButton = buttonId;
  const Shown* found = FindOnBar(&bar, buttonId);
  const auto* settings = found != nullptr ? dynamic_cast<const CMFCTooltipControl*>(found->element) : nullptr;
  const std::wstring title = found != nullptr ? TipTitle(*found) : std::wstring();
  // A title, a description or a picture is enough for a tip; with none of them there is nothing to
  // show.
  if (found == nullptr ||
      (title.empty() && found->toolTipDescription.empty() && (settings == nullptr || !settings->HasPicture()))) {
    m_tooltip->HideTip();
    return;
  }
  m_tooltip->ShowTip(title, found->toolTipDescription, settings, found->large.width > 0 ? found->large : found->small,
                     pointer);
}

// With the shortcut "Ctrl+S", a button "Save" without a tip title gives "Save (Ctrl+S)". Without a
// shortcut the title stays empty, and ShowHoveredTip then needs a description or picture.
std::wstring CWxRibbonBackend::TipTitle(const Shown& shown) const
{
  const auto shortcut = m_shortcuts.find(shown.commandId);
  if (shortcut == m_shortcuts.end())
    return shown.toolTipTitle;
  // A button with a shortcut names it, also one whose tip is otherwise its caption.
  return (shown.toolTipTitle.empty() ? shown.text : shown.toolTipTitle) + L" (" + shortcut->second + L")";
}

// Sends the same four pictures that AddButton gives a new button, so a change to one belongs in
// the other. An element that is not on a button bar has nowhere to show them.
void CWxRibbonBackend::PushButtonIcons(const Shown& shown)
{
  if (shown.buttonBar == nullptr)
    return;
  const RibbonImage& large = shown.large.width > 0 ? shown.large : shown.small;
  shown.buttonBar->SetButtonIcon(shown.buttonId, ToWxBitmap(large, 32), ToWxBitmap(shown.small, 16),
                                 ToWxBitmap(DisabledOf(shown.largeDisabled, large), 32),
                                 ToWxBitmap(DisabledOf(shown.smallDisabled, shown.small), 16));
}

void CWxRibbonBackend::OnButtonClicked(wxRibbonButtonBarEvent& event)
{
  Guarded("button click", [&] {
    if (Shown* shown = FindOnBar(event.GetBar(), event.GetId()))
      ClickShown(*shown);
  });
}

// Shared by the mouse and the key tips. It lets the model take the click, copies the resulting
// check state back and then sends the command.
void CWxRibbonBackend::ClickShown(Shown& shown)
{
  const int commandId = shown.commandId;
  // The face first: a check button turns over, the colour button sends its colour itself.
  const bool send = ClickElementFace(const_cast<CRibbonBaseElement&>(*shown.element));
  if (const auto* button = dynamic_cast<const CRibbonButtonElement*>(shown.element);
      button != nullptr && shown.buttonBar != nullptr) {
    // The toolkit turns a toggle button over by itself when clicked, but the model has the last
    // word. Setting its state here undoes a turn the model did not follow, and shows one after a
    // press by key tip.
    shown.checked = button->IsChecked();
    shown.buttonBar->ToggleButton(shown.buttonId, shown.checked);
  }
  if (send && m_listener != nullptr)
    m_listener->OnCommand(commandId);
}

void CWxRibbonBackend::OnDropDown(wxRibbonButtonBarEvent& event)
{
  Guarded("drop-down", [&] {
    const Shown* found = FindOnBar(event.GetBar(), event.GetId());
    if (found == nullptr)
      return;
    // The colour button has its own pop-up, so it must be told apart before the general menu
    // opens.
    if (dynamic_cast<const CMFCRibbonColorButtonEx*>(found->element) != nullptr) {
      OpenColorPalette(*found, ScreenRectOf(*found));
      return;
    }
    OpenSubItems(*found, *event.GetBar(), ScreenRectOf(*found), false);
  });
}

// Opens the sub-items as a menu, under the anchor for a button or under the whole owner for a
// gallery. A menu still open from before is destroyed.
CWxRibbonMenu* CWxRibbonBackend::OpenSubItems(const Shown& shown, wxWindow& owner, const wxRect& anchor, bool gallery)
{
  // Copied: the listener may change the button while its menu is open.
  const int commandId = shown.commandId;
  const std::vector<RibbonSubItem> items = shown.subItems;
  // Told before the menu opens. The menu shows the items copied above, even if the listener
  // replaces the button's list.
  if (m_listener != nullptr)
    m_listener->OnDropDown(commandId);
  if (m_openMenu)
    m_openMenu->Destroy();
  const RibbonMenuLook look = MenuLook(false);
  // The owner may be destroyed by a rebuild while the menu is open, and the menu, a child of the
  // bar, may outlive the backend. Both callbacks therefore hold weak references and do nothing for
  // what is gone.
  wxWeakRef<wxWindow> bar(&owner);
  std::weak_ptr<CWxRibbonBackend*> alive = m_alive;
  auto* menu = new CWxRibbonMenu(
      m_bar, items, look,
      [alive](int chosen) {
        if (const auto backend = alive.lock(); backend && *backend != nullptr && (*backend)->m_listener != nullptr)
          (*backend)->m_listener->OnCommand(chosen);
      },
      [bar, alive] {
        // The pointer went to the menu: the button it left keeps no highlight.
        if (bar)
          ClearHover(bar.get());
        if (const auto backend = alive.lock(); backend && *backend != nullptr && (*backend)->m_tooltip != nullptr)
          (*backend)->m_tooltip->HideTip();
      });
  m_openMenu = menu;
  if (gallery)
    PopupGalleryMenu(owner, *menu);
  else
    PopupSubItems(anchor, *menu);
  return m_openMenu;
}

// A menu that was dismissed but still exists counts as none.
CWxRibbonMenu* CWxRibbonBackend::GetOpenMenu() const
{
  return m_openMenu && m_openMenu->IsShown() ? m_openMenu.get() : nullptr;
}

// The toolkit drops its highlight in its leave handlers, so each button bar and panel from the
// given window upwards is sent a leave event, up to the ribbon bar. The handler bound in
// BindTooltip receives it as well and hides the tip.
void CWxRibbonBackend::ClearHover(wxWindow* bar)
{
  for (wxWindow* window = bar; window != nullptr; window = window->GetParent()) {
    if (dynamic_cast<wxRibbonButtonBar*>(window) != nullptr || dynamic_cast<wxRibbonPanel*>(window) != nullptr) {
      // A pointer outside the window: the panel tests the position it is given.
      wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
      leave.SetPosition(wxPoint(-1, -1));
      leave.SetEventObject(window);
      window->ProcessWindowEvent(leave);
      window->Refresh();
    }
    if (dynamic_cast<wxRibbonBar*>(window) != nullptr)
      break;
  }
}

// A button has no window of its own, so its rectangle on the bar is moved to the screen: a bar at
// (200, 50) with a button at (40, 2) gives (240, 52). A record with neither button nor control
// gives an empty rectangle.
wxRect CWxRibbonBackend::ScreenRectOf(const Shown& shown) const
{
  if (shown.buttonBar != nullptr) {
    wxRect rect = shown.buttonBar->GetItemRect(shown.buttonId);
    rect.SetPosition(shown.buttonBar->ClientToScreen(rect.GetPosition()));
    return rect;
  }
  return shown.control != nullptr ? shown.control->GetScreenRect() : wxRect();
}

// The event tells just the position on the bar, so the button is found by its rectangle. Nothing
// happens between buttons or for a button without a command id.
void CWxRibbonBackend::OnBarRightClick(wxRibbonButtonBar& bar, wxMouseEvent& event)
{
  if (!m_contextMenu)
    return;
  for (std::size_t i = 0; i < bar.GetButtonCount(); ++i) {
    const int id = bar.GetItemId(bar.GetItem(i));
    if (!bar.GetItemRect(id).Contains(event.GetPosition()))
      continue;
    if (const Shown* shown = FindOnBar(&bar, id); shown != nullptr && shown->commandId != 0)
      m_contextMenu(shown->commandId, bar, event.GetPosition());
    // The button under the pointer has been found, whether or not a menu came of it.
    return;
  }
}

void CWxRibbonBackend::OpenColorPalette(const Shown& shown, const wxRect& button)
{
  // The handlers below use this address for comparison; they reach the element itself through a
  // record that still holds it.
  const CRibbonBaseElement* key = shown.element;
  const auto& element = dynamic_cast<const CMFCRibbonColorButtonEx&>(*key);
  if (m_listener != nullptr)
    m_listener->OnDropDown(shown.commandId);
  // One palette at a time: the last one goes before a new one is made.
  if (m_palette != nullptr)
    m_palette->Destroy();
  // The element may go while the palette is open: it is looked up at each act.
  const auto color = [this, key]() -> CMFCRibbonColorButtonEx* {
    const Shown* s = FindIf([key](const Shown& x) { return x.element == key; });
    return s != nullptr ? const_cast<CMFCRibbonColorButtonEx*>(dynamic_cast<const CMFCRibbonColorButtonEx*>(s->element))
                        : nullptr;
  };
  CWxColorPalette::Handlers handlers;
  handlers.highlight = [color](int index) {
    if (CMFCRibbonColorButtonEx* e = color())
      e->NotifyHighlightListItem(index);
  };
  handlers.pick = [color](int index) {
    if (CMFCRibbonColorButtonEx* e = color())
      e->OnClickPaletteIcon(index);
  };
  handlers.command = [this](int commandId) { NotifyCommand(commandId); };
  m_palette = new CWxColorPalette(m_bar, element, shown.subItems, std::move(handlers));
  // A size of zero puts the palette's corner right at the button's lower left.
  m_palette->Position(button.GetBottomLeft(), wxSize(0, 0));
  m_palette->Popup();
}

void CWxRibbonBackend::PopupSubItems(const wxRect& button, CWxRibbonMenu& menu) { menu.OpenAt(button.GetBottomLeft()); }

void CWxRibbonBackend::PopupGalleryMenu(wxWindow& gallery, CWxRibbonMenu& menu)
{
  menu.OpenAt(gallery.GetScreenRect().GetBottomLeft());
}

RibbonPageHandle CWxRibbonBackend::AddPage(const std::wstring& name, int position)
{
  // Read before the insertion, because the bar's active index is translated through m_pages. With
  // A and B and B active at index 1, inserting a page at 0 first would make index 1 mean A.
  const RibbonPageHandle active = GetActivePage();
  Page page;
  page.handle = ++m_nextHandle;
  page.name = name;
  const int index = IndexOrEnd(m_pages, position);
  const bool atEnd = index == static_cast<int>(m_pages.size());
  m_pages.insert(m_pages.begin() + index, page);
  // A last page can simply be appended to the bar; any other place means rebuilding all of them.
  // Before Create both ways leave just the record.
  if (atEnd)
    BuildPage(m_pages.back());
  else
    BuildAllPages(active);  // the toolkit's bar only appends pages
  return page.handle;
}

void CWxRibbonBackend::SetPageName(RibbonPageHandle handle, const std::wstring& name, const std::wstring& keyTip)
{
  if (Page* page = FindPage(handle)) {
    page->name = name;
    page->keyTip = keyTip;
    if (page->window != nullptr)
      page->window->SetLabel(ui::ToWx(name));
  }
}

// Gives 0, no page's handle, for an index outside the list, which covers the -1 of a bar without
// an active page.
RibbonPageHandle CWxRibbonBackend::GetPageAt(int index) const
{
  return index < 0 || static_cast<std::size_t>(index) >= m_pages.size() ? 0 : m_pages[index].handle;
}

int CWxRibbonBackend::GetPageIndex(RibbonPageHandle page) const
{
  for (std::size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i].handle == page)
      return static_cast<int>(i);
  return -1;
}

void CWxRibbonBackend::ShowPage(RibbonPageHandle handle, bool show)
{
  const int index = GetPageIndex(handle);
  if (index < 0)
    return;
  // Recorded first: BuildAllPages reads it to restore the tabs, also when the bar does not exist
  // yet.
  m_pages[index].visible = show;
  if (m_bar == nullptr)
    return;
  m_bar->ShowPage(static_cast<size_t>(index), show);
  // The toolkit's bar goes on showing its active page when every tab is hidden: a bar without
  // a visible page shows nothing at all.
  const bool anyVisible =
      std::any_of(m_pages.begin(), m_pages.end(), [](const Page& page) { return page.visible; });
  // Compared first, so the frame is laid out again just when the bar as a whole appears or goes.
  if (m_bar->IsShown() != anyVisible) {
    m_bar->Show(anyVisible);
    if (wxWindow* frame = m_bar->GetParent())
      frame->Layout();
  }
}

bool CWxRibbonBackend::IsPageVisible(RibbonPageHandle handle) const
{
  const int index = GetPageIndex(handle);
  if (index < 0)
    return false;
  // Once there is a bar it is asked itself; before that the record answers.
  return m_bar != nullptr ? m_bar->IsPageShown(static_cast<size_t>(index)) : m_pages[index].visible;
}

bool CWxRibbonBackend::SetActivePage(RibbonPageHandle handle, bool)
{
  const int index = GetPageIndex(handle);
  if (index < 0 || m_bar == nullptr)
    return false;
  return m_bar->SetActivePage(static_cast<size_t>(index));
}

RibbonPageHandle CWxRibbonBackend::GetActivePage() const
{
  return m_bar == nullptr ? 0 : GetPageAt(m_bar->GetActivePage());
}

void CWxRibbonBackend::ToggleMinimized()
{
  if (m_bar != nullptr)
    m_bar->ShowPanels(!m_bar->ArePanelsShown());
}

bool CWxRibbonBackend::IsMinimized() const { return m_bar != nullptr && !m_bar->ArePanelsShown(); }

// Works like AddPage one level down: a negative or too large position means the end, and an
// unknown page gives 0.
RibbonPanelHandle CWxRibbonBackend::AddPanel(RibbonPageHandle handle, const std::wstring& name, int position)
{
  Page* page = FindPage(handle);
  if (page == nullptr)
    return 0;
  Panel panel;
  panel.handle = ++m_nextHandle;
  panel.name = name;
  const int index = IndexOrEnd(page->panels, position);
  const bool atEnd = index == static_cast<int>(page->panels.size());
  page->panels.insert(page->panels.begin() + index, panel);
  // The page has no window yet; BuildPage will make the panel's from this record.
  if (page->window == nullptr)
    return panel.handle;
  if (atEnd) {
    Panel& added = page->panels.back();
    added.window = new wxRibbonPanel(page->window, wxID_ANY, ui::ToWx(name));
    BuildPanel(added);
  } else {
    BuildPage(*page);  // panels stand in the order they were made
  }
  return panel.handle;
}

void CWxRibbonBackend::SetPanelName(RibbonPanelHandle handle, const std::wstring& name, const std::wstring& keyTip)
{
  if (Panel* panel = FindPanel(handle)) {
    panel->name = name;
    panel->keyTip = keyTip;  // a collapsed panel's: the toolkit's panels never collapse to a button
    if (panel->window != nullptr)
      panel->window->SetLabel(ui::ToWx(name));
  }
}

void CWxRibbonBackend::SetPanelColumns(RibbonPanelHandle handle, bool justifyColumns, bool centerColumnVert)
{
  // Kept for a rebuild; the toolkit's button bars lay their columns out themselves.
  if (Panel* panel = FindPanel(handle)) {
    panel->justifyColumns = justifyColumns;
    panel->centerColumnVert = centerColumnVert;
  }
}

void CWxRibbonBackend::InsertElement(RibbonPanelHandle handle, int index, const CRibbonBaseElement& element)
{
  Panel* panel = FindPanel(handle);
  if (panel == nullptr)
    return;
  panel->elements.insert(panel->elements.begin() + IndexOrEnd(panel->elements, index), Snapshot(element));
  BuildPanel(*panel);
  // A quick-access copy takes its text and picture from the ribbon element with its command id,
  // and that may be the one just inserted.
  ShowQuickAccess();
}

// Looks among the panel's own elements. A button within a group is not found here; its record goes
// when the group is read again.
void CWxRibbonBackend::RemoveElement(RibbonPanelHandle handle, const CRibbonBaseElement& element)
{
  Panel* panel = FindPanel(handle);
  if (panel == nullptr)
    return;
  const auto it = std::find_if(panel->elements.begin(), panel->elements.end(),
                               [&element](const Shown& shown) { return shown.element == &element; });
  if (it == panel->elements.end())
    return;
  panel->elements.erase(it);
  BuildPanel(*panel);
}

// Hands the application menu its entries again if one of them belongs to the element. A null text
// leaves the stored text alone and just makes the view take the entries anew.
void CWxRibbonBackend::FollowMenuEntry(const CRibbonBaseElement& element, const std::wstring* text)
{
  bool found = false;
  for (RibbonMenuEntry& entry : m_applicationMenu)
    if (entry.element == &element) {
      found = true;
      if (text != nullptr)
        entry.text = *text;
    }
  if (found && m_menu != nullptr)
    m_menu->SetEntries(m_applicationMenu);
}

void CWxRibbonBackend::SetElementText(const CRibbonBaseElement& element, const std::wstring& text)
{
  FollowMenuEntry(element, &text);
  if (Shown* shown = FindElement(element)) {
    shown->text = text;
    // A bar button takes the text itself; a value control shows it in the caption beside it. A
    // text entry without a caption is left alone, because what it holds is the user's value.
    if (shown->buttonBar != nullptr)
      shown->buttonBar->SetButtonText(shown->buttonId, ui::ToWx(text));
    else if (shown->label != nullptr)
      shown->label->SetLabel(ui::ToWx(text));
    else if (shown->control != nullptr && dynamic_cast<wxTextEntry*>(shown->control) == nullptr)
      shown->control->SetLabel(ui::ToWx(text));
  }
  // A status-bar element shows its new text in its field.
  if (FindStatusField(element) >= 0)
    BuildStatusBar();
}

void CWxRibbonBackend::SetElementEnabled(const CRibbonBaseElement& element, bool enabled)
{
  FollowMenuEntry(element, nullptr);
  if (Shown* shown = FindElement(element)) {
    shown->enabled = enabled;
    if (shown->buttonBar != nullptr)
      shown->buttonBar->EnableButton(shown->buttonId, enabled);
    else if (shown->control != nullptr)
      shown->control->Enable(enabled);
    // A value control's caption greys with it.
    if (shown->label != nullptr)
      shown->label->Enable(enabled);
  }
  // An element shown as plain text has the status bar itself as its window, and disabling that
  // would grey every other field with it.
  if (wxWindow* status = FindStatusWindow(element); status != nullptr && status != m_statusBar)
    status->Enable(enabled);
}

void CWxRibbonBackend::SetElementChecked(const CRibbonBaseElement& element, bool checked)
{
  Panel* panel = nullptr;
  if (Shown* shown = FindElement(element, &panel)) {
    // A button that became a check button, or stopped being one, is of another kind.
    const auto* button = dynamic_cast<const CRibbonButtonElement*>(&element);
    if (button != nullptr && button->IsCheckable() != shown->checkable && shown->buttonBar != nullptr) {
      shown->checkable = button->IsCheckable();
      shown->checked = checked;
      // The kind cannot be changed on a live bar. The rebuild also applies the check state just
      // recorded, so nothing is left to do after it.
      BuildPanel(*panel);
      return;
    }
    shown->checked = checked;
    // SetValue on a check box sends no event, so the model does not hear its own change back.
    if (shown->buttonBar != nullptr)
      shown->buttonBar->ToggleButton(shown->buttonId, checked);
    else if (auto* box = dynamic_cast<wxCheckBox*>(shown->control))
      box->SetValue(checked);
  }
}

void CWxRibbonBackend::SetElementDefaultCommand(const CRibbonBaseElement& element, bool isDefault)
{
  Panel* panel = nullptr;
  // Comparing first spares the rebuild when the model repeats a state it has already set.
  if (Shown* shown = FindElement(element, &panel); shown != nullptr && shown->defaultCommand != isDefault) {
    shown->defaultCommand = isDefault;
    BuildPanel(*panel);  // the button's kind changes
  }
}

void CWxRibbonBackend::SetElementLargeAllowed(const CRibbonBaseElement& element, bool allowed)
{
  Panel* panel = nullptr;
  if (Shown* shown = FindElement(element, &panel); shown != nullptr && shown->largeAllowed != allowed) {
    // Recorded even if the element is not on a bar; the next build reads it.
    shown->largeAllowed = allowed;
    // The later buttons of its bar may have to follow it (see BuildPanel).
    if (shown->buttonBar != nullptr && panel != nullptr)
      BuildPanel(*panel);
  }
}

void CWxRibbonBackend::SetElementImages(const CRibbonBaseElement& element, const RibbonImage& small,
                                        const RibbonImage& large)
{
  if (Shown* shown = FindElement(element)) {
    shown->small = small;
    shown->large = large;
    // New pictures can be set on a live button, so no rebuild is needed. The quick-access copy
    // holds the small one too and is refreshed after it.
    PushButtonIcons(*shown);
    ShowQuickAccess();
  }
}

void CWxRibbonBackend::SetElementDisabledImages(const CRibbonBaseElement& element, const RibbonImage& small,
                                                const RibbonImage& large)
{
  if (Shown* shown = FindElement(element)) {
    shown->smallDisabled = small;
    shown->largeDisabled = large;
    PushButtonIcons(*shown);
    ShowQuickAccess();
  }
}

void CWxRibbonBackend::SetElementSubItems(const CRibbonBaseElement& element, const std::vector<RibbonSubItem>& items)
{
  Panel* panel = nullptr;
  if (Shown* shown = FindElement(element, &panel)) {
    // Going from no sub-items to some, or back, changes the button's kind as AddButton chooses it.
    // Any other change needs just the record, since the menu is made from it when it opens.
    const bool kindChanges = shown->subItems.empty() != items.empty();
    shown->subItems = items;
    if (kindChanges)
      BuildPanel(*panel);
  }
}

void CWxRibbonBackend::SetElementToolTip(const CRibbonBaseElement& element, const std::wstring& title,
                                         const std::wstring& description)
{
  FollowMenuEntry(element, nullptr);
  if (Shown* shown = FindElement(element)) {
    shown->toolTipTitle = title;
    shown->toolTipDescription = description;
    // For a button on a bar the record is enough, because ShowHoveredTip reads it when the pointer
    // arrives.
    if (shown->control != nullptr)
      shown->control->SetToolTip(ui::ToWx(title));
  }
}

// Works out every copy from the model's present state and hands the strip the whole list, so it is
// called after each change a copy could show. The ribbon's element is the first source, then an
// application menu entry; an element set for the command supplies what is still missing.
void CWxRibbonBackend::ShowQuickAccess()
{
  if (m_strip == nullptr)
    return;
  m_strip->SetMenuLook(MenuLook(false));
  std::vector<CWxQuickAccessStrip::Copy> copies;
  for (const int commandId : m_quickAccess) {
    CWxQuickAccessStrip::Copy copy;
    copy.commandId = commandId;
    // Separators, and all copies while there is no namer, keep an empty id, which the strip's
    // searches by id do not find.
    if (commandId != 0 && m_namer)
      copy.id = m_namer(commandId);
    if (const Shown* source = commandId != 0 ? FindSource(commandId) : nullptr) {
      copy.text = source->text;
      copy.image = source->small;
      copy.disabledImage = DisabledOf(source->smallDisabled, source->small);
      copy.subItems = source->subItems;
      copy.defaultCommand = source->defaultCommand;
      // Already ends in the shortcut if there is one, so the general shortcut step further down
      // passes it over.
      copy.toolTip = TipTitle(*source);
    } else if (const RibbonMenuEntry* entry = FindMenuEntry(commandId)) {
      // A command of the application menu only (New, Open): the entry's text, small image
      // and sub-items.
      copy.text = entry->element != nullptr ? entry->element->GetText() : entry->text;
      if (const auto* button = dynamic_cast<const CRibbonButtonElement*>(entry->element)) {
        copy.image = ToRibbonImage(button->GetImage(false));
        for (const auto& item : button->GetSubItems())
          copy.subItems.push_back(RibbonSubItem{item->GetID(), item->GetText(), item.get()});
        copy.defaultCommand = button->IsDefaultCommand();
      }
      copy.disabledImage = DisabledOf({}, copy.image);
    }
    // Reached by copies without a ribbon source: an entry "Open" with the shortcut "Ctrl+O" gives
    // "Open (Ctrl+O)".
    if (const auto shortcut = m_shortcuts.find(commandId); shortcut != m_shortcuts.end() && copy.toolTip.empty())
      copy.toolTip = copy.text + L" (" + shortcut->second + L")";
    if (const auto element = m_quickAccessElements.find(commandId); element != m_quickAccessElements.end()) {
      // Null for any other kind of element; the strip opens its list of steps just for this one.
      copy.undo = dynamic_cast<CMFCRibbonUndoButtonEx*>(element->second);
      if (copy.text.empty())
        copy.text = element->second->GetText();
    }
    // Enabling is kept by command id, apart from the source element's own state, so a command
    // without any source can be disabled too.
    copy.enabled = std::find(m_quickAccessDisabled.begin(), m_quickAccessDisabled.end(), commandId) ==
                   m_quickAccessDisabled.end();
    copies.push_back(std::move(copy));
  }
  m_strip->SetCopies(copies);
}

void CWxRibbonBackend::SetQuickAccessCommands(const std::vector<int>& commandIds)
{
  m_quickAccess = commandIds;
  ShowQuickAccess();
}

void CWxRibbonBackend::SetQuickAccessCommandEnabled(int commandId, bool enabled)
{
  // Removed first in either case, so the id stands in the list once at most, however often it is
  // disabled.
  std::erase(m_quickAccessDisabled, commandId);
  if (!enabled)
    m_quickAccessDisabled.push_back(commandId);
  // The strip's buttons are switched in place; this change needs no rebuild.
  if (m_strip != nullptr)
    m_strip->SetEnabled(commandId, enabled);
}

void CWxRibbonBackend::SetQuickAccessElement(int commandId, CRibbonBaseElement* element)
{
  // Kept as a plain pointer that ShowQuickAccess uses at each refresh, so the element has to live
  // as long as it is registered here.
  m_quickAccessElements[commandId] = element;
  ShowQuickAccess();
}

void CWxRibbonBackend::SetApplicationButton(const std::wstring& toolTip)
{
  m_applicationToolTip = toolTip;
  if (m_menu != nullptr)
    m_menu->SetButtonToolTip(toolTip);
}

void CWxRibbonBackend::SetApplicationMenu(const std::vector<RibbonMenuEntry>& entries)
{
  m_applicationMenu = entries;
  // The view copies what it shows; the elements stay the model's.
  if (m_menu != nullptr)
    m_menu->SetEntries(entries);
  // Copies without an element on the ribbon take their text and picture from these entries.
  ShowQuickAccess();
}

void CWxRibbonBackend::ShowElementValue(const CRibbonBaseElement& element)
{
  if (const Shown* shown = FindElement(element))
    SyncValueControl(*shown);
}

// Gathers requests: however many come before the queued call runs, one RecalcLayout answers them.
// Without a bar there is nothing to lay out.
void CWxRibbonBackend::RequestLayout()
{
  if (m_layoutPending || m_bar == nullptr)
    return;
  m_layoutPending = true;
  std::weak_ptr<CWxRibbonBackend*> alive = m_alive;
  m_bar->CallAfter([alive] {
    if (const auto backend = alive.lock(); backend && *backend != nullptr) {
      (*backend)->m_layoutPending = false;
      // The pending mark is cleared before this, so a request made during the layout queues
      // another pass instead of being lost.
      Guarded("layout", [&] { (*backend)->RecalcLayout(); });
    }
  });
}

void CWxRibbonBackend::RecalcLayout()
{
  ++m_layoutPasses;
  if (m_bar == nullptr)
    return;
  // The bar works out its own size first, and its parent is then laid out around the result.
  m_bar->Realize();
  if (wxWindow* frame = m_bar->GetParent())
    frame->Layout();
  m_bar->Refresh();
}

void CWxRibbonBackend::UpdateCommandUI()
{
  // States are pushed as they change; the value controls' items and values are read again
  // (the model changes them without telling), then the toolkit draws.
  for (Page& page : m_pages)
    for (Panel& panel : page.panels) {
      bool groupChanged = false;
      for (Shown& shown : panel.elements) {
        // The call stands before the ||, so each group is read even after an earlier one has
        // changed; the other way round the later ones would be skipped.
        groupChanged = ReadGroupAgain(shown) || groupChanged;
        SyncValueControl(shown);
      }
      // Rebuilt once after the loop, when all groups of the panel have been read; BuildPanel
      // replaces the controls the loop was working on.
      if (groupChanged)
        BuildPanel(panel);
    }
  if (m_bar != nullptr)
    m_bar->Refresh();
}

void CWxRibbonBackend::SetShortcutTexts(std::map<int, std::wstring> texts)
{
  // Tips on the ribbon read this map when they open; the menu view and the strip hold their own
  // texts and have to be told.
  m_shortcuts = std::move(texts);
  if (m_menu != nullptr)
    m_menu->SetShortcutTexts(m_shortcuts);
  ShowQuickAccess();
}

// ---- What the key tips reach ----

std::vector<CWxRibbonBackend::PageTab> CWxRibbonBackend::GetPageTabs() const
{
  std::vector<PageTab> tabs;
  if (m_bar == nullptr || !m_bar->IsShown())
    return tabs;
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    if (!m_pages[i].visible)
      continue;
    // The cast holds because Create makes the bar as a CTabRectBar.
    wxRect rect = static_cast<CTabRectBar*>(m_bar)->GetTabRect(i);
    rect.SetPosition(m_bar->ClientToScreen(rect.GetPosition()));
    // The index is the page's place in m_pages, not a count of visible tabs: with the second of
    // three pages hidden the tabs carry 0 and 2, as ActivatePageAt expects.
    tabs.push_back(PageTab{static_cast<int>(i), m_pages[i].name, m_pages[i].keyTip, rect});
  }
  return tabs;
}

void CWxRibbonBackend::ActivatePageAt(int index)
{
  if (m_bar == nullptr || index < 0 || static_cast<std::size_t>(index) >= m_pages.size())
    return;
  // A minimised ribbon is unfolded first, since GetReachable reports nothing while the panels are
  // hidden.
  if (!m_bar->ArePanelsShown())
    m_bar->ShowPanels(true);
  m_bar->SetActivePage(static_cast<std::size_t>(index));
}

// Lists what a key tip can act on in the active page, with its place on the screen. The pointers
// lead into the records and are meant for use at once; the key tips keep the element instead.
std::vector<CWxRibbonBackend::Reachable> CWxRibbonBackend::GetReachable() const
{
  std::vector<Reachable> reachable;
  const int active = m_bar != nullptr ? m_bar->GetActivePage() : -1;
  if (active < 0 || static_cast<std::size_t>(active) >= m_pages.size() || !m_bar->ArePanelsShown())
    return reachable;
  const auto add = [&](const Shown& shown) {
    // Leaves out labels and separators, and also a group itself, which has no bar of its own in
    // its record; its members are added one by one.
    if (shown.buttonBar == nullptr && (shown.control == nullptr || dynamic_cast<wxStaticText*>(shown.control) != nullptr))
      return;
    const wxRect rect = ScreenRectOf(shown);
    // An empty rectangle means there is no place on the screen for a badge.
    if (!rect.IsEmpty())
      reachable.push_back(Reachable{&shown, rect});
  };
  for (const Panel& panel : m_pages[static_cast<std::size_t>(active)].panels)
    for (const Shown& shown : panel.elements) {
      add(shown);
      for (const Shown& member : shown.members)
        add(member);
    }
  return reachable;
}

// Does what a click would and returns the menu it opened, or null if there is none. The key tips
// go on to the menu's rows in the first case and end in the second.
CWxRibbonMenu* CWxRibbonBackend::Press(const CRibbonBaseElement* element)
{
  // Found afresh: the panel may have been built again since its tip was shown.
  Shown* shown = FindIf([element](const Shown& s) { return s.element == element; });
  if (shown == nullptr || !shown->enabled)
    return nullptr;
  if (shown->buttonBar != nullptr) {
    if (dynamic_cast<const CMFCRibbonColorButtonEx*>(shown->element) != nullptr) {
      OpenColorPalette(*shown, ScreenRectOf(*shown));
      return nullptr;
    }
    // Sub-items win over a default command here: a button whose face and arrow act apart opens its
    // menu when reached by key.
    if (!shown->subItems.empty())
      return OpenSubItems(*shown, *shown->buttonBar, ScreenRectOf(*shown), false);
    ClickShown(*shown);
    return nullptr;
  }
  if (auto* box = dynamic_cast<wxCheckBox*>(shown->control)) {
    // As the user's click: the box turns over and says so.
    box->SetValue(!box->GetValue());
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(box->GetValue() ? 1 : 0);
    box->ProcessWindowEvent(click);
    return nullptr;
  }
  // Any other control, such as a text field, gets the focus so that the user can go on typing in
  // it.
  if (shown->control != nullptr)
    shown->control->SetFocus();
  return nullptr;
}

// ---- The status bar ----

void CWxRibbonBackend::AddStatusElement(const CRibbonBaseElement& element, const std::wstring& label, bool extended)
{
  StatusShown shown;
  shown.element = &element;
  shown.extended = extended;
  shown.label = label;
  // The main area's elements stand before the extended ones, each area in the order added.
  const auto at = extended ? m_status.end()
                           : std::find_if(m_status.begin(), m_status.end(),
                                          [](const StatusShown& s) { return s.extended; });
  // With a in the main area and X in the extended one, adding b to the main area gives a, b, X.
  // FindStatusField and BuildStatusBar rely on the two areas not being mixed.
  m_status.insert(at, shown);
  BuildStatusBar();
}

void CWxRibbonBackend::RemoveStatusElement(const CRibbonBaseElement& element)
{
  const auto it = std::find_if(m_status.begin(), m_status.end(),
                               [&element](const StatusShown& s) { return s.element == &element; });
  if (it == m_status.end())
    return;
  m_status.erase(it);
  BuildStatusBar();
}

void CWxRibbonBackend::RecalcStatusBarLayout() { BuildStatusBar(); }

// Counts fields as BuildStatusBar lays them out, so the two must stay in step. With a and b in the
// main area and X extended, a is 0, b is 1, the stretching field is 2 and X is 3. An unknown
// element gives -1.
int CWxRibbonBackend::FindStatusField(const CRibbonBaseElement& element) const
{
  int field = 0;
  bool stretchPassed = false;
  for (const StatusShown& shown : m_status) {
    if (shown.extended && !stretchPassed) {
      ++field;  // the stretching field between the two areas
      stretchPassed = true;
    }
    if (shown.element == &element)
      return field;
    ++field;
  }
  return -1;
}

// An element shown as text has no control, so the status bar itself is returned; an unknown
// element gives null.
wxWindow* CWxRibbonBackend::FindStatusWindow(const CRibbonBaseElement& element) const
{
  for (const StatusShown& shown : m_status)
    if (shown.element == &element)
      return shown.control != nullptr ? shown.control : m_statusBar;
  return nullptr;
}

// Makes all fields and controls anew from m_status. Widths and texts grow together, one entry for
// each element plus the stretching field, so an index means the same field in both.
void CWxRibbonBackend::BuildStatusBar()
{
  if (m_statusBar == nullptr)
    return;
  for (StatusShown& shown : m_status) {
    if (shown.control != nullptr)
      DestroyLater(shown.control);
    shown.control = nullptr;
  }
  std::vector<int> widths;
  std::vector<wxString> texts;
  bool stretchPlaced = false;
  const auto stretch = [&] {
    // A negative width makes wxStatusBar give the field a share of the space left over, which
    // pushes the extended area to the right.
    widths.push_back(-1);
    texts.emplace_back();
    stretchPlaced = true;
  };
  for (StatusShown& shown : m_status) {
    if (shown.extended && !stretchPlaced)
      stretch();
    const CRibbonBaseElement& element = *shown.element;
    const wxString text = ui::ToWx(element.GetText());
    // The text's width plus 16 pixels of room: a text 50 wide gets a field of 66. Sliders and
    // buttons replace this with their own width below.
    int width = m_statusBar->GetTextExtent(text).x + 16;
    if (dynamic_cast<const CRibbonLabelElement*>(&element) != nullptr) {
      texts.push_back(text);
    } else if (const auto* slider = dynamic_cast<const CMFCRibbonSliderEx*>(&element)) {
      // Taking the larger of the two limits keeps the range from being reversed: limits of 10 and
      // 0 give 10 to 10.
      auto* control = new wxSlider(m_statusBar, wxID_ANY, slider->GetPos(), slider->GetRangeMin(),
                                   std::max(slider->GetRangeMin(), slider->GetRangeMax()), wxDefaultPosition,
                                   wxSize(slider->GetWidth(), -1));
      const CRibbonBaseElement* key = &element;
      control->Bind(wxEVT_SLIDER, [this, key](wxCommandEvent& event) {
        Guarded("status slider", [&] {
          // The element is used just if m_status still lists it, so a late event for a removed one
          // does nothing.
          for (const StatusShown& s : m_status)
            if (s.element == key)
              const_cast<CMFCRibbonSliderEx&>(dynamic_cast<const CMFCRibbonSliderEx&>(*key))
                  .SetPosAndNotify(event.GetInt());
        });
      });
      shown.control = control;
      width = slider->GetWidth() + 8;
      texts.emplace_back();
    } else if (dynamic_cast<const CRibbonButtonElement*>(&element) != nullptr &&
               dynamic_cast<const CComboItems*>(&element) == nullptr &&
               dynamic_cast<const CMFCRibbonGalleryEx*>(&element) == nullptr) {
      auto* button = new wxButton(m_statusBar, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                  wxBU_EXACTFIT | wxBORDER_NONE);
      button->Enable(!element.IsDisabled());
      const CRibbonBaseElement* key = &element;
      button->Bind(wxEVT_BUTTON, [this, key](wxCommandEvent&) {
        Guarded("status button", [&] {
          const int commandId = key->GetID();
          // As on the ribbon, the element's face goes first, and the command is sent here unless
          // the face says otherwise.
          if (ClickElementFace(const_cast<CRibbonBaseElement&>(*key)) && m_listener != nullptr)
            m_listener->OnCommand(commandId);
        });
      });
      shown.control = button;
      width = button->GetBestSize().x + 8;
      texts.emplace_back();
    } else {
      ReportNotSupported(L"status bar element " + std::to_wstring(element.GetID()) + L" \"" + element.GetText() +
                         L"\"");
      // An element that cannot be shown still takes an empty field of width 0; without it the
      // fields after it would no longer match FindStatusField.
      texts.emplace_back();
      width = 0;
    }
    widths.push_back(width);
  }
  // Without extended elements the stretching field comes last, so the fields before it keep their
  // own widths.
  if (!stretchPlaced)
    stretch();
  // The fields must exist before their texts are set and their rectangles asked for.
  m_statusBar->SetFieldsCount(static_cast<int>(widths.size()), widths.data());
  for (std::size_t i = 0; i < texts.size(); ++i)
    m_statusBar->SetStatusText(texts[i], static_cast<int>(i));
  PlaceStatusControls();
}

// Lays each control over its field. It runs after each build and each change of the bar's size,
// because the field rectangles move with the stretching field.
void CWxRibbonBackend::PlaceStatusControls()
{
  if (m_statusBar == nullptr)
    return;
  for (const StatusShown& shown : m_status) {
    const int field = FindStatusField(*shown.element);
    wxRect rect;
    // A control whose field has no rectangle keeps the place it had.
    if (shown.control != nullptr && field >= 0 && m_statusBar->GetFieldRect(field, rect))
      shown.control->SetSize(rect);
  }
}

}  // namespace libribbon
