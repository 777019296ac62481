/*
 * Shows the toolkit's colour dialog and converts between its colours and numbers with red in the
 * lowest byte. Initial and custom colours go in before the dialog opens; they come back only after
 * OK, so cancelling leaves the caller's custom colours alone.
 */
#include <wx/colordlg.h>
#include <wx/colourdata.h>

#include "ui/wx_ui.h"
#include "ui/wx_window.h"

namespace ui {

namespace {

// Red is the lowest byte: 0x123456 gives red 0x56, green 0x34 and blue 0x12. ToBgr is the reverse.
wxColour ToWxColour(std::uint32_t bgr) { return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

std::uint32_t ToBgr(const wxColour& colour)
{
  return std::uint32_t(colour.Red()) | (std::uint32_t(colour.Green()) << 8) | (std::uint32_t(colour.Blue()) << 16);
}

}  // namespace

std::optional<std::uint32_t> CWxColourDialog::ChooseColour(HWND owner, std::uint32_t initial, CustomColours& custom)
{
  wxColourData data;
  data.SetChooseFull(true);
  data.SetColour(ToWxColour(initial));
  for (int i = 0; i < int(custom.size()); ++i)
    data.SetCustomColour(i, ToWxColour(custom[i]));
  wxColourDialog dialog(ToWindow(owner), &data);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  const wxColourData& chosen = dialog.GetColourData();
  // A place the dialog holds no valid colour for keeps its earlier value.
  for (int i = 0; i < int(custom.size()); ++i)
    if (chosen.GetCustomColour(i).IsOk()) custom[i] = ToBgr(chosen.GetCustomColour(i));
  return ToBgr(chosen.GetColour());
}

}  // namespace ui
