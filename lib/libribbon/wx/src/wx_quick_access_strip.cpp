/*
 * Shows a row of small buttons, one for each command copy it is given, with a drop-down for
 * customising after them. SetCopies builds the row anew and fills m_copies, m_windows and m_arrows
 * in step, so one index finds a copy, its button or line, and its arrow or null. A click on a
 * button's face sends the command to m_onClick, unless the copy is a mere menu, which OpenMenu
 * opens. An arrow opens the copy's menu or, for an undo element, its list of steps.
 */
#include "libribbon/wx/wx_quick_access_strip.h"

#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <ui/wx_window.h>

#include "guarded.h"
#include "libribbon/wx/wx_ribbon_images.h"
#include "libribbon/wx/wx_undo_list.h"

namespace libribbon {

namespace {

// Held as UTF-8 bytes, which is why its uses go through wxString::FromUTF8.
const char* const kArrow = "\xE2\x96\xBE";

}  // namespace

CWxQuickAccessStrip::CWxQuickAccessStrip(wxWindow* parent, std::function<void(int)> onClick)
    : wxPanel(parent, wxID_ANY), m_onClick(std::move(onClick))
{
  SetSizer(new wxBoxSizer(wxHORIZONTAL));
  m_customize = new wxButton(this, wxID_ANY, wxString::FromUTF8(kArrow), wxDefaultPosition, wxDefaultSize,
                             wxBU_EXACTFIT | wxBORDER_NONE);
  // Stays hidden until SetCustomizeHandler brings a handler for it to call.
  m_customize->Hide();
  m_customize->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    Guarded("quick-access customisation", [&] {
      if (m_onCustomize)
        m_onCustomize(*m_customize);
    });
  });
  GetSizer()->Add(m_customize, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
}

void CWxQuickAccessStrip::SetCustomizeHandler(std::function<void(wxWindow&)> handler)
{
  m_onCustomize = std::move(handler);
  // An empty handler hides the drop-down again.
  m_customize->Show(static_cast<bool>(m_onCustomize));
  Layout();
}

void CWxQuickAccessStrip::SetCopies(const std::vector<Copy>& copies)
{
  // A command sent from one of these buttons can lead back here while its click is still being
  // handled, so the old windows go through DestroyLater.
  for (wxWindow* window : m_windows)
    DestroyLater(window);
  for (wxButton* arrow : m_arrows)
    if (arrow != nullptr)
      DestroyLater(arrow);
  m_windows.clear();
  m_arrows.clear();
  m_copies = copies;
  // The copies go before the strip's own drop-down.
  std::size_t position = 0;
  const auto insert = [this, &position](wxWindow* window, int flags, int border) {
    // The position counts buttons, lines and arrows alike, which keeps them in order and the
    // customise button behind them.
    GetSizer()->Insert(position++, window, 0, flags, border);
  };
  for (std::size_t index = 0; index < m_copies.size(); ++index) {
    const Copy& copy = m_copies[index];
    if (copy.commandId == 0) {
      auto* line = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
      insert(line, wxEXPAND | wxLEFT | wxRIGHT, 2);
      m_windows.push_back(line);
      // A line has no arrow; the null keeps the three vectors at equal length.
      m_arrows.push_back(nullptr);
      continue;
    }
    auto* button = new wxButton(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT | wxBORDER_NONE);
    if (copy.image.width > 0) {
      button->SetBitmap(ToWxBitmap(copy.image, 16));
      // Without a disabled picture of its own, the copy gets one derived from its normal picture.
      const RibbonImage disabled = copy.disabledImage.width > 0 ? copy.disabledImage : DisabledLook(copy.image);
      button->SetBitmapDisabled(ToWxBitmap(disabled, 16));
    } else {
      button->SetLabel(ui::ToWx(copy.text.empty() ? copy.id : copy.text));
    }
    button->SetToolTip(ui::ToWx(!copy.toolTip.empty() ? copy.toolTip : copy.text.empty() ? copy.id : copy.text));
    button->Enable(copy.enabled);
    const int commandId = copy.commandId;
    CMFCRibbonUndoButtonEx* undo = copy.undo;
    // Sub-items without a default command leave the face nothing to send, so the whole button
    // opens the menu and gets no arrow. With a default command the face sends it and a separate
    // arrow opens the menu.
    const bool menuOnly = !copy.subItems.empty() && !copy.defaultCommand && undo == nullptr;
    button->Bind(wxEVT_BUTTON, [this, commandId, undo, menuOnly, index](wxCommandEvent&) {
      Guarded("quick-access command", [&] {
        if (menuOnly) {
          OpenMenu(index);
          return;
        }
        if (undo != nullptr)
          undo->OnClick();  // a click on the face is one step
        if (m_onClick)
          m_onClick(commandId);
      });
    });
    button->Bind(wxEVT_RIGHT_UP, [this, commandId, button](wxMouseEvent& event) {
      Guarded("quick-access context menu", [&] {
        if (m_contextMenu)
          m_contextMenu(commandId, *button, event.GetPosition());
      });
    });
    insert(button, wxALIGN_CENTER_VERTICAL, 0);
    m_windows.push_back(button);
    wxButton* arrow = nullptr;
    if (undo != nullptr || (!copy.subItems.empty() && !menuOnly)) {
      arrow = new wxButton(this, wxID_ANY, wxString::FromUTF8(kArrow), wxDefaultPosition, wxDefaultSize,
                           wxBU_EXACTFIT | wxBORDER_NONE);
      arrow->Enable(copy.enabled);
      arrow->Bind(wxEVT_BUTTON, [this, commandId, undo, arrow, index](wxCommandEvent&) {
        Guarded("quick-access list", [&] {
          if (undo == nullptr) {
            OpenMenu(index);
            return;
          }
          // One list at a time: the former one goes before the new one is made.
          if (m_undoList != nullptr)
            m_undoList->Destroy();
          m_undoList = new CWxUndoList(this, *undo, [this, commandId] {
            if (m_onClick)
              m_onClick(commandId);
          });
          m_undoList->Position(arrow->GetScreenPosition() + wxPoint(0, arrow->GetSize().y), wxSize(0, 0));
          m_undoList->Popup();
        });
      });
      insert(arrow, wxALIGN_CENTER_VERTICAL, 0);
    }
    m_arrows.push_back(arrow);
  }
  Layout();
  if (GetParent() != nullptr)
    GetParent()->Layout();
}

