#pragma once
// Lets long work on the UI thread keep a window alive: dispatches the user-interface and input
// events waiting for the toolkit (paint, clicks, keys), never timers or posted tasks, so that
// no other work re-enters the running one.

#include "ui/installed.h"
#include "ui/owner_window.h"

namespace ui {

class IEventPump {
public:
  virtual ~IEventPump() = default;
  // Dispatches what is pending and returns; a pump inside a pump does nothing.
  virtual void PumpPending(HWND window) = 0;
};

IEventPump* Install(IEventPump* pump);
IEventPump* GetEventPump();

// Through the installed pump; nothing without one.
void PumpPendingEvents(HWND window);

}  // namespace ui
