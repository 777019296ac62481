/*
 * Shows a button that opens the application menu as a popup: a column of entries, a bottom row, a
 * column of recent files and at most one sub-menu beside the entries. The setters only store what
 * they are given; Open builds a fresh popup from it, so a change made while the popup is shown
 * appears at the next opening. A click on an entry passes through OnEntry, which opens the entry's
 * sub-menu or, when it has none, hands the command to Choose. Choose dismisses the popup before it
 * calls the command handler. The sub-menu code relies on the layout and list size that Open saved.
 */
#include "libribbon/wx/wx_application_menu.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <ui/wx_window.h>

#include "guarded.h"
#include "libribbon/control_impl.h"
#include "libribbon/ribbon_element.h"
#include "libribbon/wx/wx_ribbon_images.h"

namespace libribbon {

namespace {

constexpr int kMarginX = 4;
constexpr int kMarginY = 4;

RibbonSize SizeOf(const wxWindow* window)
{
  const wxSize size = window->GetBestSize();
  return RibbonSize{size.x, size.y};
}

void Place(wxWindow* window, const RibbonRect& rect) { window->SetSize(rect.left, rect.top, rect.Width(), rect.Height()); }

}  // namespace

CWxApplicationMenu::CWxApplicationMenu(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
  m_button = new wxBitmapButton(this, wxID_ANY, ToWxBitmap({}, kImageSize));
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(m_button, 0, wxALIGN_CENTER_VERTICAL);
  SetSizer(sizer);
  m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Guarded("application menu", [this] { Open(); }); });
}

CWxApplicationMenu::~CWxApplicationMenu()
{
  if (m_popup != nullptr)
    m_popup->Destroy();
}

// Replaces the stored entries, copying text, state and picture out of the elements. The sub-items
// keep plain pointers to their elements, so those elements must outlive the stored entries.
void CWxApplicationMenu::SetEntries(const std::vector<RibbonMenuEntry>& entries)
{
  m_entries.clear();
  for (const RibbonMenuEntry& source : entries) {
    Entry entry;
    entry.commandId = source.commandId;
    entry.text = source.text;
    entry.bottom = source.bottom;
    if (const CRibbonBaseElement* element = source.element) {
      entry.description = element->GetDescription();
      entry.enabled = !element->IsDisabled();
      entry.separator = dynamic_cast<const CRibbonSeparatorElement*>(element) != nullptr;
      if (const auto* button = dynamic_cast<const CRibbonButtonElement*>(element)) {
        // The list shows the large picture, the bottom row the small one.
        const CRibbonBitmap* picture = button->GetImage(!entry.bottom);
        // When the preferred size has no picture the other one is taken: a list entry asks for
        // GetImage(true), then GetImage(false); a bottom entry the other way round.
        entry.image = ToRibbonImage(picture != nullptr ? picture : button->GetImage(entry.bottom));
        for (const auto& item : button->GetSubItems())
          entry.subItems.push_back(RibbonSubItem{item->GetID(), item->GetText(), item.get()});
      }
    }
    m_entries.push_back(std::move(entry));
  }
}

void CWxApplicationMenu::SetButtonToolTip(const std::wstring& text) { m_button->SetToolTip(ui::ToWx(text)); }

void CWxApplicationMenu::SetButtonImage(const RibbonImage& image)
{
  m_button->SetBitmap(ToWxBitmap(image, kImageSize));
  // The new bitmap may change the button's best size, so the sizer has to place it again.
  Layout();
}

// The column is shown at the next Open, and only if the width is above 0.
void CWxApplicationMenu::SetRecentFiles(const std::wstring& label, int width, const std::vector<std::wstring>& paths,
                                        std::function<void(const std::wstring&)> onOpen)
{
  m_recentLabel = label;
  m_recentWidth = width;
  m_recentPaths = paths;
  m_onOpenRecent = std::move(onOpen);
}

