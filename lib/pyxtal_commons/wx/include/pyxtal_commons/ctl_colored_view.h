#pragma once
// CCtlColored over the toolkit's windows: each window of a kind the set picks takes the text
// colour and is filled with the brush colour. The toolkit paints one background for a whole
// control, so the brush (what fills the control) is what shows.

#include <optional>

#include <wx/window.h>

#include "pyxtal_commons/ctl_colored.h"

namespace pyxtal_commons {

// With the toolkit's colours of window text and window background.
CCtlColored MakeSystemCtlColored(std::uint8_t messages);

// The kind a window counts as: the dialog itself, static texts and pictures (check boxes,
// radio buttons, read-only and disabled edits included, as the system counts them), edits,
// push buttons, list boxes and scroll bars; none for any other window.
std::optional<CtlColorKind> GetCtlColorKind(const wxWindow* window);

// Colours the dialog and the windows below it, its own dialogs left out. Run it again after
// the owner changes the colours or adds windows.
void ApplyCtlColors(const CCtlColored& colored, wxWindow* dialog);

}  // namespace pyxtal_commons
