#pragma once
// The worker thread of an online client: one thread with a one-slot job mailbox. The owner
// posts a job and wakes the thread through an auto-reset event; the thread runs it and waits
// again. Built over std::thread and condition variables; events are private to their owner.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace libpxonline {

constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

// An auto-reset event: one Set wakes one Wait. The name is a label only; two events never
// meet through their names.
class CEvent {
public:
  explicit CEvent(const std::wstring& name);
  virtual ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  bool IsValid() const { return valid_; }
  const std::wstring& GetName() const { return name_; }
  void Set();
  // True when the event was set within the time (kInfinite waits for ever); a successful
  // wait resets the event.
  bool Wait(std::uint32_t milliseconds);

private:
  bool valid_ = true;
  std::wstring name_;
  std::mutex mutex_;
  std::condition_variable signal_;
  bool signalled_ = false;
};

// An empty pointer when the event cannot be created.
std::shared_ptr<CEvent> CreateNamedEvent(const std::wstring& name);

class CThreadManager {
public:
  using JobFunction = void (*)(void* argument);
  using EventFactory = std::function<std::shared_ptr<CEvent>(const std::wstring& name)>;

  // The factory is a seam for tests that need event creation to fail.
  explicit CThreadManager(const EventFactory& make_event = CreateNamedEvent);
  // Stops the thread without running the stored job again and waits for a running job to
  // return. Run on the worker itself (a job that destroys its owner), it cannot wait for
  // itself: the thread then ends as soon as the running job returns, and is joined later
  // (at the latest when the process ends).
  virtual ~CThreadManager();
  CThreadManager(const CThreadManager&) = delete;
  CThreadManager& operator=(const CThreadManager&) = delete;

  // True only when the thread and both events exist.
  bool IsRunning() const { return running_; }
  // Replaces the job in the slot and wakes the thread.
  void PostJob(JobFunction function, void* argument);
  // True on the worker thread of this manager.
  bool IsWorkerThread() const;

private:
  // What the worker shares with its owner; the worker keeps it alive after a detach.
  struct Shared {
    std::mutex mutex;
    JobFunction function = nullptr;
    void* argument = nullptr;
    bool stop = false;
    bool finished = false;
    std::shared_ptr<CEvent> start;
    std::shared_ptr<CEvent> done;
  };
  static void ThreadProc(std::shared_ptr<Shared> shared);
  // Keeps a thread that could not join itself until it can be joined.
  static void Adopt(std::thread thread, std::shared_ptr<Shared> shared);
  void Stop();

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  bool running_ = false;
};

// A running manager, or an empty pointer when its thread or events could not all be created.
std::shared_ptr<CThreadManager> GetThreadManager(
    const CThreadManager::EventFactory& make_event = CreateNamedEvent);

}  // namespace libpxonline