// Returns the popup already on screen if there is one. Otherwise the previous popup is destroyed
// and a new one is built, so window pointers taken from an earlier opening must not be kept.
wxPopupTransientWindow* CWxApplicationMenu::Open()
{
  if (m_popup != nullptr && m_popup->IsShown())
    return m_popup;
  if (m_popup != nullptr)
    m_popup->Destroy();
  m_popup = new wxPopupTransientWindow(this, wxBORDER_SIMPLE);
  // These pointers refer to children of the popup just destroyed. Left in place, the Find methods
  // would return dead windows and OpenSubMenu could take the old sub-menu for an open one.
  m_entryWindows.clear();
  m_recentWindows.clear();
  m_subMenu = nullptr;
  m_subMenuCommand = 0;

  // The sizes and the windows are filled in step, so index i of a size list, of its window list
  // and of the resulting layout means the same entry.
  std::vector<MainPanelElement> listed;
  std::vector<wxWindow*> listedWindows;
  std::vector<RibbonSize> bottom;
  std::vector<wxWindow*> bottomWindows;
  for (const Entry& entry : m_entries) {
    wxWindow* window = nullptr;
    if (entry.separator) {
      window = new wxWindow(m_popup, wxID_ANY, wxDefaultPosition, wxSize(-1, 1));
      window->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW));
    } else {
      // The holder keeps the button, shortcut, marker and description together, so the layout
      // measures and places them as one window.
      auto* holder = new wxPanel(m_popup, wxID_ANY);
      auto* sizer = new wxBoxSizer(wxVERTICAL);
      auto* line = new wxBoxSizer(wxHORIZONTAL);
      auto* button = new wxButton(holder, wxID_ANY, ui::ToWx(entry.text), wxDefaultPosition, wxDefaultSize,
                                  wxBU_LEFT | (entry.bottom ? 0 : wxBORDER_NONE));
      if (entry.image.width > 0) {
        const int size = entry.bottom ? 16 : kEntryImageSize;
        button->SetBitmap(ToWxBitmap(entry.image, size));
        button->SetBitmapDisabled(ToWxBitmap(DisabledLook(entry.image), size));
        button->SetBitmapPosition(wxLEFT);
      }
      button->Enable(entry.enabled);
      line->Add(button, 1, wxEXPAND);
      if (const auto shortcut = m_shortcuts.find(entry.commandId); shortcut != m_shortcuts.end()) {
        auto* keys = new wxStaticText(holder, wxID_ANY, ui::ToWx(shortcut->second));
        keys->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        line->Add(keys, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
      }
      // The marker appears under the same condition by which OpenSubMenu accepts an entry: it has
      // sub-items and is not in the bottom row.
      if (!entry.subItems.empty() && !entry.bottom)
        line->Add(new wxStaticText(holder, wxID_ANY, wxString::FromUTF8("\xE2\x96\xB8")), 0,
                  wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
      sizer->Add(line, 0, wxEXPAND);
      if (!entry.description.empty() && !entry.bottom)
        sizer->Add(new wxStaticText(holder, wxID_ANY, ui::ToWx(entry.description)), 0, wxLEFT, 8);
      holder->SetSizerAndFit(sizer);
      // The handler captures the id and not the entry, because SetEntries may clear m_entries
      // while this popup still exists.
      const int commandId = entry.commandId;
      button->Bind(wxEVT_BUTTON, [this, commandId](wxCommandEvent&) { OnEntry(commandId); });
      m_entryWindows.emplace_back(commandId, button);
      window = holder;
    }
    if (entry.bottom) {
      bottom.push_back(SizeOf(window));
      bottomWindows.push_back(window);
    } else {
      listed.push_back(MainPanelElement{SizeOf(window), entry.separator});
      listedWindows.push_back(window);
    }
  }
  // A separator's window asks for as little as one pixel, so its room is raised to at least 5.
  // This must happen before the layout reads the sizes.
  if (!listed.empty())
    for (std::size_t i = 0; i < listed.size(); ++i)
      if (listed[i].separator)
        listed[i].size.cy = std::max(listed[i].size.cy, 5);

  MainPanelLayoutInput input;
  input.marginX = kMarginX;
  input.marginY = kMarginY;
  input.menu = listed;
  input.bottom = bottom;
  m_layout = LayOutMainPanel(input);
  for (std::size_t i = 0; i < listedWindows.size(); ++i) {
    RibbonRect rect = m_layout.menu[i];
    if (listed[i].separator) {
      // A thin line across the middle of the separator's room, not a band.
      rect.top += (rect.Height() - 1) / 2;
      // With room from 20 to 25, top becomes 20 + (5 - 1) / 2 = 22 and bottom 23: one pixel with
      // two free on either side.
      rect.bottom = rect.top + 1;
    }
    Place(listedWindows[i], rect);
  }
  for (std::size_t i = 0; i < bottomWindows.size(); ++i)
    Place(bottomWindows[i], m_layout.bottom[i]);

  // The recent files stand right of the entries' column, at the width asked for.
  int right = m_layout.panel.right;
  int bottomEdge = m_layout.panel.bottom;
  if (m_recentWidth > 0) {
    const int left = m_layout.menuRect.right + kMarginX;
    int y = kMarginY;
    auto* label = new wxStaticText(m_popup, wxID_ANY, ui::ToWx(m_recentLabel));
    label->SetSize(left, y, m_recentWidth, label->GetBestSize().y);
    y += label->GetBestSize().y + kMarginY;
    for (const std::wstring& path : m_recentPaths) {
      const wxString name = wxFileName(ui::ToWx(path)).GetFullName();
      auto* file = new wxButton(m_popup, wxID_ANY, name, wxDefaultPosition, wxDefaultSize, wxBU_LEFT | wxBORDER_NONE);
      file->SetToolTip(ui::ToWx(path));
      file->SetSize(left, y, m_recentWidth, file->GetBestSize().y);
      y += file->GetBestSize().y;
      // The path is captured by value, so it stays valid if the handler calls SetRecentFiles.
      // Dismissing first means the file is opened with the menu already gone.
      file->Bind(wxEVT_BUTTON, [this, path](wxCommandEvent&) {
        if (m_popup != nullptr)
          m_popup->Dismiss();
        Guarded("recent file", [&] {
          if (m_onOpenRecent)
            m_onOpenRecent(path);
        });
      });
      m_recentWindows.push_back(file);
    }
    // With the entries' column ending at 200, left is 204; a width of 200 then needs a popup at
    // least 204 + 200 + 4 = 408 wide.
    right = std::max(right, left + m_recentWidth + kMarginX);
    bottomEdge = std::max(bottomEdge, y + kMarginY);
  }
  // The size without a sub-menu, to which Resize returns when the sub-menu closes.
  m_listSize = wxSize(right, bottomEdge);
  m_popup->SetSize(m_listSize);
  // The zero width keeps the popup's left edge in line with the button's; the height makes it open
  // below the button and not over it.
  m_popup->Position(m_button->ClientToScreen(wxPoint(0, 0)), wxSize(0, m_button->GetSize().y));
  m_popup->Popup();
  return m_popup;
}

