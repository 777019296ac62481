#include <wx/timer.h>

#include <algorithm>

#include "ui/wx_ui.h"

namespace ui {

CWxTimers::CWxTimers() { Bind(wxEVT_TIMER, &CWxTimers::OnTimer, this); }

CWxTimers::~CWxTimers()
{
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
  // No notification of a retired timer is running any more.
  retired_.clear();
  const auto it = timers_.find(static_cast<TimerId>(event.GetId()));
  if (it == timers_.end())
    return;
  // Copied first: the callback may stop its own timer.
  std::function<void()> callback = it->second.callback;
  if (!it->second.repeat)
    Retire(it);
  callback();
}

void CWxTimers::PostToUiThread(std::function<void()> task) { CallAfter(std::move(task)); }

CWxUiLayer::CWxUiLayer() = default;
CWxUiLayer::~CWxUiLayer() = default;

}  // namespace ui
