/*
 * Supplies a 32-bit millisecond tick from the steady clock unless a scoped replacement source is
 * installed.
 */
#include "kmtutils/tick_count.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace kmtutils {
namespace {

std::mutex& SourceMutex()
{
  static std::mutex mutex;
  return mutex;
}

TickSource& Source()
{
  static TickSource source;
  return source;
}

}  // namespace

std::uint32_t GetTickCount()
{
  {
    std::lock_guard lock(SourceMutex());
    // Runs under the lock, so a source must not call GetTickCount itself.
    if (Source()) return Source()();
  }
  const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
  // Keeps the low 32 bits: 4294967296 ms gives 0, a wrap about every 49.7 days.
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
}

ScopedTickSource::ScopedTickSource(TickSource source)
{
  std::lock_guard lock(SourceMutex());
  previous_ = std::exchange(Source(), std::move(source));
}

ScopedTickSource::~ScopedTickSource()
{
  std::lock_guard lock(SourceMutex());
  // Nested overrides must end in reverse order to restore correctly.
  Source() = std::move(previous_);
}

}  // namespace kmtutils
