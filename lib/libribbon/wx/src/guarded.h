#pragma once

#include <exception>

#include <wx/log.h>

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

}  // namespace libribbon
