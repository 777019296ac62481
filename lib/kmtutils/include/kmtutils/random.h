#pragma once
// The random numbers that identifiers, shuffles and generated names are drawn from. They come
// through a replaceable source, like the tick count and the wall clock, so that tests can pin
// what is made from them; nothing reseeds the C library's generator.

#include <cstdint>
#include <functional>

namespace kmtutils {

// Uniformly distributed 32-bit values. Without a source of its own the process draws them
// from the system (getrandom).
using RandomSource = std::function<std::uint32_t()>;

std::uint32_t GetRandom();
// A uniform value below `bound` (0 for a bound of 0 or 1), without the bias of a plain
// remainder: draws at the top of the range that would favour small values are drawn again.
std::uint32_t GetRandomBelow(std::uint32_t bound);

// Replaces the random source for its own lifetime and puts the previous one back afterwards.
class ScopedRandomSource {
public:
  explicit ScopedRandomSource(RandomSource source);
  ~ScopedRandomSource();
  ScopedRandomSource(const ScopedRandomSource&) = delete;
  ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
  RandomSource previous_;
};

}  // namespace kmtutils
