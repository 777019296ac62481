/*
 * Checks that advised sinks get a source's events in order and on the right thread, and that the
 * guard undoes only what it did. The fixture registers the test server program in scratch hives
 * and creates an event source from it, while the guard test uses a counting source in the same
 * process. CRecordingSink notes each event with its thread, which tells events delivered during a
 * call from those handed to the default dispatcher. A test with its own dispatcher must set it
 * before the connection is made.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <localserver/activation.h>
#include <localserver/connection.h>
#include <localserver/registration.h>

#include "kmtutils/com.h"
#include "server/test_server_ids.h"
#include "testsupport/scratch_hives.h"

namespace {

using namespace kmtutils;
using localserver::CallResult;
using localserver::Value;

// A sink that records each event with the thread it arrived on.
class CRecordingSink : public localserver::IObject {
public:
  bool Supports(const IID&) const override { return true; }
  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    // Events may arrive on another thread than the one reading the lists, so both lists change
    // under the mutex. Other methods and argument counts are answered with success but not
    // recorded.
    std::lock_guard lock(mutex);
    if (method == "OnEvent" && args.size() == 1) {
      events.push_back(std::get<std::int32_t>(args[0]));
      threads.push_back(std::this_thread::get_id());
    }
    changed.notify_all();
    return CallResult::Ok();
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::int32_t> events;
  std::vector<std::thread::id> threads;
};

class AutoAdviseTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    const std::string program = TESSALY_TEST_SERVER;
    ASSERT_EQ(localserver::RegisterLocalServerClass({test_server::kEventSource, L"Event Source",
                                                     L"TestServer.Events.1", L"TestServer.Events"},
                                                    std::wstring(program.begin(), program.end())),
              0);
    ASSERT_EQ(CreateLocalServerInstance(test_server::kEventSource, test_server::kIEventSource, &source_, 1),
              win32::S_OK);
  }

  // Declared before source_ and so destroyed after it: the object goes first, the hives that hold
  // its registration last.
  testsupport::ScratchHives hives_;
  ObjectPtr source_;
};

TEST_F(AutoAdviseTest, EventsFiredInACallReachTheSinkInOrderOnTheCallingThreadBeforeTheAnswer)
{
  auto sink = std::make_shared<CRecordingSink>();
  {
    // The lock taken further down is declared after the guard, so it is released before the
    // guard's Unadvise runs.
    const auto guard = std::make_shared<auto_advise>(source_, sink, test_server::kITestEvents);
    ASSERT_TRUE(guard->advised());
    const CallResult fired = source_->Invoke("Fire", {std::int32_t{1000}});
    ASSERT_EQ(fired.hr, win32::S_OK);
    // Every event is there the moment the answer is.
    std::lock_guard lock(sink->mutex);
    ASSERT_EQ(sink->events.size(), 1000u);
    for (std::int32_t i = 0; i < 1000; ++i) EXPECT_EQ(sink->events[i], i);
    for (const auto& thread : sink->threads) EXPECT_EQ(thread, std::this_thread::get_id());
  }
  // The guard is gone: the sink hears nothing more.
  ASSERT_EQ(source_->Invoke("Fire", {std::int32_t{5}}).hr, win32::S_OK);
  std::lock_guard lock(sink->mutex);
  EXPECT_EQ(sink->events.size(), 1000u);
}

TEST_F(AutoAdviseTest, EventsOutsideACallGoToTheDispatcher)
{
  std::mutex mutex;
  std::vector<std::function<void()>> jobs;
  // Declared after the mutex and the jobs, so the dispatcher that refers to both is removed before
  // they go, even when an ASSERT returns early.
  struct Restore {
    ~Restore() { localserver::SetDefaultDispatcher(nullptr); }
  } restore;
  localserver::SetDefaultDispatcher([&](std::function<void()> job) {
    std::lock_guard lock(mutex);
    jobs.push_back(std::move(job));
  });
  // The dispatcher is taken when a connection starts.
  ObjectPtr source;
  // The fixture's object is dropped so that the next creation can start a fresh connection that
  // takes the new dispatcher.
  source_.reset();
  ASSERT_EQ(CreateLocalServerInstance(test_server::kEventSource, test_server::kIEventSource, &source, 1), win32::S_OK);
  auto sink = std::make_shared<CRecordingSink>();
  auto_advise guard(source, sink, test_server::kITestEvents);
  ASSERT_TRUE(guard.advised());
  ASSERT_EQ(source->Invoke("FireOutsideCall", {std::int32_t{3}}).hr, win32::S_OK);
  // The jobs may arrive after the call has answered, so the loop polls for up to ten seconds; a
  // timeout ends in the size check below, not in a hang.
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       std::chrono::steady_clock::now() < deadline;) {
    {
      std::lock_guard lock(mutex);
      if (jobs.size() == 3) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  {
    std::lock_guard lock(sink->mutex);
    EXPECT_TRUE(sink->events.empty());
  }
  std::vector<std::function<void()>> taken;
  {
    std::lock_guard lock(mutex);
    // The jobs are taken out first, so they run without the lock that the dispatcher itself needs.
    taken.swap(jobs);
  }
  ASSERT_EQ(taken.size(), 3u);
  for (auto& job : taken) job();
  EXPECT_EQ(sink->events, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(sink->threads[0], std::this_thread::get_id());
}

// A source that refuses or accepts the advise and counts the calls it gets.
class CCountingSource : public localserver::IObject {
public:
  explicit CCountingSource(HRESULT advise_answer) : advise_answer_(advise_answer) {}
  bool Supports(const IID&) const override { return true; }
  CallResult Invoke(const std::string& method, std::vector<Value>) override
  {
    calls.push_back(method);
    // The cookie 7 is an int32, the type the guard demands before it counts itself as advised.
    if (method == "Advise") return win32::FAILED(advise_answer_) ? CallResult::Error(advise_answer_) : CallResult::Ok(std::int32_t{7});
    return CallResult::Ok();
  }
  std::vector<std::string> calls;

private:
  HRESULT advise_answer_;
};

TEST(AutoAdviseGuardTest, UnadvisesOnlyWhatItAdvisedAndReportsNoFailure)
{
  auto sink = std::make_shared<CRecordingSink>();
  struct Row {
    HRESULT advise_answer;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {win32::S_OK, {"Advise", "Unadvise"}},
      {localserver::CONNECT_E_NOCONNECTION, {"Advise"}},
      {win32::E_NOINTERFACE, {"Advise"}},
  };
  for (const Row& row : rows) {
    auto source = std::make_shared<CCountingSource>(row.advise_answer);
    {
      // The block ends the guard before the calls are compared, so an expected Unadvise is already
      // in the list.
      auto_advise guard(source, sink, test_server::kITestEvents);
      EXPECT_EQ(guard.advised(), win32::SUCCEEDED(row.advise_answer));
    }
    EXPECT_EQ(source->calls, row.calls);
  }
  // No source or no sink: nothing to advise, nothing raised.
  EXPECT_FALSE(auto_advise(nullptr, sink, test_server::kITestEvents).advised());
  EXPECT_FALSE(auto_advise(std::make_shared<CCountingSource>(win32::S_OK), nullptr, test_server::kITestEvents).advised());
}

TEST_F(AutoAdviseTest, AnAdviseTheServerRefusesRaisesNothingAndFiresNothing)
{
  auto sink = std::make_shared<CRecordingSink>();
  {
    // kITest is not the event interface, so the server refuses it and the guard has no cookie to
    // give back.
    auto_advise guard(source_, sink, test_server::kITest);
    EXPECT_FALSE(guard.advised());
    ASSERT_EQ(source_->Invoke("Fire", {std::int32_t{3}}).hr, win32::S_OK);
  }
  EXPECT_TRUE(sink->events.empty());
}

}  // namespace
