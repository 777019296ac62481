#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/popupwin.h>

#include "libribbon/panel_extensions.h"
#include "libribbon/ribbon_backend.h"
#include "libribbon/wx/wx_ribbon_menu.h"

namespace libribbon {

// The application button and its menu, which the toolkit's bar lacks; the frame places the
// button beside the bar. The menu lists the entries with their pictures, descriptions,
// shortcuts and separator lines; an entry with sub-items opens them beside the list, headed
// by its label, each with its picture and description; the bottom row stands under the list
// as LayOutMainPanel places it; the recent files, which the frame gives, stand on the right
// at the width asked for.
class CWxApplicationMenu : public wxPanel {
 public:
  struct Entry {
    int commandId = 0;
    std::wstring text;
    std::wstring description;
    bool separator = false;
    bool bottom = false;
    bool enabled = true;
    RibbonImage image;  // 32 x 32 in the list, 16 x 16 in the bottom row
    std::vector<RibbonSubItem> subItems;  // its label first, when it has one
  };
  static constexpr int kEntryImageSize = 32;

  static constexpr int kImageSize = 26;

  explicit CWxApplicationMenu(wxWindow* parent);
  ~CWxApplicationMenu() override;

  // Copies what the entries show; the elements stay their owner's.
  void SetEntries(const std::vector<RibbonMenuEntry>& entries);
  // The shortcut of a command, shown on the right of its entry.
  void SetShortcutTexts(const std::map<int, std::wstring>& texts) { m_shortcuts = texts; }
  // The tooltip the sub-items show theirs in.
  void SetTooltip(CWxRibbonTooltip* tooltip) { m_tooltip = tooltip; }
  const std::vector<Entry>& GetEntries() const { return m_entries; }
  void SetButtonToolTip(const std::wstring& text);
  // The button's picture, 26 x 26.
  void SetButtonImage(const RibbonImage& image);
  // A chosen entry, sub-item or bottom button sends its command number here.
  void SetCommandHandler(std::function<void(int commandId)> handler) { m_onCommand = std::move(handler); }
  void SetRecentFiles(const std::wstring& label, int width, const std::vector<std::wstring>& paths,
                      std::function<void(const std::wstring& path)> onOpen);

  // Opens the menu under the button; the same window until it closes.
  wxPopupTransientWindow* Open();
  wxPopupTransientWindow* GetPopup() const { return m_popup; }
  wxBitmapButton* GetButton() const { return m_button; }
  // In the open menu: the window of an entry (its button), of a recent file, null when none.
  wxWindow* FindEntryWindow(int commandId) const;
  wxWindow* FindRecentFileWindow(std::size_t index) const;
  std::size_t GetRecentFileCount() const { return m_recentWindows.size(); }
  const MainPanelLayout& GetLayout() const { return m_layout; }
  // Opens the entry's sub-items beside the list, in place of the recent files; null for an
  // entry without. The one open now, null when none is.
  CWxRibbonMenuPanel* OpenSubMenu(int commandId);
  CWxRibbonMenuPanel* GetSubMenu() const { return m_subMenu; }
  // Closes the open sub-items: the recent files show again.
  void CloseSubMenu();
  // As a click on the entry: an entry with sub-items opens them, any other closes the menu
  // and sends its command; nothing for a disabled one.
  void PressEntry(int commandId);

 private:
  void Choose(int commandId);
  void OnEntry(int commandId);
  void Resize();

  wxBitmapButton* m_button = nullptr;
  wxPopupTransientWindow* m_popup = nullptr;
  std::vector<Entry> m_entries;
  std::function<void(int)> m_onCommand;
  std::wstring m_recentLabel;
  int m_recentWidth = 0;
  std::vector<std::wstring> m_recentPaths;
  std::function<void(const std::wstring&)> m_onOpenRecent;
  std::vector<std::pair<int, wxWindow*>> m_entryWindows;
  std::vector<wxWindow*> m_recentWindows;
  MainPanelLayout m_layout;
  std::map<int, std::wstring> m_shortcuts;
  CWxRibbonTooltip* m_tooltip = nullptr;
  CWxRibbonMenuPanel* m_subMenu = nullptr;
  int m_subMenuCommand = 0;
  wxSize m_listSize;  // the popup without the sub-items
};

}  // namespace libribbon
