#pragma once
// A pump that runs what a test scripts as the user's input of each pump.

#include <functional>

#include "ui/event_pump.h"

namespace ui {

class CFakeEventPump : public IEventPump {
public:
  void PumpPending(HWND window) override
  {
    ++pumps;
    lastWindow = window;
    if (onPump) onPump();
  }
  int pumps = 0;
  HWND lastWindow = nullptr;
  // The events the pump dispatches (a click, a key); may be empty.
  std::function<void()> onPump;
};

}  // namespace ui
