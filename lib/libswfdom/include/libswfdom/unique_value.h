#pragma once
// Values unique within the process, for names that must differ between movies and actions of
// one run (the resources package, "script_" ids). A counter rather than an address, so that
// tests can pin the names.

#include <cstdint>

namespace libswfdom {

// The next value; never the same one twice in a process.
std::uint64_t NextUniqueValue();

// For tests: restarts the values at `first` for its own lifetime, and afterwards goes on from
// the higher of the earlier sequence and the values handed out meanwhile.
class ScopedUniqueValues {
public:
  explicit ScopedUniqueValues(std::uint64_t first);
  ~ScopedUniqueValues();
  ScopedUniqueValues(const ScopedUniqueValues&) = delete;
  ScopedUniqueValues& operator=(const ScopedUniqueValues&) = delete;

private:
  std::uint64_t previous_;
};

}  // namespace libswfdom
