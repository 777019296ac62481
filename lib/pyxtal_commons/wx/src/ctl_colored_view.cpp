/*
 * Gives a dialog and the windows below it their colours by kind of control. ApplyCtlColors walks
 * the tree; GetCtlColorKind names the kind of a window, and the CCtlColored rules answer with
 * colours or with nothing, which leaves the window alone. Colours are set at the time of the call,
 * so a control added or made read-only later needs another call.
 */
#include "pyxtal_commons/ctl_colored_view.h"

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "dialog_children.h"

namespace pyxtal_commons {

namespace {

// A COLORREF keeps red in its lowest byte: 0x3471A0 becomes red 0xA0, green 0x71, blue 0x34.
wxColour ToColour(COLORREF color)
{
  return wxColour(static_cast<unsigned char>(color & 0xFF), static_cast<unsigned char>((color >> 8) & 0xFF),
                  static_cast<unsigned char>((color >> 16) & 0xFF));
}

COLORREF FromColour(const wxColour& colour)
{
  return static_cast<COLORREF>(colour.Red()) | (static_cast<COLORREF>(colour.Green()) << 8) |
         (static_cast<COLORREF>(colour.Blue()) << 16);
}

template <typename T>
bool Is(const wxWindow* window)
{
  return dynamic_cast<const T*>(window) != nullptr;
}

void Apply(const CCtlColored& colored, wxWindow* window)
{
  const auto kind = GetCtlColorKind(window);
  // A window without a kind, such as a plain panel, keeps its colours, yet ApplyBelow still goes
  // on to its children.
  if (!kind) return;
  const auto colors = colored.OnCtlColor(*kind);
  if (!colors) return;
  window->SetForegroundColour(ToColour(colors->text));
  window->SetBackgroundColour(ToColour(colors->brush));
  window->Refresh();
}

void ApplyBelow(const CCtlColored& colored, wxWindow* window)
{
  for (wxWindow* child : DialogChildren(window)) {
    Apply(colored, child);
    ApplyBelow(colored, child);
  }
}

}  // namespace

CCtlColored MakeSystemCtlColored(std::uint8_t messages)
{
  return CCtlColored(messages, FromColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)),
                     FromColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
}

std::optional<CtlColorKind> GetCtlColorKind(const wxWindow* window)
{
  if (window == nullptr) return std::nullopt;
  if (window->IsTopLevel()) return kCtlColorDlg;
  if (Is<wxAnyButton>(window)) return kCtlColorBtn;
  // Windows asks for the static colours, not the edit colours, when a text field is read-only or
  // disabled.
  if (const auto* text = dynamic_cast<const wxTextCtrl*>(window))
    return text->IsEditable() && text->IsEnabled() ? kCtlColorEdit : kCtlColorStatic;
  if (Is<wxComboBox>(window)) return kCtlColorEdit;
  if (Is<wxListBox>(window)) return kCtlColorListBox;
  if (Is<wxScrollBar>(window)) return kCtlColorScrollBar;
  if (Is<wxStaticText>(window) || Is<wxStaticBox>(window) || Is<wxStaticBitmap>(window) || Is<wxStaticLine>(window) ||
      Is<wxCheckBox>(window) || Is<wxRadioButton>(window))
    return kCtlColorStatic;
  return std::nullopt;
}

void ApplyCtlColors(const CCtlColored& colored, wxWindow* dialog)
{
  if (dialog == nullptr) return;
  Apply(colored, dialog);
  ApplyBelow(colored, dialog);
}

}  // namespace pyxtal_commons
