#pragma once
// AddToolTipsFromStrings over the toolkit's windows: run it when the dialog initialises,
// once its controls exist.

#include <wx/window.h>

#include "pyxtal_commons/tool_tips.h"

namespace pyxtal_commons {

// The dialog and the windows below it, its own dialogs left out.
void AddToolTipsFromStrings(wxWindow* dialog, int dialogId);

}  // namespace pyxtal_commons
