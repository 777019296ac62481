/*
 * Exercises the auto-reset event and the thread manager that runs posted jobs on a worker thread.
 * Jobs get their state through a void pointer and report back by setting an event, which the test
 * thread waits for before it reads the results. The later tests cover the end of a manager's life:
 * destroyed while a job runs, destroyed from inside its own job, and never started because an
 * event could not be created.
 */
#include <gtest/gtest.h>

#include <libpxonline/thread_manager.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace libpxonline;
using namespace std::chrono_literals;

// The count goes up before the event is set, so a test that returns from ran.Wait sees the run
// already counted. A Counter has to outlive the job that points to it.
struct Counter {
  std::atomic<int> runs{0};
  CEvent ran{L"ran"};
  static void Job(void* argument)
  {
    auto* self = static_cast<Counter*>(argument);
    ++self->runs;
    self->ran.Set();
  }
};

TEST(CEvent, AutoResetWakesOneWaitPerSet)
{
  CEvent event(L"");
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  event.Set();  // a set event stays set once, not twice
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(10));
  // Either order of Set and Wait passes: if the thread sets the event first, it stays set until
  // the wait below takes it.
  std::thread setter([&] { event.Set(); });
  EXPECT_TRUE(event.Wait(kInfinite));
  setter.join();
  ASSERT_NE(CreateNamedEvent(L"x"), nullptr);
}

TEST(CThreadManager, JobPostedToAnIdleWorkerRunsOnceOnTheWorker)
{
  Counter counter;
  std::thread::id job_thread;
  {
    auto manager = GetThreadManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->IsWorkerThread());
    manager->PostJob(&Counter::Job, &counter);
    ASSERT_TRUE(counter.ran.Wait(10000));
    // A job that records its thread, posted next, proves the first ran on the worker too.
    struct Probe {
      CThreadManager* manager;
      bool on_worker = false;
      CEvent done{L""};
    } probe{manager.get()};
    manager->PostJob(
        [](void* argument) {
          auto* p = static_cast<Probe*>(argument);
          // Written before done is set and read only after the wait on done, which is why a plain
          // bool is enough.
          p->on_worker = p->manager->IsWorkerThread();
          p->done.Set();
        },
        &probe);
    ASSERT_TRUE(probe.done.Wait(10000));
    EXPECT_TRUE(probe.on_worker);
  }
  // Destroying the idle manager does not run the stored job again.
  EXPECT_EQ(counter.runs, 1);
}

TEST(CThreadManager, DestructionWaitsForTheRunningJob)
{
  struct Slow {
    CEvent started{L""};
    CEvent release{L""};
    std::atomic<bool> finished{false};
  } slow;
  auto manager = GetThreadManager();
  ASSERT_NE(manager, nullptr);
  manager->PostJob(
      [](void* argument) {
        auto* s = static_cast<Slow*>(argument);
        s->started.Set();
        s->release.Wait(kInfinite);
        s->finished = true;
      },
      &slow);
  // Makes sure the job is running, not merely posted, before the manager is destroyed.
  ASSERT_TRUE(slow.started.Wait(10000));
  std::thread releaser([&] {
    std::this_thread::sleep_for(100ms);  // gives the destructor time to start waiting
    slow.release.Set();
  });
  // Has to block until the job ends. If it returned at once, finished would still be false,
  // because the release is about 100 ms away. The release needs its own thread, as this one is
  // held here.
  manager.reset();
  EXPECT_TRUE(slow.finished);
  releaser.join();
}

// Here the manager is released on the worker thread itself. Waiting for the running job, as the
// previous test demands, would make the job wait for its own end.
TEST(CThreadManager, DestroyedFromItsOwnJobTheThreadEndsAfterTheJob)
{
  struct Owner {
    std::shared_ptr<CThreadManager> manager;
    CEvent done{L""};
  };
  auto owner = std::make_shared<Owner>();
  owner->manager = GetThreadManager();
  ASSERT_NE(owner->manager, nullptr);
  owner->manager->PostJob(
      [](void* argument) {
        auto* o = static_cast<Owner*>(argument);
        o->manager.reset();  // must neither deadlock nor crash
        o->done.Set();
      },
      owner.get());
  ASSERT_TRUE(owner->done.Wait(10000));
  EXPECT_EQ(owner->manager, nullptr);
}

TEST(CThreadManager, ManagerWithoutItsEventsIsNotRunning)
{
  // Which event creation fails: the start event (first) or the done event (second).
  for (int failing_call : {1, 2}) {
    int calls = 0;
    auto factory = [&](const std::wstring& name) -> std::shared_ptr<CEvent> {
      return ++calls == failing_call ? nullptr : CreateNamedEvent(name);
    };
    CThreadManager manager(factory);
    EXPECT_FALSE(manager.IsRunning()) << failing_call;
    // The factory picks the failing event by name here, not by call count. GetThreadManager must
    // return null instead of handing out a manager that is not running.
    EXPECT_EQ(GetThreadManager([&](const std::wstring& name) -> std::shared_ptr<CEvent> {
                return failing_call == 1 ? nullptr : (name == L"PyxtalThreadD" ? nullptr : CreateNamedEvent(name));
              }),
              nullptr);
  }
}

}  // namespace
