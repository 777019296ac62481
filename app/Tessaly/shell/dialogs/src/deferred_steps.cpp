/*
 * Queues steps for the UI thread; each runs only if alive_ still exists and holds true by then.
 */
#include "shell/deferred_steps.h"

#include <ui/timers.h>

bool CDeferredSteps::Post(std::function<void()> step)
{
  ui::ITimers* timers = ui::GetTimers();
  if (!timers) return false;
  timers->PostToUiThread([alive = std::weak_ptr<bool>(alive_), step = std::move(step)] {
    const auto owner = alive.lock();
    if (owner && *owner) step();
  });
  return true;
}
