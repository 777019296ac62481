/*
 * Rings the desktop's bell through the toolkit for each beep.
 */
#include <wx/utils.h>

#include "ui/wx_ui.h"

namespace ui {

void CWxBeep::Beep() { wxBell(); }

}  // namespace ui
