#pragma once
// A process-wide source that tests replace for a while: the tick count, the wall clock and
// the random numbers.

#include <mutex>
#include <utility>

namespace kmtutils::detail {

template <typename Function>
class CReplaceableSource {
public:
  // The installed source's answer, or `fallback`'s when none is installed.
  template <typename Fallback>
  auto Call(Fallback fallback)
  {
    {
      std::lock_guard lock(mutex_);
      if (source_) return source_();
    }
    return fallback();
  }

  // Installs `source` (an empty one uninstalls) and returns the one it replaces.
  Function Exchange(Function source)
  {
    std::lock_guard lock(mutex_);
    return std::exchange(source_, std::move(source));
  }

private:
  std::mutex mutex_;
  Function source_;
};

}  // namespace kmtutils::detail
