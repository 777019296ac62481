#include "wx_test_app.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/utils.h>

namespace ui::testing {

bool StartToolkit()
{
  static const bool started = [] {
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp());
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }();
  return started;
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    while (loop.Pending())
      loop.Dispatch();
    wxTheApp->ProcessPendingEvents();
    if (!condition())
      wxMilliSleep(2);
  }
  return true;
}

}  // namespace ui::testing
