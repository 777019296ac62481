#pragma once
// Timers on a clock that only tests move, and a queue of posted tasks that tests run.

#include <map>
#include <mutex>
#include <vector>

#include "ui/timers.h"

namespace ui {

class CFakeTimers : public ITimers {
public:
  TimerId StartTimer(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback) override;
  void StopTimer(TimerId id) override;
  void PostToUiThread(std::function<void()> task) override;

  // Moves the clock, firing every timer that falls due on the way in time order (timers due
  // at the same moment in the order they were started).
  void Advance(std::chrono::milliseconds step);
  // Runs the posted tasks, those posted meanwhile included; returns how many ran.
  int RunPosted();
  std::size_t ActiveTimers() const { return timers_.size(); }

private:
  struct Timer {
    std::chrono::milliseconds interval;
    std::chrono::milliseconds due;
    bool repeat;
    std::function<void()> callback;
  };
  std::chrono::milliseconds now_{0};
  TimerId next_ = 1;
  std::map<TimerId, Timer> timers_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace ui