// Gives null for an index out of range, a copy without sub-items or a disabled button. A menu
// opened earlier is destroyed first; GetOpenMenu lets the key tips find the new one.
CWxRibbonMenu* CWxQuickAccessStrip::OpenMenu(std::size_t index)
{
  if (index >= m_copies.size() || m_copies[index].subItems.empty() || !m_windows[index]->IsEnabled())
    return nullptr;
  if (m_menu)
    m_menu->Destroy();
  auto* menu = new CWxRibbonMenu(this, m_copies[index].subItems, m_look, [this](int chosen) {
    if (m_onClick)
      m_onClick(chosen);
  });
  m_menu = menu;
  menu->OpenAt(m_windows[index]->GetScreenRect().GetBottomLeft());
  return m_menu.get();
}

// Every copy of the command changes, button and arrow alike; separators share the id 0 and are
// passed over. The copy's own flag follows as well, since the key tips read it.
void CWxQuickAccessStrip::SetEnabled(int commandId, bool enabled)
{
  for (std::size_t i = 0; i < m_copies.size(); ++i) {
    if (m_copies[i].commandId == commandId && commandId != 0) {
      m_copies[i].enabled = enabled;
      m_windows[i]->Enable(enabled);
      if (m_arrows[i] != nullptr)
        m_arrows[i]->Enable(enabled);
    }
  }
}

// An empty id finds nothing, because separators and copies without a name have one too. A line
// would give null as it is no wxButton.
wxButton* CWxQuickAccessStrip::FindButton(const std::wstring& id) const
{
  for (std::size_t i = 0; i < m_copies.size(); ++i)
    if (!id.empty() && m_copies[i].id == id)
      return dynamic_cast<wxButton*>(m_windows[i]);
  return nullptr;
}

wxButton* CWxQuickAccessStrip::FindArrow(const std::wstring& id) const
{
  for (std::size_t i = 0; i < m_copies.size(); ++i)
    if (!id.empty() && m_copies[i].id == id)
      return m_arrows[i];
  return nullptr;
}

}  // namespace libribbon
