#include "libswfdom/unique_value.h"

#include <atomic>

namespace libswfdom {
namespace {

std::atomic<std::uint64_t>& Counter()
{
  static std::atomic<std::uint64_t> counter{1};
  return counter;
}

}  // namespace

std::uint64_t NextUniqueValue() { return Counter().fetch_add(1); }

ScopedUniqueValues::ScopedUniqueValues(std::uint64_t first) : previous_(Counter().exchange(first)) {}

// Never back below what was handed out, so values from before the scope stay unique.
ScopedUniqueValues::~ScopedUniqueValues()
{
  std::uint64_t current = Counter().load();
  while (current < previous_ && !Counter().compare_exchange_weak(current, previous_)) {
  }
}

}  // namespace libswfdom
