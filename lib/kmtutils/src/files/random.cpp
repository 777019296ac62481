#include "kmtutils/random.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <limits>
#include <random>
#include <utility>

#include "replaceable_source.h"

namespace kmtutils {
namespace {

detail::CReplaceableSource<RandomSource>& Source()
{
  static detail::CReplaceableSource<RandomSource> source;
  return source;
}

// System randomness, fetched a block at a time so that a loop of draws costs few calls.
class CSystemRandom {
public:
  std::uint32_t Next()
  {
    if (used_ == block_.size()) Refill();
    return block_[used_++];
  }

private:
  void Refill()
  {
    auto* bytes = reinterpret_cast<unsigned char*>(block_.data());
    const std::size_t size = sizeof block_;
    std::size_t done = 0;
    while (done < size) {
      const ssize_t got = ::getrandom(bytes + done, size - done, 0);
      if (got > 0) {
        done += static_cast<std::size_t>(got);
      } else if (got < 0 && errno != EINTR) {
        break;
      }
    }
    if (done < size) {
      // getrandom cannot fail on a kernel this program runs on; should it, the C++ library's
      // device still gives unpredictable values.
      std::random_device device;
      for (auto& value : block_) value = device();
    }
    used_ = 0;
  }

  std::array<std::uint32_t, 64> block_{};
  std::size_t used_ = block_.size();
};

}  // namespace

std::uint32_t GetRandom()
{
  return Source().Call([] {
    thread_local CSystemRandom system;
    return system.Next();
  });
}

std::uint32_t GetRandomBelow(std::uint32_t bound)
{
  if (bound <= 1) return 0;
  // The largest multiple of `bound` that fits: values at or above it are drawn again.
  constexpr std::uint64_t kRange = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1;
  const std::uint64_t limit = kRange - kRange % bound;
  for (;;) {
    const std::uint32_t value = GetRandom();
    if (value < limit) return value % bound;
  }
}

ScopedRandomSource::ScopedRandomSource(RandomSource source) : previous_(Source().Exchange(std::move(source))) {}

ScopedRandomSource::~ScopedRandomSource() { Source().Exchange(std::move(previous_)); }

}  // namespace kmtutils
