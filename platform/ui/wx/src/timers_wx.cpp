#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>

#include "ui/wx_ui.h"

namespace ui {

namespace {

// Inside a yield of long work (CWxEventPump) timers and posted tasks wait for the loop.
bool Yielding()
{
  const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  return loop != nullptr && loop->IsYielding();
}

// The flush timer's id; the timers handed out start at 1.
constexpr int kFlushTimer = 0;

}  // namespace

CWxTimers::CWxTimers() : flush_(this, kFlushTimer) { Bind(wxEVT_TIMER, &CWxTimers::OnTimer, this); }

CWxTimers::~CWxTimers()
{
  flush_.Stop();
  for (auto& [id, entry] : timers_)
    entry.timer->Stop();
}

TimerId CWxTimers::StartTimer(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback)
{
  const TimerId id = next_++;
  auto timer = std::make_unique<wxTimer>(this, static_cast<int>(id));
  // The toolkit takes whole milliseconds as an int; at least 1, so a timer never spins.
  const long long ms = std::clamp<long long>(interval.count(), 1, 0x7FFFFFFF);
  timer->Start(static_cast<int>(ms), repeat ? wxTIMER_CONTINUOUS : wxTIMER_ONE_SHOT);
  timers_.emplace(id, Entry{std::move(timer), repeat, std::move(callback)});
  return id;
}

void CWxTimers::StopTimer(TimerId id)
{
  const auto it = timers_.find(id);
  if (it == timers_.end())
    return;
  it->second.timer->Stop();
  Retire(it);
}

void CWxTimers::Retire(std::map<TimerId, Entry>::iterator entry)
{
  // The toolkit may still be inside this timer's notification, so the object goes later.
  retired_.push_back(std::move(entry->second.timer));
  timers_.erase(entry);
}

void CWxTimers::OnTimer(wxTimerEvent& event)
{
  if (event.GetId() == kFlushTimer) {
    RunDeferred();
    return;
  }
  // No notification of a retired timer is running any more.
  retired_.clear();
  const auto it = timers_.find(static_cast<TimerId>(event.GetId()));
  if (it == timers_.end())
    return;
  // The toolkit runs its timers inside a yield too; work that pumps its window's events
  // (CWxEventPump) must not be re-entered by a timer's work, which waits for the loop.
  if (Yielding()) {
    if (!it->second.repeat)
      it->second.timer->StartOnce(1);
    return;
  }
  // Copied first: the callback may stop its own timer.
  std::function<void()> callback = it->second.callback;
  if (!it->second.repeat)
    Retire(it);
  callback();
}

void CWxTimers::PostToUiThread(std::function<void()> task)
{
  CallAfter([this, task = std::move(task)]() mutable {
    // Behind the tasks already held back, so that they keep their posting order.
    if (Yielding() || !deferred_.empty()) {
      deferred_.push_back(std::move(task));
      if (!flush_.IsRunning()) flush_.StartOnce(1);
      return;
    }
    task();
  });
}

void CWxTimers::RunDeferred()
{
  if (Yielding()) {
    flush_.StartOnce(1);
    return;
  }
  std::vector<std::function<void()>> tasks;
  tasks.swap(deferred_);
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    // A task that yields holds the rest back again, in order.
    if (Yielding()) {
      deferred_.insert(deferred_.begin(), std::make_move_iterator(tasks.begin() + static_cast<long>(i)),
                       std::make_move_iterator(tasks.end()));
      flush_.StartOnce(1);
      return;
    }
    tasks[i]();
  }
}

CWxUiLayer::CWxUiLayer() = default;
CWxUiLayer::~CWxUiLayer() = default;

}  // namespace ui
