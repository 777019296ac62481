#pragma once
// Timers and work handed to the UI thread. Callbacks always run on the UI thread.

#include <chrono>
#include <functional>

#include "ui/installed.h"

namespace ui {

using TimerId = unsigned;

class ITimers {
public:
  virtual ~ITimers() = default;
  // A timer that calls back after the interval, once or every interval until stopped. Never 0.
  virtual TimerId StartTimer(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback) = 0;
  // Stopping an unknown or finished timer does nothing; a timer may stop itself.
  virtual void StopTimer(TimerId id) = 0;
  // Runs the task on the UI thread soon, in posting order. Callable from any thread.
  virtual void PostToUiThread(std::function<void()> task) = 0;
};

ITimers* Install(ITimers* timers);
ITimers* GetTimers();

}  // namespace ui