// Returns the entry's button, not the holder around it. If several entries share a command, the
// first one is found; separators are not listed.
wxWindow* CWxApplicationMenu::FindEntryWindow(int commandId) const
{
  for (const auto& [id, window] : m_entryWindows)
    if (id == commandId)
      return window;
  return nullptr;
}

wxWindow* CWxApplicationMenu::FindRecentFileWindow(std::size_t index) const
{
  return index < m_recentWindows.size() ? m_recentWindows[index] : nullptr;
}

// Null means there is nothing to open: the popup is not shown, or no list entry with sub-items has
// this command. OnEntry takes that as the sign to send the command itself. Asking again for the
// open sub-menu returns the same panel. The enabled state is not checked here; PressEntry checks
// it, and a disabled button sends no click.
CWxRibbonMenuPanel* CWxApplicationMenu::OpenSubMenu(int commandId)
{
  if (m_popup == nullptr || !m_popup->IsShown())
    return nullptr;
  const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [commandId](const Entry& e) {
    return e.commandId == commandId && !e.subItems.empty() && !e.bottom;
  });
  if (entry == m_entries.end())
    return nullptr;
  if (m_subMenu != nullptr && m_subMenuCommand == commandId)
    return m_subMenu;
  // This has to come before the hiding below, since closing a sub-menu shows the recent files
  // again.
  CloseSubMenu();
  RibbonMenuLook look;
  look.large = true;
  look.shortcuts = m_shortcuts;
  look.tooltip = m_tooltip;
  // A chosen sub-item goes straight to Choose, so it never opens a further sub-menu.
  m_subMenu = new CWxRibbonMenuPanel(m_popup, entry->subItems, look, [this](int chosen) { Choose(chosen); });
  m_subMenuCommand = commandId;
  // Beside the list, where the recent files stand: they step aside while it is open.
  for (wxWindow* file : m_recentWindows)
    file->Hide();
  // The recent files' label has no member of its own, so it is found as a static text directly in
  // the popup, right of the entries. Shortcuts and descriptions are children of their holders and
  // are not met here.
  for (wxWindow* child : m_popup->GetChildren())
    if (dynamic_cast<wxStaticText*>(child) != nullptr && child->GetPosition().x > m_layout.menuRect.right)
      child->Hide();
  const int left = m_layout.menuRect.right + kMarginX;
  const wxSize size = m_subMenu->GetBestSize();
  // The sub-menu fills at least the recent files' width: a best width of 150 beside a column of
  // 200 gives 200.
  m_subMenu->SetSize(left, kMarginY, std::max(size.x, m_recentWidth), size.y);
  Resize();
  return m_subMenu;
}

