/*
 * Drives a CConnection over a socket pair: the connection gets one end, and the fixture writes
 * frames and reads answers by hand at the other. StartWith has the peer create one object and
 * keeps its id. The tests then send calls that block, overlap or leave thread-local state in
 * CGatedObject, and judge the connection's scheduling from the answers and the object's counters.
 * Send writes one frame and Next reads one, in whatever order the connection answers. Blocked
 * calls end only when the object's gate opens, so the gate must open before the connection is
 * closed.
 */
#include "localserver/connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "localserver/framing.h"

namespace {

using namespace localserver;
using namespace std::chrono_literals;
using nlohmann::json;

constexpr CLSID kClass = {0x1d0e5c2a, 0x4b1f, 0x4c6e, {0x9a, 0x01, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};

// An object whose "Slow" calls wait until the gate opens.
class CGatedObject : public IObject {
public:
  bool Supports(const IID&) const override { return true; }
  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    // Echo gives back its first argument alone, so a test picks what returns by the order of the
    // arguments; without arguments the result is an empty Value.
    if (method == "Echo") return CallResult::Ok(args.empty() ? Value{} : std::move(args[0]));
    if (method == "Slow") {
      std::unique_lock lock(mutex_);
      // The condition is checked before sleeping, so a call that arrives after Open() passes at
      // once. It then falls through to the common result of 7.
      changed_.wait(lock, [this] { return open_; });
    }
    if (method == "Overlap") {
      // The count includes this call, so a value of 2 already means that two calls overlap.
      const int now = ++inside_;
      // Raises the maximum without a lock. With now = 3 and seen = 2 the exchange stores 3; if
      // another thread stored 4 first, the exchange fails, reloads seen as 4, and the loop ends
      // without lowering it.
      for (int seen = most_inside.load(); now > seen && !most_inside.compare_exchange_weak(seen, now);) {
      }
      // Stays inside long enough for calls on other threads to enter; without the pause they could
      // pass one by one even on a full pool.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      --inside_;
    }
    if (method == "MarkThread") {
      // Built when a thread first passes here and destroyed when that thread ends, so each thread
      // counts once however many such calls it serves.
      thread_local CThreadEndMark mark(threads_ended);
      static_cast<void>(mark);
    }
    // Any method but Echo ends here, including names not handled above such as "Ping", which the
    // tests use to see that the object still answers.
    return CallResult::Ok(std::int32_t{7});
  }
  // Counts, late, the serving threads that ended after a "MarkThread" call.
  struct CThreadEndMark {
    explicit CThreadEndMark(std::atomic<int>& count) : count_(count) {}
    ~CThreadEndMark()
    {
      // The delay comes before the count, so code that goes on without waiting for the thread's
      // end still reads the old value.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ++count_;
    }
    // The counter belongs to the object, which must therefore outlive the threads that served it.
    std::atomic<int>& count_;
  };
  std::atomic<int> threads_ended{0};
  // The most "Overlap" calls that ran at once.
  std::atomic<int> most_inside{0};
  void Open()
  {
    // Setting the flag under the mutex closes the gap between a waiter's check and its sleep,
    // where a notification would be lost.
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  std::atomic<int> inside_{0};
};

// Linux keeps one entry in this folder for each thread of the process, the calling one included.
std::size_t ThreadCount()
{
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// The test's end of a connection: raw frames written and read by hand, as a hostile peer
// would send them.
class ConnectionTest : public ::testing::Test {
protected:
  void SetUp() override { StartWith(kMaxRequestThreads); }
  // Builds a fresh connection, reader and object id. A test may call it again after TearDown, but
  // has to replace object_ first if it wants counters that start at zero.
  void StartWith(std::size_t request_threads)
  {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    peer_ = ends[1];
    CConnection::Options options;
    options.request_threads = request_threads;
    // Whatever class is asked for, the peer gets object_ as it is at the time of the call.
    options.create = [this](const CLSID&, const IID&) { return CallResult::Ok(ObjectPtr(object_)); };
    // A stream socket carries both directions, so the same descriptor serves for reading and for
    // writing.
    connection_ = CConnection::Start(ends[0], ends[0], std::move(options));
    reader_ = std::make_unique<CFrameReader>([this](char* buffer, std::size_t size) -> ssize_t {
      pollfd fd{peer_, POLLIN, 0};
      // An answer that never comes ends the read after 20 s with a failure, so a broken connection
      // fails the test instead of hanging it.
      if (poll(&fd, 1, 20000) <= 0) return -1;
      return read(peer_, buffer, size);
    });
    Send({{"jsonrpc", "2.0"},
          {"id", 1},
          {"method", "CreateInstance"},
          {"params", {{"clsid", win32::GuidToText(kClass)}, {"iid", win32::GuidToText(kClass)}}}});
    const json created = Next();
    ASSERT_TRUE(created.contains("result")) << created.dump();
    // This one creation hands out a single reference, which the test of Release counts on.
    object_id_ = created["result"]["object"].get<std::int64_t>();
  }
  // The gate opens first, because Slow calls still waiting would otherwise never return. Tests
  // also call this halfway through, and it copes with a connection already dropped or a peer_ of
  // -1, for which close() merely fails.
  void TearDown() override
  {
    object_->Open();
    if (connection_) connection_->Close();
    close(peer_);
  }

  // The frame is the header, the JSON text and then the parts back to back; the header is computed
  // from the same sizes.
  void Send(const json& message, const std::vector<std::string>& parts = {})
  {
    std::vector<std::size_t> lengths;
    for (const std::string& part : parts) lengths.push_back(part.size());
    const std::string text = message.dump();
    std::string frame = FrameHeader(text.size(), lengths) + text;
    for (const std::string& part : parts) frame += part;
    // A write may take only some of the bytes when the socket buffer is full, so the rest is sent
    // from where it stopped.
    for (std::size_t done = 0; done < frame.size();) {
      const ssize_t sent = write(peer_, frame.data() + done, frame.size() - done);
      ASSERT_GT(sent, 0);
      done += static_cast<std::size_t>(sent);
    }
  }
  // Gives null JSON when no whole frame arrives, which then fails a caller's check for "result" or
  // "error".
  json Next(std::vector<std::string>* parts = nullptr)
  {
    std::string body, problem;
    if (reader_->Next(body, problem) != FrameStatus::Ok) return json();
    std::size_t offset = body.size();
    // The body holds the JSON followed by the parts, so the JSON's length is what remains: a body
    // of 4120 bytes with one part of 4096 starts with 24 bytes of JSON.
    for (const std::size_t part : reader_->Parts()) offset -= part;
    if (parts) {
      parts->clear();
      for (std::size_t at = offset; const std::size_t part : reader_->Parts()) {
        parts->push_back(body.substr(at, part));
        at += part;
      }
    }
    return json::parse(body.substr(0, offset));
  }
  json Call(std::int64_t id, const std::string& method)
  {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", {{"object", object_id_}, {"args", json::array()}}}};
  }

  std::shared_ptr<CGatedObject> object_ = std::make_shared<CGatedObject>();
  std::shared_ptr<CConnection> connection_;
  int peer_ = -1;
  std::unique_ptr<CFrameReader> reader_;
  std::int64_t object_id_ = 0;
};

TEST_F(ConnectionTest, AFloodOfSlowRequestsIsServedByABoundedPoolAndTheRestRefused)
{
  constexpr std::size_t kRequests = 3000;
  const std::size_t before = ThreadCount();
  // Sending runs beside reading. If one thread sent everything first, unread answers could fill
  // the socket and block both ends.
  std::thread writer([&] {
    for (std::size_t i = 0; i < kRequests; ++i) Send(Call(static_cast<std::int64_t>(100 + i), "Slow"));
  });
  std::size_t refused = 0;
  std::size_t served = 0;
  std::size_t most_threads = 0;
  // False once no answer comes.
  const auto take = [&](const json& answer) {
    if (answer.contains("result")) {
      EXPECT_EQ(answer["result"], 7);
      ++served;
      return true;
    }
    EXPECT_TRUE(answer.contains("error")) << answer.dump();
    if (!answer.contains("error")) return false;
    EXPECT_EQ(answer["error"]["data"]["hresult"].get<std::int64_t>(), RPC_E_SERVERCALL_RETRYLATER);
    ++refused;
    return true;
  };
  // Everything past the pool and its queue is answered at once, while the rest waits.
  while (refused < kRequests - kMaxRequestThreads - kMaxQueuedRequests) {
    // A missing answer leaves the loop instead of waiting for refusals that will not come.
    if (!take(Next())) break;
    most_threads = std::max(most_threads, ThreadCount());
  }
  writer.join();
  // More than the minimum may be refused, depending on how fast the pool empties the queue, so
  // this reads on until a second passes without an answer.
  for (pollfd more{peer_, POLLIN, 0}; poll(&more, 1, 1000) > 0 && take(Next()); more.revents = 0) {
  }
  most_threads = std::max(most_threads, ThreadCount());
  // The pool, and the writer thread of this test.
  EXPECT_LE(most_threads, before + kMaxRequestThreads + 1);
  EXPECT_EQ(served, 0u) << "the slow requests are still waiting";

  object_->Open();
  while (served + refused < kRequests && take(Next())) {
  }
  EXPECT_EQ(served + refused, kRequests);
  // Only the bounds are fixed: at least one call for each pool thread, at most those plus a full
  // queue.
  EXPECT_GE(served, kMaxRequestThreads);
  EXPECT_LE(served, kMaxRequestThreads + kMaxQueuedRequests);
  EXPECT_TRUE(connection_->Connected());
  EXPECT_TRUE(connection_->WaitForCalls(5s));
}

// Requests outside a call run side by side on the pool, or one after the other on a
// connection given one thread, as a client's connection to its server is.
TEST_F(ConnectionTest, RequestsRunSideBySideOrOneAfterTheOther)
{
  // The first round uses the connection from SetUp; the second builds a new one with a new object,
  // so its maximum does not carry over.
  for (const std::size_t threads : {kMaxRequestThreads, std::size_t{1}}) {
    SCOPED_TRACE(threads);
    if (threads == 1) {
      TearDown();
      object_ = std::make_shared<CGatedObject>();
      StartWith(1);
    }
    // All eight are sent before any answer is read, so they are pending together. On one thread
    // they take at least 8 x 20 ms = 160 ms.
    for (int i = 0; i < 8; ++i) Send(Call(1000 + i, "Overlap"));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Next()["result"], 7);
    if (threads == 1) {
      EXPECT_EQ(object_->most_inside.load(), 1);
    } else {
      // How many calls really meet depends on the scheduler, so only some overlap is demanded.
      EXPECT_GT(object_->most_inside.load(), 1);
    }
  }
}

// The threads that served the peer are gone, thread-local state and all, once a server ends
// its workers or drops the connection: nothing of theirs may run while the process exits.
TEST_F(ConnectionTest, EndingTheWorkersOrTheConnectionWaitsForTheServingThreads)
{
  for (const bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "dropped" : "workers ended");
    if (drop) {
      TearDown();
      object_ = std::make_shared<CGatedObject>();
      StartWith(kMaxRequestThreads);
    }
    const std::shared_ptr<CGatedObject> object = object_;
    Send(Call(2000, "MarkThread"));
    ASSERT_EQ(Next()["result"], 7);
    close(peer_);
    // Keeps TearDown from closing the same number again, which by then could belong to another
    // descriptor.
    peer_ = -1;
    // The connection notices the closed peer first, then its calls finish; only after that are the
    // threads themselves ended, by either route.
    ASSERT_TRUE(connection_->WaitForEnd(5s));
    ASSERT_TRUE(connection_->WaitForCalls(5s));
    connection_->Close();
    if (drop) connection_.reset();
    else connection_->EndWorkers();
    // One call ran on one thread, so exactly one mark is due. Its destructor takes 200 ms, so a
    // route that did not wait would still show 0.
    EXPECT_EQ(object->threads_ended.load(), 1);
  }
}

TEST_F(ConnectionTest, AReleaseOfCountsNeverHandedOutChangesNothing)
{
  // The peer holds one reference, so a count of 2 is already too many, and the extreme values
  // would overflow careless arithmetic.
  const struct {
    const char* name;
    json object;
    json count;
  } refused[] = {
      {"zero", object_id_, 0},
      {"negative", object_id_, -1},
      {"lowest", object_id_, std::numeric_limits<std::int64_t>::min()},
      {"highest", object_id_, std::numeric_limits<std::int64_t>::max()},
      {"more than handed out", object_id_, 2},
      {"no such object", object_id_ + 50, 1},
      {"not a number", object_id_, "1"},
  };
  std::int64_t id = 10;
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    for (const bool request : {true, false}) {
      json release = {{"jsonrpc", "2.0"}, {"method", "Release"}, {"params", {{"object", c.object}, {"count", c.count}}}};
      // Without an id the message is a notification; its error still comes back, with a null id.
      if (request) release["id"] = ++id;
      Send(release);
      const json answer = Next();
      ASSERT_TRUE(answer.contains("error")) << answer.dump();
      EXPECT_EQ(answer["id"], request ? json(id) : json(nullptr));
      EXPECT_EQ(answer["error"]["data"]["hresult"].get<std::int64_t>(), win32::E_INVALIDARG);
    }
    // The object is still there.
    Send(Call(++id, "Ping"));
    EXPECT_EQ(Next()["result"], 7);
  }
  // The one reference handed out goes back once, and the object with it.
  Send({{"jsonrpc", "2.0"}, {"id", ++id}, {"method", "Release"}, {"params", {{"object", object_id_}, {"count", 1}}}});
  const json released = Next();
  EXPECT_TRUE(released.contains("result")) << released.dump();
  // Uses the id after its last reference went back, which must fail as an unknown object and not
  // reach the object that the fixture still holds.
  Send(Call(++id, "Ping"));
  const json gone = Next();
  ASSERT_TRUE(gone.contains("error")) << gone.dump();
  EXPECT_EQ(gone["error"]["data"]["hresult"].get<std::int64_t>(), RPC_E_INVALID_OBJECT);
}

