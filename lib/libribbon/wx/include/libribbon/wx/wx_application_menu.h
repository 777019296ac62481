#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/popupwin.h>

#include "libribbon/panel_extensions.h"
#include "libribbon/ribbon_backend.h"

namespace libribbon {

// The application button and its menu, which the toolkit's bar lacks; the frame places the
// button beside the bar. The menu lists the entries with their descriptions and separators;
// an entry with sub-items opens a menu headed by its label; the bottom row stands under the
// list as LayOutMainPanel places it; the recent files, which the frame gives, stand on the
// right at the width asked for.
class CWxApplicationMenu : public wxPanel {
 public:
  struct Entry {
    int commandId = 0;
    std::wstring text;
    std::wstring description;
    bool separator = false;
    bool bottom = false;
    bool enabled = true;
    std::wstring subLabel;  // the heading of the sub-items' menu
    std::vector<RibbonSubItem> subItems;
  };

  static constexpr int kImageSize = 26;

  explicit CWxApplicationMenu(wxWindow* parent);
  ~CWxApplicationMenu() override;

  // Copies what the entries show; the elements stay their owner's.
  void SetEntries(const std::vector<RibbonMenuEntry>& entries);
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
  const MainPanelLayout& GetLayout() const { return m_layout; }
  // The menu of an entry's sub-items, headed by its label; null for an entry without.
  std::unique_ptr<wxMenu> MakeSubMenu(int commandId) const;
  // The command of an item of the last sub-menu made; 0 for none.
  int CommandOfMenuItem(int itemId) const;

 protected:
  // Shows an entry's sub-items; a test chooses from the menu instead.
  virtual void PopupSubMenu(wxWindow* anchor, wxMenu& menu);

 private:
  void Choose(int commandId);
  void OnEntry(int commandId, wxWindow* anchor);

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
  mutable std::vector<int> m_menuCommands;
};

}  // namespace libribbon
