/*
 * Runs timers and posted tasks on a clock that Advance moves by hand. Started timers wait in a
 * table until Advance reaches their due time, while posted tasks wait in a queue of their own
 * until RunPosted. The mutex guards the queue alone, so another thread may post, but the timer
 * table and the clock belong to one thread.
 */
#include "ui/fake_timers.h"

#include <stdexcept>

namespace ui {

TimerId CFakeTimers::StartTimer(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback)
{
  // A repeating timer of no interval would fire forever within one Advance.
  if (repeat && interval.count() <= 0)
    throw std::invalid_argument("a repeating timer needs a positive interval");
  const TimerId id = next_++;
  timers_.emplace(id, Timer{interval, now_ + interval, repeat, std::move(callback)});
  return id;
}

void CFakeTimers::StopTimer(TimerId id) { timers_.erase(id); }

void CFakeTimers::PostToUiThread(std::function<void()> task)
{
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(task));
}

void CFakeTimers::Advance(std::chrono::milliseconds step)
{
  const std::chrono::milliseconds end = now_ + step;
  for (;;) {
    // The earliest due timer; ids grow with starting order, so ties go to the older timer.
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due))
        next = it;
    }
    if (next == timers_.end())
      break;
    // The clock stands at the due time during the callback, so a 10 ms timer started by one firing
    // at 20 ms is due at 30 ms and can still fire in this Advance.
    now_ = next->second.due;
    // A copy, and the table is updated before the call, because the callback may stop its own
    // timer and so erase this entry.
    std::function<void()> callback = next->second.callback;
    if (next->second.repeat)
      next->second.due += next->second.interval;
    else
      timers_.erase(next);
    callback();
  }
  now_ = end;
}

int CFakeTimers::RunPosted()
{
  int ran = 0;
  for (;;) {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(postedMutex_);
      // Taking the whole queue lets tasks run without the lock, which a task needs free in order
      // to post again. Such late posts form the next batch, and the loop ends once a batch is
      // empty.
      batch.swap(posted_);
    }
    if (batch.empty())
      return ran;
    for (auto& task : batch) {
      task();
      ++ran;
    }
  }
}

}  // namespace ui
