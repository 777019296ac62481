#pragma once
// The advised sinks of one event interface. A cookie is the 1-based slot of the sink; a freed
// slot is taken again by the next sink.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "automation/status.h"

namespace automation {

template <typename Sink>
class CConnectionPoint {
public:
  Status Advise(std::shared_ptr<Sink> sink, unsigned& cookie)
  {
    if (!sink) return Status::CannotConnect;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i]) {
        slots_[i] = std::move(sink);
        cookie = static_cast<unsigned>(i + 1);
        return Status::Ok;
      }
    }
    slots_.push_back(std::move(sink));
    cookie = static_cast<unsigned>(slots_.size());
    return Status::Ok;
  }

  Status Unadvise(unsigned cookie)
  {
    if (cookie == 0 || cookie > slots_.size() || !slots_[cookie - 1]) return Status::NoConnection;
    slots_[cookie - 1].reset();
    return Status::Ok;
  }

  // The live sinks with their cookies.
  std::vector<std::pair<unsigned, std::shared_ptr<Sink>>> Connections() const
  {
    std::vector<std::pair<unsigned, std::shared_ptr<Sink>>> live;
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i]) live.emplace_back(static_cast<unsigned>(i + 1), slots_[i]);
    return live;
  }

  // Calls every sink in slot order. A sink may advise or unadvise from inside the call; each
  // sink is held while it is called, and one that throws does not stop the others.
  template <typename Call>
  void Raise(Call&& call)
  {
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count && i < slots_.size(); ++i) {
      const std::shared_ptr<Sink> sink = slots_[i];
      if (!sink) continue;
      try {
        call(*sink);
      } catch (...) {
      }
    }
  }

private:
  std::vector<std::shared_ptr<Sink>> slots_;
};

}  // namespace automation
