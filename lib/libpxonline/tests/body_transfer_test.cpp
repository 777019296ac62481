/*
 * Checks where ReadStreamedAnswer stops, feeding it from a source that makes its bytes on demand.
 * Each table row gives an answer size, a limit, the expected outcome and the bytes kept, and the
 * source's own count shows how much was really taken.
 */
#include <gtest/gtest.h>

#include <libpxonline/body_transfer.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace libpxonline;

// An answer of `size` bytes handed out as the reader asks, counting what was taken.
class Source : public IRead {
public:
  explicit Source(std::size_t size) : size_(size) {}
  bool Read(void* buffer, std::uint32_t& count, std::wstring&) override
  {
    // On entry count is the size asked for, on return the size given. Since given_ grows by no
    // more than the remainder, the subtraction can't wrap; at the end the read succeeds with count
    // 0.
    count = static_cast<std::uint32_t>(std::min<std::size_t>(count, size_ - given_));
    std::memset(buffer, 'a' + static_cast<int>(given_ % 26), count);
    given_ += count;
    return true;
  }
  std::size_t given() const { return given_; }

private:
  std::size_t size_;
  std::size_t given_ = 0;
};

TEST(ReadStreamedAnswer, StopsOneBytePastTheLimit)
{
  struct Case {
    std::size_t size;
    std::size_t limit;
    ReadOutcome outcome;
    std::size_t kept;
  };
  // Exactly 102400 bytes fit a limit of 102400. One byte more is too large, and 102401 are kept
  // however long the source is.
  const Case cases[] = {
      {0, 100, ReadOutcome::kComplete, 0},
      {102400, 102400, ReadOutcome::kComplete, 102400},
      {102401, 102400, ReadOutcome::kTooLarge, 102401},
      {5000000, 102400, ReadOutcome::kTooLarge, 102401},
      {250000, 1000000, ReadOutcome::kComplete, 250000},
  };
  for (const Case& c : cases) {
    Source source(c.size);
    std::vector<char> answer;
    std::vector<float> progress;
    std::wstring error;
    const ReadOutcome outcome =
        ReadStreamedAnswer(source, answer, c.size, c.limit, [&](float f) { progress.push_back(f); }, error);
    EXPECT_EQ(outcome, c.outcome) << c.size;
    EXPECT_EQ(answer.size(), c.kept) << c.size;
    EXPECT_EQ(error.empty(), outcome == ReadOutcome::kComplete) << c.size;
    // Nothing is read past the chunk that crossed the limit.
    EXPECT_LE(source.given(), c.limit + kChunkSize) << c.size;
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0.0f);
    // An empty answer completes too, but its last progress value is left unchecked.
    if (outcome == ReadOutcome::kComplete && c.size > 0) {
      EXPECT_EQ(progress.back(), 1.0f) << c.size;
    }
  }
}

}  // namespace
