#pragma once

#include <exception>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/window.h>

namespace libribbon {

// Nothing thrown below a toolkit handler may cross the toolkit's frames: it is logged there.
template <class F>
void Guarded(const char* what, F&& f)
{
  try {
    f();
  } catch (const std::exception& error) {
    wxLogError("ribbon %s: %s", what, error.what());
  } catch (...) {
    wxLogError("ribbon %s failed", what);
  }
}

// A window built again may be the one whose handler is running (a click whose command changes
// its own panel), so the old one is hidden now and deleted when the toolkit is idle.
inline void DestroyLater(wxWindow* window)
{
  window->Hide();
  if (wxTheApp != nullptr)
    wxTheApp->ScheduleForDestruction(window);
  else
    window->Destroy();
}

}  // namespace libribbon
