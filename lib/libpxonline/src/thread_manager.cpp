#include "libpxonline/thread_manager.h"

#include <chrono>
#include <system_error>
#include <utility>
#include <vector>

namespace libpxonline {
namespace {

// Threads whose manager was destroyed on the thread itself. Each is joined once it has ended,
// by the next adoption or when the process ends, so none is left running unjoined.
template <class Shared>
class COrphanThreads {
public:
  ~COrphanThreads()
  {
    for (auto& orphan : orphans_) orphan.first.join();
  }
  void Adopt(std::thread thread, std::shared_ptr<Shared> shared)
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = orphans_.begin(); it != orphans_.end();) {
      bool finished = false;
      {
        std::lock_guard<std::mutex> state(it->second->mutex);
        finished = it->second->finished;
      }
      if (finished) {
        it->first.join();
        it = orphans_.erase(it);
      } else {
        ++it;
      }
    }
    orphans_.emplace_back(std::move(thread), std::move(shared));
  }

private:
  std::mutex mutex_;
  std::vector<std::pair<std::thread, std::shared_ptr<Shared>>> orphans_;
};

}  // namespace

CEvent::CEvent(const std::wstring& name) : name_(name) {}

CEvent::~CEvent() = default;

void CEvent::Set()
{
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
  }
  signal_.notify_one();
}

bool CEvent::Wait(std::uint32_t milliseconds)
{
  std::unique_lock<std::mutex> lock(mutex_);
  const auto is_set = [this] { return signalled_; };
  if (milliseconds == kInfinite)
    signal_.wait(lock, is_set);
  else if (!signal_.wait_for(lock, std::chrono::milliseconds(milliseconds), is_set))
    return false;
  signalled_ = false;
  return true;
}

std::shared_ptr<CEvent> CreateNamedEvent(const std::wstring& name)
{
  try {
    auto event = std::make_shared<CEvent>(name);
    if (event->IsValid()) return event;
  } catch (const std::exception&) {
  }
  return nullptr;
}

CThreadManager::CThreadManager(const EventFactory& make_event) : shared_(std::make_shared<Shared>())
{
  shared_->start = make_event(L"PyxtalThread");
  if (!shared_->start) return;
  shared_->done = make_event(L"PyxtalThreadD");
  if (!shared_->done) return;
  // The events exist before the thread does, so a manager is whole or has no thread at all.
  try {
    thread_ = std::thread(&CThreadManager::ThreadProc, shared_);
  } catch (const std::system_error&) {
    return;
  }
  running_ = true;
}

CThreadManager::~CThreadManager()
{
  Stop();
}

void CThreadManager::Stop()
{
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->start->Set();
  if (IsWorkerThread()) {
    // The running job is this call's caller; the thread leaves its loop once the job returns.
    Adopt(std::move(thread_), shared_);
    return;
  }
  shared_->done->Wait(kInfinite);
  thread_.join();
}

void CThreadManager::PostJob(JobFunction function, void* argument)
{
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->function = function;
    shared_->argument = argument;
  }
  shared_->start->Set();
}

bool CThreadManager::IsWorkerThread() const
{
  return thread_.joinable() && thread_.get_id() == std::this_thread::get_id();
}

void CThreadManager::ThreadProc(std::shared_ptr<Shared> shared)
{
  shared->start->Wait(kInfinite);
  for (;;) {
    JobFunction function = nullptr;
    void* argument = nullptr;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      if (shared->stop) break;
      function = shared->function;
      argument = shared->argument;
    }
    // The job stays in the slot after it ran; only a new PostJob replaces it.
    if (function) function(argument);
    shared->start->Wait(kInfinite);
  }
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->finished = true;
  }
  shared->done->Set();
}

void CThreadManager::Adopt(std::thread thread, std::shared_ptr<Shared> shared)
{
  static COrphanThreads<Shared> orphans;
  orphans.Adopt(std::move(thread), std::move(shared));
}

std::shared_ptr<CThreadManager> GetThreadManager(const CThreadManager::EventFactory& make_event)
{
  auto manager = std::make_shared<CThreadManager>(make_event);
  if (!manager->IsRunning()) return nullptr;
  return manager;
}

}  // namespace libpxonline
