#pragma once
// Starts the toolkit once for a gui test binary and runs its event loop on demand.

#include <chrono>
#include <functional>

namespace ui::testing {

// Starts wxWidgets with a plain application object (once per process); false without a display.
bool StartToolkit();

// Dispatches the toolkit's events until the condition holds or the time is up; returns the
// condition.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace ui::testing
