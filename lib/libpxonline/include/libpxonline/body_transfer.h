#pragma once
// Streaming a request body out and an answer in, with progress: the one body writer and
// answer reader of both online clients.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "libpxonline/data_items.h"
#include "libpxonline/internet_handles.h"

namespace libpxonline {

// Bodies go out, and answers come in, this many bytes at a time.
constexpr std::uint32_t kChunkSize = 1024;

using ProgressFunction = std::function<void(float fraction)>;

// Reports 0 first, then the bytes sent over `total` after each chunk of at most 1024 bytes.
// False with the error text when a write fails or an item gives fewer bytes than its size:
// a body is never padded or cut.
bool SendStreamedItems(IWrite& request, const std::vector<std::shared_ptr<IDataItem>>& items, std::uint64_t total,
                       const ProgressFunction& progress, std::wstring& error);

enum class ReadOutcome { kComplete, kFailed, kTooLarge };

// Reads the answer 1024 bytes at a time into `answer`, which grows in steps of 102400 bytes
// and is cut to size at the end. Reports 0 first, then, when `expected` is not 0, the bytes
// received over it. Reading stops once more than `limit` bytes have arrived (kTooLarge, with
// the first limit + 1 bytes kept and the error text set).
ReadOutcome ReadStreamedAnswer(IRead& request, std::vector<char>& answer, std::uint64_t expected, std::size_t limit,
                               const ProgressFunction& progress, std::wstring& error);

}  // namespace libpxonline
