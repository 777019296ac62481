/*
 * Lets pending paint and input events through during long work, without letting one pump start
 * inside another.
 */
#include <wx/evtloop.h>

#include "ui/wx_ui.h"

namespace ui {

void CWxEventPump::PumpPending(HWND /*window*/)
{
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (pumping_ || loop == nullptr || loop->IsYielding()) return;
  pumping_ = true;
  // The flag must be cleared on an exception too, or every later pump would return at once.
  try {
    loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
  } catch (...) {
    pumping_ = false;
    throw;
  }
  pumping_ = false;
}

}  // namespace ui
