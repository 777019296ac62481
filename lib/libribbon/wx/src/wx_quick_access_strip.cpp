#include "libribbon/wx/wx_quick_access_strip.h"

#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <ui/wx_window.h>

#include "guarded.h"
#include "libribbon/wx/wx_ribbon_images.h"
#include "libribbon/wx/wx_undo_list.h"

namespace libribbon {

CWxQuickAccessStrip::CWxQuickAccessStrip(wxWindow* parent, std::function<void(int)> onClick)
    : wxPanel(parent, wxID_ANY), m_onClick(std::move(onClick))
{
  SetSizer(new wxBoxSizer(wxHORIZONTAL));
}

void CWxQuickAccessStrip::SetCopies(const std::vector<Copy>& copies)
{
  for (wxWindow* window : m_windows)
    DestroyLater(window);
  for (wxButton* arrow : m_arrows)
    if (arrow != nullptr)
      DestroyLater(arrow);
  m_windows.clear();
  m_arrows.clear();
  m_copies = copies;
  for (const Copy& copy : m_copies) {
    if (copy.commandId == 0) {
      auto* line = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
      GetSizer()->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
      m_windows.push_back(line);
      m_arrows.push_back(nullptr);
      continue;
    }
    auto* button = new wxButton(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT | wxBORDER_NONE);
    if (copy.image.width > 0) {
      button->SetBitmap(ToWxBitmap(copy.image, 16));
      const RibbonImage disabled = copy.disabledImage.width > 0 ? copy.disabledImage : DisabledLook(copy.image);
      button->SetBitmapDisabled(ToWxBitmap(disabled, 16));
    } else {
      button->SetLabel(ui::ToWx(copy.text.empty() ? copy.id : copy.text));
    }
    button->SetToolTip(ui::ToWx(copy.text.empty() ? copy.id : copy.text));
    button->Enable(copy.enabled);
    const int commandId = copy.commandId;
    CMFCRibbonUndoButtonEx* undo = copy.undo;
    button->Bind(wxEVT_BUTTON, [this, commandId, undo](wxCommandEvent&) {
      Guarded("quick-access command", [&] {
        if (undo != nullptr)
          undo->OnClick();  // a click on the face is one step
        if (m_onClick)
          m_onClick(commandId);
      });
    });
    GetSizer()->Add(button, 0, wxALIGN_CENTER_VERTICAL);
    m_windows.push_back(button);
    wxButton* arrow = nullptr;
    if (undo != nullptr) {
      arrow = new wxButton(this, wxID_ANY, wxString::FromUTF8("\xE2\x96\xBE"), wxDefaultPosition, wxDefaultSize,
                           wxBU_EXACTFIT | wxBORDER_NONE);
      arrow->Enable(copy.enabled);
      arrow->Bind(wxEVT_BUTTON, [this, commandId, undo, arrow](wxCommandEvent&) {
        Guarded("undo list", [&] {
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
      GetSizer()->Add(arrow, 0, wxALIGN_CENTER_VERTICAL);
    }
    m_arrows.push_back(arrow);
  }
  Layout();
  if (GetParent() != nullptr)
    GetParent()->Layout();
}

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
