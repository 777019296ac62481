#pragma once
// Serves the automation bus from the thread's GLib main loop, which the toolkit runs: the
// connection's descriptor is one more source of the default main context, so calls are
// also served while a modal loop of the program runs. One thing the bus library does not
// allow: serving calls from inside another call. While a call runs (a start-up message box
// of ShowDialog, say), the next calls wait until it returns.

#include <functional>

#include "automation_dbus/automation_service.h"

typedef struct _GSource GSource;

namespace automation_dbus {

class CGlibDispatch {
public:
  // `busLost` runs once, from the loop, when the bus goes away.
  CGlibDispatch(CAutomationService& service, std::function<void()> busLost);
  ~CGlibDispatch();
  CGlibDispatch(const CGlibDispatch&) = delete;
  CGlibDispatch& operator=(const CGlibDispatch&) = delete;

private:
  GSource* source_ = nullptr;
};

}  // namespace automation_dbus
