/*
 * Streams a request body out and an answer in, one chunk at a time, through IWrite and IRead.
 * Neither function begins or ends the request; the caller does that around them. Failures return
 * with their text in error, and progress runs on the calling thread.
 */
#include "libpxonline/body_transfer.h"

#include <algorithm>

namespace libpxonline {
namespace {

constexpr std::size_t kAnswerGrowth = 102400;

}  // namespace

bool SendStreamedItems(IWrite& request, const std::vector<std::shared_ptr<IDataItem>>& items, std::uint64_t total,
                       const ProgressFunction& progress, std::wstring& error)
{
  progress(0.0f);
  std::uint64_t sent = 0;
  for (const auto& item : items) {
    const std::uint64_t size = item->GetSize();
    std::uint64_t position = 0;
    item->Seek(0);
    while (position < size) {
      const std::uint32_t chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(kChunkSize, size - position));
      const char* data = nullptr;
      if (item->Read(chunk, &data) != chunk) {
        error = item->GetError().empty() ? L"a body source gave fewer bytes than its size" : item->GetError();
        return false;
      }
      std::uint32_t written = chunk;
      if (!request.Write(data, written, error)) return false;
      position += written;
      sent += written;
      progress(static_cast<float>(static_cast<double>(sent) / static_cast<double>(total)));
      // After a short write the item has read further than the request took. With 100 bytes read
      // at position 0 and 60 written, the next read must start at 60.
      if (written < chunk) item->Seek(position);
    }
  }
  return true;
}

ReadOutcome ReadStreamedAnswer(IRead& request, std::vector<char>& answer, std::uint64_t expected, std::size_t limit,
                               const ProgressFunction& progress, std::wstring& error)
{
  progress(0.0f);
  char buffer[kChunkSize];
  std::size_t received = 0;
  for (;;) {
    std::uint32_t count = sizeof(buffer);
    if (!request.Read(buffer, count, error)) return ReadOutcome::kFailed;
    if (count == 0) break;
    const bool too_large = received + count > limit;
    // Keeps one byte past the limit as proof of the excess. With limit 10, received 8 and count 5,
    // count becomes 3 and the answer ends at 11 bytes.
    if (too_large) count = static_cast<std::uint32_t>(limit + 1 - received);
    if (received + count > answer.size()) answer.resize(answer.size() + kAnswerGrowth);
    std::copy(buffer, buffer + count, answer.begin() + static_cast<std::ptrdiff_t>(received));
    received += count;
    if (too_large) {
      answer.resize(received);
      error = L"the answer is larger than " + std::to_wstring(limit) + L" bytes";
      return ReadOutcome::kTooLarge;
    }
    // An expected size of 0 means unknown, so no fraction is reported and nothing is divided by
    // zero.
    if (expected != 0)
      progress(static_cast<float>(static_cast<double>(received) / static_cast<double>(expected)));
  }
  answer.resize(received);
  return ReadOutcome::kComplete;
}

}  // namespace libpxonline