void CWxApplicationMenu::CloseSubMenu()
{
  if (m_subMenu == nullptr)
    return;
  wxWindow* closed = m_subMenu;
  // Cleared before Resize runs, so that the popup shrinks back to the list's size.
  m_subMenu = nullptr;
  m_subMenuCommand = 0;
  DestroyLater(closed);
  if (m_popup == nullptr)
    return;
  // DestroyLater only hides the panel for now, so it may still be among the children and must be
  // skipped, or it would be shown again.
  for (wxWindow* child : m_popup->GetChildren())
    if (child != closed && child->GetPosition().x > m_layout.menuRect.right)
      child->Show();
  Resize();
}

// Grows the popup to hold the sub-menu but never below the list's own size. GetRight is the last
// pixel inside, hence the + 1: a sub-menu at 204, 250 wide, gives 453 + 1 + 4 = 458.
void CWxApplicationMenu::Resize()
{
  wxSize size = m_listSize;
  if (m_subMenu != nullptr) {
    const wxRect rect = m_subMenu->GetRect();
    size.x = std::max(size.x, rect.GetRight() + 1 + kMarginX);
    size.y = std::max(size.y, rect.GetBottom() + 1 + kMarginY);
  }
  m_popup->SetSize(size);
  m_popup->Refresh();
}

// Acts as a click on the entry. An unknown command, a separator or a disabled entry does nothing.
void CWxApplicationMenu::PressEntry(int commandId)
{
  const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                  [commandId](const Entry& e) { return e.commandId == commandId && !e.separator; });
  if (entry == m_entries.end() || !entry->enabled)
    return;
  OnEntry(commandId);
}

// An entry with a sub-menu does not send its own command, even when pressed again while the
// sub-menu is open. The guard is here so that it covers both the button's click and PressEntry.
void CWxApplicationMenu::OnEntry(int commandId)
{
  Guarded("application menu", [&] {
    if (OpenSubMenu(commandId) != nullptr)
      return;
    Choose(commandId);
  });
}

// Command 0 stands for no command: nothing is sent and the popup stays open.
void CWxApplicationMenu::Choose(int commandId)
{
  if (commandId == 0)
    return;
  if (m_popup != nullptr)
    m_popup->Dismiss();
  if (m_onCommand)
    m_onCommand(commandId);
}

}  // namespace libribbon
