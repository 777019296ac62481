#include "kmtutils/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

// Hands out the values in turn and counts the draws.
struct PinnedValues {
  std::vector<std::uint32_t> values;
  std::size_t next = 0;
  std::uint32_t operator()() { return values.at(next++); }
};

TEST(RandomSource, PinnedSourceIsReadAndPreviousOneComesBack)
{
  {
    kmtutils::ScopedRandomSource outer([] { return 7u; });
    {
      kmtutils::ScopedRandomSource inner([] { return 9u; });
      EXPECT_EQ(kmtutils::GetRandom(), 9u);
    }
    EXPECT_EQ(kmtutils::GetRandom(), 7u);
  }
  // The system source again: two draws of 32 bits agree by chance once in 2^32.
  EXPECT_NE(kmtutils::GetRandom(), kmtutils::GetRandom());
}

TEST(RandomSource, BelowABoundTable)
{
  struct Case {
    std::uint32_t bound;
    std::vector<std::uint32_t> draws;
    std::uint32_t expected;
    std::size_t used;
  };
  // 2^32 mod 62 is 4, so the top four values would favour 0..3 and are drawn again.
  const Case cases[] = {
      {62, {125}, 1, 1},
      {62, {0xFFFFFFFFu, 125}, 1, 2},
      {62, {0xFFFFFFFCu, 0xFFFFFFFBu}, 0xFFFFFFFBu % 62, 2},
      {52, {51}, 51, 1},
      {0x80000000u, {0x80000001u}, 1, 1},
      {1, {}, 0, 0},
      {0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    PinnedValues pinned{c.draws};
    std::size_t used = 0;
    {
      kmtutils::ScopedRandomSource source([&] {
        ++used;
        return pinned();
      });
      EXPECT_EQ(kmtutils::GetRandomBelow(c.bound), c.expected) << c.bound;
    }
    EXPECT_EQ(used, c.used) << c.bound;
  }
}

TEST(RandomSource, SystemValuesReachEveryValueBelowTheBound)
{
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 5000; ++i) {
    const std::uint32_t value = kmtutils::GetRandomBelow(62);
    ASSERT_LT(value, 62u);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 62u);
}

}  // namespace
