/*
 * Gives a millisecond count from the steady clock, unless a ScopedTickSource has installed another
 * source for its lifetime.
 */
#include "kmtutils/tick_count.h"

#include <chrono>
#include <utility>

#include "replaceable_source.h"

namespace kmtutils {
namespace {

detail::CReplaceableSource<TickSource>& TickSourceSlot()
{
  static detail::CReplaceableSource<TickSource> source;
  return source;
}

}  // namespace

std::uint32_t GetTickCount()
{
  return TickSourceSlot().Call([] {
    const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
    // Keeps the low 32 bits, so the count wraps to 0 after 4294967295, about 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
  });
}

ScopedTickSource::ScopedTickSource(TickSource source) : previous_(TickSourceSlot().Exchange(std::move(source))) {}

ScopedTickSource::~ScopedTickSource() { TickSourceSlot().Exchange(std::move(previous_)); }

}  // namespace kmtutils
