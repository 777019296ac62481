#pragma once
// A stand-in for the network in tests of the layers above: while it lives, every transfer is
// answered from its script without a socket, and what was sent is recorded.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "internet/transfer.h"

namespace internet {

struct FakeAnswer {
  enum class Step { kNone, kBegin, kWrite, kEnd, kRead };
  long status = 200;
  std::string body;
  // The step that fails, with this curl code and text.
  Step fail_at = Step::kNone;
  int code = 0;
  std::string text;
};

struct FakeExchange {
  CTransferSetup setup;
  std::string body;       // what was written
  bool ended = false;     // End was reached
  bool aborted = false;
};

class CFakeInternet {
public:
  CFakeInternet();
  CFakeInternet(const CFakeInternet&) = delete;
  CFakeInternet& operator=(const CFakeInternet&) = delete;

  // Answers are used in order; once they run out every transfer gets the fallback.
  void Queue(FakeAnswer answer);
  void SetFallback(FakeAnswer answer);
  std::vector<FakeExchange> Exchanges() const;

private:
  class Transfer;
  FakeAnswer Next();
  std::size_t Record(const FakeExchange& exchange);
  void Update(std::size_t index, const FakeExchange& exchange);

  mutable std::mutex mutex_;
  std::deque<FakeAnswer> queue_;
  FakeAnswer fallback_;
  std::vector<FakeExchange> exchanges_;
  ScopedTransferFactory factory_;
};

}  // namespace internet
