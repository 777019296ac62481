#pragma once
// The tick count that unique file and folder names are numbered from. It comes through a
// replaceable source so that tests can pin the names it produces.

#include <cstdint>
#include <functional>

namespace kmtutils {

// Milliseconds since an arbitrary start, wrapping at 2^32 like the platform's tick count.
std::uint32_t GetTickCount();

using TickSource = std::function<std::uint32_t()>;

// Replaces the tick source for its own lifetime and puts the previous one back afterwards.
class ScopedTickSource {
public:
  explicit ScopedTickSource(TickSource source);
  ~ScopedTickSource();
  ScopedTickSource(const ScopedTickSource&) = delete;
  ScopedTickSource& operator=(const ScopedTickSource&) = delete;

private:
  TickSource previous_;
};

}  // namespace kmtutils
