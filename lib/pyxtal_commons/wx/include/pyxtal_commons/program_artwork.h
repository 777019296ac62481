#pragma once
// The program's shared pictures, embedded once here: the program icon, which the main frame
// and the publish, preview, About and update dialogs show, and the three follow-us buttons of
// the publish dialog and the About dialog, each with a normal and a hover image (25 x 25).

#include <wx/iconbndl.h>
#include <wx/toplevel.h>

namespace pyxtal_commons {

// RCDATA resources, PNG pictures.
constexpr int kProgramIconResource = 128;
// Button n (0 to 2) has its normal image at kFollowUsImageResource + 2n and its hover
// image right after it.
constexpr int kFollowUsImageResource = 39000;

// The program icon at the system's large-icon and small-icon sizes.
wxIconBundle LoadProgramIcons();
// Gives the window the program icon at both sizes.
void SetProgramIcon(wxTopLevelWindow* window);

}  // namespace pyxtal_commons
