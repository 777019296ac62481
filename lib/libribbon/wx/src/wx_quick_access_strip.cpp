#include "libribbon/wx/wx_quick_access_strip.h"

#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <ui/wx_window.h>

#include "guarded.h"
#include "libribbon/wx/wx_ribbon_images.h"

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
  m_windows.clear();
  m_copies = copies;
  for (const Copy& copy : m_copies) {
    if (copy.commandId == 0) {
      auto* line = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
      GetSizer()->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
      m_windows.push_back(line);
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
    button->Bind(wxEVT_BUTTON, [this, commandId](wxCommandEvent&) {
      Guarded("quick-access command", [&] {
        if (m_onClick)
          m_onClick(commandId);
      });
    });
    GetSizer()->Add(button, 0, wxALIGN_CENTER_VERTICAL);
    m_windows.push_back(button);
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

}  // namespace libribbon
