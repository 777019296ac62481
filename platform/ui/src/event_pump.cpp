/*
 * Holds the installed event pump in an atomic pointer and forwards pump requests to it when there
 * is one.
 */
#include "ui/event_pump.h"

#include <atomic>

namespace ui {

namespace {
std::atomic<IEventPump*> pump{nullptr};
}

IEventPump* Install(IEventPump* service) { return pump.exchange(service); }
IEventPump* GetEventPump() { return pump.load(); }

void PumpPendingEvents(HWND window)
{
  if (IEventPump* installed = pump.load()) installed->PumpPending(window);
}

}  // namespace ui
