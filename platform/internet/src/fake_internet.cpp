/*
 * Plays scripted answers in place of the network and records what callers send. A transfer takes
 * its answer when it is constructed, then gives back the answer's body or fails at the step the
 * answer names. Begin has to come first, because it claims the slot in the owner's list that later
 * steps overwrite with the transfer's own copy of the exchange. The transfers hold a reference to
 * the owner, which must outlive them.
 */
#include "internet/fake_internet.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace internet {

class CFakeInternet::Transfer : public ITransfer {
public:
  // Queued answers are handed out in the order transfers are created, not the order they are
  // begun.
  explicit Transfer(CFakeInternet& owner) : owner_(owner), answer_(owner.Next()) {}

  bool Begin(CTransferSetup setup, CError& error) override
  {
    exchange_.setup = setup;
    // Recording comes before the scheme check, so a refused request still shows up among the
    // exchanges.
    index_ = owner_.Record(exchange_);
    // The same scheme rule as the real transfer.
    if (!CheckScheme(setup.url, setup.allowed_schemes, error)) return false;
    return Step(FakeAnswer::Step::kBegin, error);
  }
  bool Write(const void* data, std::size_t size, std::size_t& written, CError& error) override
  {
    written = 0;
    if (!Step(FakeAnswer::Step::kWrite, error)) return false;
    exchange_.body.append(static_cast<const char*>(data), size);
    owner_.Update(index_, exchange_);
    written = size;
    return true;
  }
  bool End(CError& error) override
  {
    if (!Step(FakeAnswer::Step::kEnd, error)) return false;
    exchange_.ended = true;
    owner_.Update(index_, exchange_);
    return true;
  }
  bool Read(void* buffer, std::size_t capacity, std::size_t& received, CError& error) override
  {
    received = 0;
    if (!Step(FakeAnswer::Step::kRead, error)) return false;
    // A body of 10 bytes read with a capacity of 4 comes as 4, 4 and 2 bytes, then 0 for the end.
    received = std::min(capacity, answer_.body.size() - offset_);
    std::memcpy(buffer, answer_.body.data() + offset_, received);
    offset_ += received;
    return true;
  }
  long GetStatus() const override { return answer_.status; }
  std::optional<std::uint64_t> GetContentLength() const override { return answer_.body.size(); }
  void Abort() override { aborted_ = true; }

private:
  bool Step(FakeAnswer::Step step, CError& error)
  {
    // An abort wins over a scripted failure at the same step.
    if (aborted_) {
      exchange_.aborted = true;
      owner_.Update(index_, exchange_);
      error = CError{42, "the transfer was aborted", {}};
      return false;
    }
    if (answer_.fail_at != step) return true;
    error = CError{answer_.code, answer_.text, {}};
    return false;
  }

  CFakeInternet& owner_;
  FakeAnswer answer_;
  FakeExchange exchange_;
  std::size_t index_ = 0;
  std::size_t offset_ = 0;
  std::atomic<bool> aborted_{false};
};

CFakeInternet::CFakeInternet() : factory_([this] { return std::make_unique<Transfer>(*this); }) {}

void CFakeInternet::Queue(FakeAnswer answer)
{
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(answer));
}

void CFakeInternet::SetFallback(FakeAnswer answer)
{
  std::lock_guard<std::mutex> lock(mutex_);
  fallback_ = std::move(answer);
}

std::vector<FakeExchange> CFakeInternet::Exchanges() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return exchanges_;
}

FakeAnswer CFakeInternet::Next()
{
  std::lock_guard<std::mutex> lock(mutex_);
  // The fallback is copied and stays in place, so it can answer again.
  if (queue_.empty()) return fallback_;
  FakeAnswer answer = std::move(queue_.front());
  queue_.pop_front();
  return answer;
}

std::size_t CFakeInternet::Record(const FakeExchange& exchange)
{
  std::lock_guard<std::mutex> lock(mutex_);
  exchanges_.push_back(exchange);
  return exchanges_.size() - 1;
}

void CFakeInternet::Update(std::size_t index, const FakeExchange& exchange)
{
  std::lock_guard<std::mutex> lock(mutex_);
  exchanges_[index] = exchange;
}

}  // namespace internet
