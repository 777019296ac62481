/*
 * Keeps the table of sinks attached to an object's event interfaces and calls them when an event
 * fires. Handle answers the two calls that change the table and leaves other method names to its
 * caller; Fire and SinkCount pick entries by interface. One mutex guards the table and the cookie
 * counter, while the interface list is read without it.
 */
#include "localserver/object.h"

#include <algorithm>

namespace localserver {

CConnectionPoints::CConnectionPoints(std::vector<IID> interfaces) : interfaces_(std::move(interfaces)) {}

bool CConnectionPoints::Handle(const std::string& method, const std::vector<Value>& args, CallResult& result)
{
  // False means the name is not handled here and result is untouched. Once the name matches, the
  // answer is true even when result holds an error.
  if (method != "Advise" && method != "Unadvise") return false;
  const auto* iid_text = args.size() == 2 ? std::get_if<std::wstring>(&args[0]) : nullptr;
  const auto iid = iid_text ? win32::ParseGuid(*iid_text) : std::nullopt;
  if (!iid) {
    result = CallResult::Error(win32::E_INVALIDARG);
    return true;
  }
  if (std::find(interfaces_.begin(), interfaces_.end(), *iid) == interfaces_.end()) {
    result = CallResult::Error(CONNECT_E_NOCONNECTION);
    return true;
  }
  std::lock_guard lock(mutex_);
  if (method == "Advise") {
    const auto* sink = std::get_if<ObjectPtr>(&args[1]);
    if (!sink || !*sink) {
      result = CallResult::Error(win32::E_POINTER);
      return true;
    }
    const std::int32_t cookie = next_cookie_++;
    sinks_.emplace(cookie, std::make_pair(*iid, *sink));
    result = CallResult::Ok(cookie);
    return true;
  }
  const auto* cookie = std::get_if<std::int32_t>(&args[1]);
  const auto found = cookie ? sinks_.find(*cookie) : sinks_.end();
  // A cookie counts only for the interface it was issued for: if Advise on A gave 5, Unadvise with
  // B and 5 fails and the sink stays attached.
  if (found == sinks_.end() || found->second.first != *iid) {
    result = CallResult::Error(CONNECT_E_NOCONNECTION);
    return true;
  }
  sinks_.erase(found);
  result = CallResult::Ok();
  return true;
}

void CConnectionPoints::Fire(const IID& iid, const std::string& method, const std::vector<Value>& args)
{
  // The copied pointers keep each sink alive through its Notify; one unadvised by another thread
  // meanwhile may still get this event.
  std::vector<ObjectPtr> sinks;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [cookie, entry] : sinks_)
      if (entry.first == iid) sinks.push_back(entry.second);
  }
  // Sinks run without the lock, so a sink may unadvise itself.
  for (const auto& sink : sinks) sink->Notify(method, args);
}

std::size_t CConnectionPoints::SinkCount(const IID& iid) const
{
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(sinks_.begin(), sinks_.end(),
                                                [&](const auto& entry) { return entry.second.first == iid; }));
}

}  // namespace localserver