// Repeatable bytes that differ by seed: at i = 2, seed 1 gives 263 >> 3 = 32 and seed 2 gives 264
// >> 3 = 33. A mixed-up or shifted part therefore shows.
std::string Pattern(std::size_t size, unsigned seed)
{
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed) >> 3);
  return bytes;
}

// Large byte arrays travel as binary parts after the JSON, small ones as base64; the peer may
// send either, and a reference to a part the frame lacks is refused, not guessed.
TEST_F(ConnectionTest, ByteArraysTravelAsBinaryPartsOrBase64)
{
  const std::string big = Pattern(100000, 1), other = Pattern(4096, 2);
  // A part is named by its position among the parts of its own frame, counted from 0.
  const json part0 = {{"bytes", {{"part", 0}}}};
  const json part1 = {{"bytes", {{"part", 1}}}};
  struct Row {
    const char* name;
    json args;
    std::vector<std::string> parts;
    std::string echoed;  // the bytes that come back, as a part
    int error_code;      // 0: answered
  };
  // In the second row Echo returns its first argument, which is part 1 of the request, so the
  // bytes of `other` must come back and not those of `big`.
  const Row rows[] = {
      {"one part", json::array({part0}), {big}, big, 0},
      {"second of two parts", json::array({part1, part0}), {big, other}, other, 0},
      {"small array in base64", json::array({{{"bytes", "AAECAw=="}}}), {}, "", 0},
      {"part beyond the frame's", json::array({part1}), {big}, "", -32602},
      {"part without parts", json::array({part0}), {}, "", -32602},
      {"negative part", json::array({{{"bytes", {{"part", -1}}}}}), {big}, "", -32602},
      {"part not a number", json::array({{{"bytes", {{"part", "0"}}}}}), {big}, "", -32602},
      {"part with another key", json::array({{{"bytes", {{"part", 0}, {"size", 1}}}}}), {big}, "", -32602},
  };
  std::int64_t id = 100;
  for (const Row& row : rows) {
    json call = Call(++id, "Echo");
    call["params"]["args"] = row.args;
    Send(call, row.parts);
    std::vector<std::string> parts;
    const json answer = Next(&parts);
    ASSERT_EQ(answer["id"], id) << row.name;
    if (row.error_code != 0) {
      EXPECT_EQ(answer["error"]["code"], row.error_code) << row.name;
      EXPECT_TRUE(parts.empty()) << row.name;
      continue;
    }
    if (row.echoed.empty()) {
      // Four bytes are too few for a part: they stay readable base64.
      EXPECT_EQ(answer["result"], json({{"bytes", "AAECAw=="}})) << row.name;
      EXPECT_TRUE(parts.empty()) << row.name;
      continue;
    }
    // The answer numbers its parts anew, so the echoed array is part 0 even if it arrived as part
    // 1.
    EXPECT_EQ(answer["result"], part0) << row.name;
    ASSERT_EQ(parts.size(), 1u) << row.name;
    // Compared as a bool so that a failure prints the row's name and not up to 100000 bytes.
    EXPECT_TRUE(parts[0] == row.echoed) << row.name;
  }
  // The connection reads on after all of them.
  Send(Call(++id, "Ping"));
  EXPECT_EQ(Next()["result"], 7) << "after the rows";
}

}  // namespace
