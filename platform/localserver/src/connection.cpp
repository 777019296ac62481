/*
 * Carries JSON-RPC calls in both directions over one pair of descriptors, so that each side can
 * call objects of the other. A reader thread splits the stream into messages and routes them:
 * answers and nested calls go to the thread waiting in Wait, other requests to a bounded worker
 * pool, and events to a dispatcher. Objects sent to the peer are counted in exported_, and objects
 * received become proxies that return their count when dropped. mutex_ guards the tables,
 * write_mutex_ the output, and each pending call has a mutex of its own. Close or the stream's end
 * leads to Finish, which wakes the waiting callers.
 */
#include "localserver/connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base64.h"
#include "message_text.h"
#include "localserver/framing.h"
#include "kmtutils/unicode.h"

namespace localserver {

using nlohmann::json;

struct CConnection::Message {
  json body;
  // The frame's binary parts: `data` holds the whole frame body, the parts are spans of it.
  std::string data;
  // Offset and length of each part within `data`. Both members stay empty for a frame without
  // parts, whose content is entirely in `body`.
  std::vector<std::pair<std::size_t, std::size_t>> parts;
};

// The meeting point of a caller in Wait and the reader thread. The reader fills inbox and
// response, Finish sets ended, and each change is made under this mutex and followed by a notify.
// The code never holds this mutex together with the connection's mutex_, so the two need no
// locking order.
struct CConnection::PendingCall {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Message>> inbox;
  std::shared_ptr<Message> response;
  bool ended = false;
};

namespace {

// Byte arrays at least this long travel as binary parts of the frame instead of base64: the
// bytes are neither encoded nor scanned, and the frame is a quarter smaller.
constexpr std::size_t kBinaryPartBytes = 4096;

// JSON-RPC error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerError = -32000;


// The requests this thread is serving, innermost last: calls it makes to the same peer
// carry the request's id, so the peer runs them on the thread that waits for that request.
struct ServingEntry {
  const CConnection* connection;
  json id;
};
thread_local std::vector<ServingEntry> t_serving;

class CServingScope {
public:
  CServingScope(const CConnection* connection, const json& id) { t_serving.push_back({connection, id}); }
  ~CServingScope() { t_serving.pop_back(); }
  CServingScope(const CServingScope&) = delete;
  CServingScope& operator=(const CServingScope&) = delete;
};

// Searches from the innermost request outwards, because a thread can serve requests of several
// connections nested in one another, and an id means something only to the peer that sent it. Null
// means this thread serves no request of this connection.
const json* ServingId(const CConnection* connection)
{
  for (auto it = t_serving.rbegin(); it != t_serving.rend(); ++it)
    if (it->connection == connection) return &it->id;
  return nullptr;
}

// Runs jobs one after the other on a thread of its own.
class CSerialExecutor {
public:
  // Jobs already queued still run before the thread ends, since Run returns only once the queue is
  // empty; jobs posted after this point are dropped.
  ~CSerialExecutor()
  {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  void Post(std::function<void()> job)
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    jobs_.push_back(std::move(job));
    // The thread starts with the first job, under the lock, so two callers cannot both start one.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    changed_.notify_one();
  }

private:
  void Run()
  {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      // The job runs without the lock, so it may itself post further jobs.
      lock.unlock();
      job();
      lock.lock();
    }
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

// Threads for the peer's requests: a fixed number per connection, started as they are needed
// and ended when idle, with a bounded queue in front. A peer cannot make the process start
// threads without bound: what the queue cannot take is refused.
class CWorkers {
public:
  static constexpr std::size_t kMaxQueued = kMaxQueuedRequests;

  explicit CWorkers(std::size_t threads) : max_threads_(threads < 1 ? 1 : threads) {}

  // False when the job was refused: the queue is full, the workers stopped, or no thread
  // could be started to run it.
  static bool Post(const std::shared_ptr<CWorkers>& workers, std::function<void()> job)
  {
    std::lock_guard lock(workers->mutex_);
    if (workers->stop_ || workers->jobs_.size() >= kMaxQueued) return false;
    workers->jobs_.push_back(std::move(job));
    // waiting_ counts the idle threads, but some of them may already be meant for jobs still in
    // the queue. With one idle thread and one job queued earlier, the new job makes two, 1 >= 2
    // fails, and another thread is considered.
    if (workers->waiting_ >= workers->jobs_.size()) {
      workers->changed_.notify_one();
      return true;
    }
    workers->JoinEnded();
    if (workers->threads_ < workers->max_threads_) {
      try {
        // The thread holds a shared reference, so the pool outlives its threads. Run first needs
        // the lock that Post holds here, so a new thread cannot report its end before it is
        // entered in started_ and counted.
        std::thread thread([workers] { workers->Run(); });
        workers->started_.emplace(thread.get_id(), std::move(thread));
        ++workers->threads_;
      } catch (const std::system_error&) {
        // The jobs wait for a running thread; with none the job cannot run at all.
        if (workers->threads_ == 0) {
          // The lock was held since the push, so the last job is still the one added by this call.
          workers->jobs_.pop_back();
          return false;
        }
      }
    }
    return true;
  }
  ~CWorkers()
  {
    // Only when the last owner is a worker itself, which cannot wait for its own end.
    for (auto& [id, thread] : started_)
      if (thread.joinable()) thread.detach();
  }
  // Stops the workers and waits until their threads are gone, thread-local destructors
  // included: a process that exits while one still runs them frees what its exit frees too.
  // A worker that calls this is left to end by itself.
  void Join()
  {
    std::map<std::thread::id, std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      changed_.notify_all();
      // The threads are taken out under the lock but joined without it, because each needs the
      // lock to leave Run. Clearing ended_ keeps JoinEnded from looking for them later.
      threads.swap(started_);
      ended_.clear();
    }
    for (auto& [id, thread] : threads) {
      if (id == std::this_thread::get_id()) thread.detach();
      else thread.join();
    }
  }
  // Waits until no job runs or waits; false when the time ran out.
  bool WaitForIdle(std::chrono::milliseconds limit)
  {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return jobs_.empty() && running_ == 0; });
  }

private:
  void Run()
  {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++waiting_;
      // False means the idle time passed without a job or a stop. After a stop, jobs still in the
      // queue are run before the thread leaves.
      const bool woken = changed_.wait_for(lock, kIdleTime, [this] { return stop_ || !jobs_.empty(); });
      --waiting_;
      if (!woken || jobs_.empty()) break;
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
      lock.unlock();
      job();
      // Destroys what the job captured while the lock is free. That can be the last reference to a
      // connection, whose destructor calls Join and takes this same mutex.
      job = nullptr;
      lock.lock();
      --running_;
      if (jobs_.empty() && running_ == 0) idle_.notify_all();
    }
    // The thread object still needs a join, so the id is left in ended_ for JoinEnded, which the
    // next Post that needs more threads will call.
    --threads_;
    ended_.push_back(std::this_thread::get_id());
  }
  // Reaps the threads that ended when idle. Called with the lock held: they no longer need it.
  void JoinEnded()
  {
    for (const auto id : ended_) {
      if (const auto found = started_.find(id); found != started_.end()) {
        found->second.join();
        started_.erase(found);
      }
    }
    ended_.clear();
  }

  static constexpr std::chrono::seconds kIdleTime{10};
  const std::size_t max_threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  std::size_t waiting_ = 0;
  std::size_t running_ = 0;
  std::size_t threads_ = 0;
  std::map<std::thread::id, std::thread> started_;
  std::vector<std::thread::id> ended_;
  bool stop_ = false;
};

namespace {

std::mutex& DispatcherMutex()
{
  static std::mutex mutex;
  return mutex;
}

Dispatcher& DispatcherSlot()
{
  static Dispatcher dispatcher;
  return dispatcher;
}

json ErrorData(HRESULT hr, const std::wstring& description, const std::wstring& source, const IID& iid)
{
  return {{"hresult", hr},
          {"description", kmtutils::EncodeUtf8(description)},
          {"source", kmtutils::EncodeUtf8(source)},
          {"iid", win32::GuidToText(iid)}};
}

std::wstring Text(const json& value)
{
  return value.is_string() ? kmtutils::DecodeUtf8(value.get_ref<const std::string&>()) : std::wstring();
}

// A number written as 1.0 is a floating-point value to the JSON parser and yields nothing, as does
// a string.
std::optional<std::int64_t> Integer(const json& value)
{
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

}  // namespace

void SetDefaultDispatcher(Dispatcher dispatcher)
{
  std::lock_guard lock(DispatcherMutex());
  DispatcherSlot() = std::move(dispatcher);
}

Dispatcher DefaultDispatcher()
{
  {
    std::lock_guard lock(DispatcherMutex());
    if (DispatcherSlot()) return DispatcherSlot();
  }
  // One executor serves all connections that fall back to it, so their events run one after the
  // other on a single thread. It is made on the first call that finds no dispatcher set.
  static CSerialExecutor executor;
  return [](std::function<void()> job) { executor.Post(std::move(job)); };
}

// A proxy of an object of the peer. Dropping it hands the peer back its references.
class CRemoteObject : public IObject {
public:
  CRemoteObject(std::shared_ptr<CConnection> connection, std::shared_ptr<void> owner, std::int64_t id)
      : connection_(std::move(connection)), owner_(std::move(owner)), id_(id)
  {
  }
  // Hands back in one message all references the peer counted for this proxy. An object received
  // three times has count_ 3, and the peer lowers its own count by 3.
  ~CRemoteObject() override { connection_->ReleaseProxy(id_, count_.load()); }

  // Costs a round trip to the peer. A failed call, for example after a disconnect, reads as "not
  // supported".
  bool Supports(const IID& iid) const override
  {
    const CallResult result = connection_->Call(id_, "QueryInterface", {win32::GuidToWText(iid)});
    const auto* answer = std::get_if<bool>(&result.value);
    return result.ok() && answer && *answer;
  }
  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    return connection_->Call(id_, method, std::move(args));
  }
  void Notify(const std::string& method, std::vector<Value> args) override
  {
    connection_->Notify(id_, method, std::move(args));
  }

  const CConnection* connection() const { return connection_.get(); }
  std::int64_t id() const { return id_; }
  void AddReference() { ++count_; }
  void CloseConnection() { connection_->Close(); }

private:
  std::shared_ptr<CConnection> connection_;
  // Keeps the owner alive as long as the proxy. Members are destroyed in reverse order, so the
  // owner goes first, while connection_ still holds the connection.
  std::shared_ptr<void> owner_;
  std::int64_t id_;
  std::atomic<std::int64_t> count_{1};
};

// Values in messages: null, true/false, integers for int32, {"double": number or "NaN",
// "Infinity", "-Infinity"}, strings in UTF-8, {"bytes": base64} or {"bytes": {"part": n}} for
// the frame's binary part n, {"object": id, "owner": "sender" or "receiver"} with id 0 for no
// object.
struct Wire {
  using Parts = std::vector<const Bytes*>;

  // Writes one value as JSON. `parts` collects pointers to the caller's arrays, not copies, so the
  // values must stay in place until Send has written them.
  static void Append(CConnection& connection, const Value& value, std::string& out, Parts& parts)
  {
    struct Visitor {
      CConnection& connection;
      std::string& out;
      Parts& parts;
      void operator()(std::monostate) const { out += "null"; }
      void operator()(bool b) const { out += b ? "true" : "false"; }
      void operator()(std::int32_t i) const { out += std::to_string(i); }
      // A double is wrapped in an object so that 1.0 does not arrive as the integer 1, and because
      // JSON has no numbers for NaN and the infinities.
      void operator()(double d) const
      {
        out += "{\"double\":";
        if (std::isnan(d)) out += "\"NaN\"";
        else if (std::isinf(d)) out += d > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        else AppendJsonDouble(out, d);
        out += '}';
      }
      void operator()(const std::wstring& text) const { AppendJsonString(out, kmtutils::EncodeUtf8(text)); }
      void operator()(const Bytes& bytes) const
      {
        // An array of 4095 bytes still goes as base64, one of 4096 as a part with the next free
        // index. Once the frame has its maximum of parts, further large arrays fall back to
        // base64.
        if (bytes.size() >= kBinaryPartBytes && parts.size() < kMaxFrameParts) {
          out += "{\"bytes\":{\"part\":" + std::to_string(parts.size()) + "}}";
          parts.push_back(&bytes);
          return;
        }
        out += "{\"bytes\":\"";
        AppendBase64(out, bytes);
        out += "\"}";
      }
      void operator()(const ObjectPtr& object) const
      {
        if (!object) {
          out += "{\"object\":0}";
          return;
        }
        // A proxy that came over this connection goes back under the peer's own id, so the peer
        // gets its original object rather than a proxy of a proxy. A proxy from another connection
        // is exported like a local object, and calls to it are passed on.
        if (const auto* remote = dynamic_cast<const CRemoteObject*>(object.get());
            remote && remote->connection() == &connection) {
          out += "{\"object\":" + std::to_string(remote->id()) + ",\"owner\":\"receiver\"}";
          return;
        }
        out += "{\"object\":" + std::to_string(connection.Export(object)) + ",\"owner\":\"sender\"}";
      }
    };
    std::visit(Visitor{connection, out, parts}, value);
  }

  // Rebuilds a value from its JSON form; nothing is returned for a shape that Append would not
  // produce. Objects may create proxies or add to their counts, so decoding the same item twice
  // counts twice.
  static std::optional<Value> Decode(CConnection& connection, const CConnection::Message& message, const json& item)
  {
    switch (item.type()) {
    case json::value_t::null: return Value{};
    case json::value_t::boolean: return Value{item.get<bool>()};
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: {
      // This test comes before the signed read, because 18446744073709551615 would turn into -1
      // there and pass the range check below.
      if (item.is_number_unsigned() && item.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
      const auto n = item.get<std::int64_t>();
      if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
      return Value{static_cast<std::int32_t>(n)};
    }
    case json::value_t::string: return Value{Text(item)};
    case json::value_t::object: break;
    default: return std::nullopt;
    }
    if (item.size() == 1 && item.contains("double")) {
      const json& d = item["double"];
      if (d.is_number()) return Value{d.get<double>()};
      if (d == "NaN") return Value{std::numeric_limits<double>::quiet_NaN()};
      if (d == "Infinity") return Value{std::numeric_limits<double>::infinity()};
      if (d == "-Infinity") return Value{-std::numeric_limits<double>::infinity()};
      return std::nullopt;
    }
    if (item.size() == 1 && item.contains("bytes") && item["bytes"].is_string()) {
      auto bytes = DecodeBase64(item["bytes"].get_ref<const std::string&>());
      if (!bytes) return std::nullopt;
      return Value{std::move(*bytes)};
    }
    if (item.size() == 1 && item.contains("bytes") && item["bytes"].is_object()) {
      const json& reference = item["bytes"];
      const auto part = reference.size() == 1 && reference.contains("part") ? Integer(reference["part"]) : std::nullopt;
      // The index comes from the peer and must name a part of this very frame.
      if (!part || *part < 0 || static_cast<std::uint64_t>(*part) >= message.parts.size()) return std::nullopt;
      const auto [offset, length] = message.parts[static_cast<std::size_t>(*part)];
      const auto* first = reinterpret_cast<const std::uint8_t*>(message.data.data()) + offset;
      return Value{Bytes(first, first + length)};
    }
    if (item.contains("object")) {
      const auto id = Integer(item["object"]);
      if (!id) return std::nullopt;
      if (*id == 0 && item.size() == 1) return Value{ObjectPtr()};
      if (item.size() != 2 || !item.contains("owner")) return std::nullopt;
      // The words are the peer's view. "sender" is an object that lives with the peer and becomes
      // a proxy here; "receiver" is one of our own coming back, which must still be in exported_
      // to be found.
      if (item["owner"] == "sender") return Value{connection.Proxy(*id)};
      if (item["owner"] == "receiver") {
        std::lock_guard lock(connection.mutex_);
        const auto found = connection.exported_.find(*id);
        if (found == connection.exported_.end()) return std::nullopt;
        return Value{found->second.object};
      }
    }
    return std::nullopt;
  }

  static std::optional<std::vector<Value>> DecodeList(CConnection& connection, const CConnection::Message& message,
                                                      const json& items)
  {
    // One invalid item refuses the whole list. Proxies already made for earlier items are dropped
    // with `values`, which returns their references to the peer.
    if (!items.is_array()) return std::nullopt;
    std::vector<Value> values;
    values.reserve(items.size());
    for (const json& item : items) {
      auto value = Decode(connection, message, item);
      if (!value) return std::nullopt;
      values.push_back(std::move(*value));
    }
    return values;
  }

  static void AppendList(CConnection& connection, const std::vector<Value>& values, std::string& out, Parts& parts)
  {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) out += ',';
      Append(connection, values[i], out, parts);
    }
    out += ']';
  }
};

std::shared_ptr<CConnection> CConnection::Start(int read_fd, int write_fd, Options options)
{
  std::shared_ptr<CConnection> connection(new CConnection(read_fd, write_fd, std::move(options)));
  connection->reader_ = std::thread([self = connection]() mutable {
    // The reader thread owns a reference to the connection, so the object stays valid while it
    // reads. The raw pointer is taken first because `self` moves into the call.
    CConnection* raw = self.get();
    raw->ReadLoop(std::move(self));
  });
  return connection;
}

CConnection::CConnection(int read_fd, int write_fd, Options options)
    : read_fd_(read_fd),
      write_fd_(write_fd),
      wake_fd_(eventfd(0, EFD_CLOEXEC)),
      options_(std::move(options)),
      workers_(std::make_shared<CWorkers>(options_.request_threads))
{
  if (!options_.dispatcher) options_.dispatcher = DefaultDispatcher();
  if (options_.max_frame == 0) options_.max_frame = kMaxFrameBytes;
}

CConnection::~CConnection()
{
  // Workers and reader end before the descriptors they use are closed. The last reference can be
  // dropped by one of these threads itself; it is then detached, as a thread cannot join itself. A
  // socket used in both directions is closed once.
  workers_->Join();
  if (reader_.joinable()) {
    if (reader_.get_id() == std::this_thread::get_id()) reader_.detach();
    else reader_.join();
  }
  if (write_fd_ >= 0 && write_fd_ != read_fd_) close(write_fd_);
  if (read_fd_ >= 0) close(read_fd_);
  if (wake_fd_ >= 0) close(wake_fd_);
}

// Answers false for an object of this process and for an empty pointer. Otherwise it closes the
// whole connection, so all other proxies that use it are cut off too.
bool Disconnect(const ObjectPtr& object)
{
  auto* remote = dynamic_cast<CRemoteObject*>(object.get());
  if (remote == nullptr) return false;
  remote->CloseConnection();
  return true;
}

void CConnection::SetOwner(std::weak_ptr<void> owner)
{
  std::lock_guard lock(mutex_);
  owner_ = std::move(owner);
}

// Ends the connection from this side. The flag lets one caller through; a second call returns at
// once, possibly before the first has finished.
void CConnection::Close()
{
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
  }
  const std::uint64_t one = 1;
  // Wakes the reader out of poll. Nothing reads the counter back, so wake_fd_ stays readable and a
  // later poll returns as well.
  [[maybe_unused]] const auto woken = write(wake_fd_, &one, sizeof one);
  {
    // The peer sees the end at once, even while replies of ours are still being written.
    std::lock_guard lock(write_mutex_);
    // A pipe cannot be shut down, so its descriptor is closed instead. The fields are set to -1 so
    // that Send refuses further frames and the destructor does not close the same number again.
    if (shutdown(write_fd_, SHUT_RDWR) != 0 && errno == ENOTSOCK) {
      close(write_fd_);
      if (read_fd_ == write_fd_) read_fd_ = -1;
      write_fd_ = -1;
    }
  }
  if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader_.join();
  // Finish keeps the first reason it is given, so this text counts only if the reader has not
  // reported its own, as when Close runs on the reader thread.
  Finish(L"The connection was closed.");
}

bool CConnection::Connected() const
{
  std::lock_guard lock(mutex_);
  return !end_ && !closed_;
}

bool CConnection::WaitForEnd(std::chrono::milliseconds limit)
{
  std::unique_lock lock(mutex_);
  return ended_.wait_for(lock, limit, [this] { return end_; });
}

std::wstring CConnection::EndDescription() const
{
  std::lock_guard lock(mutex_);
  return end_description_;
}

void CConnection::ReadLoop(std::shared_ptr<CConnection> self)
{
  CFrameReader reader(
      [this](char* buffer, std::size_t size) -> ssize_t {
        for (;;) {
          pollfd fds[2] = {{read_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
          if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return -1;
          }
          // The wake-up is looked at before the data, so a closed connection stops reading even if
          // more input is ready.
          if (fds[1].revents) return -1;
          const ssize_t got = read(read_fd_, buffer, size);
          if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
          return got;
        }
      },
      options_.max_frame);
  std::string body, problem;
  std::wstring reason;
  // Nothing a peer sends may end the process: a failure here ends only the connection.
  try {
    ReadMessages(reader, body, problem, reason);
  } catch (const std::exception& e) {
    reason = kmtutils::DecodeUtf8(std::string("The connection failed (") + e.what() + ").");
  } catch (...) {
    reason = L"The connection failed.";
  }
  // Let go of the frame before waiting for the peer to end.
  std::string().swap(body);
  // Asked only when the loop ended without a reason of its own. For a child server this may wait a
  // moment for the process to end, to report its exit status.
  if (reason.empty() && options_.describe_end) reason = options_.describe_end();
  if (reason.empty()) reason = L"The connection was closed.";
  Finish(reason);
  // Dropping this reference may destroy the connection on this very thread, so it is the last
  // thing done here.
  self.reset();
}

// A message with bad JSON costs just that message, because the frame length still shows where the
// next one starts. Broken framing loses that position and ends the loop.
void CConnection::ReadMessages(CFrameReader& reader, std::string& body, std::string& problem, std::wstring& reason)
{
  for (;;) {
    const FrameStatus status = reader.Next(body, problem);
    if (status == FrameStatus::Closed) break;
    if (status == FrameStatus::Bad) {
      reason = kmtutils::DecodeUtf8("The peer broke the message framing (" + problem + ").");
      break;
    }
    auto message = std::make_shared<Message>();
    std::size_t binary = 0;
    for (const std::size_t part : reader.Parts()) binary += part;
    const ParseOutcome outcome = ParseMessage(std::string_view(body).substr(0, body.size() - binary), message->body);
    if (outcome == ParseOutcome::BadShape) {
      SendError(nullptr, win32::RPC_E_INVALID_DATA, kInvalidRequest, "Invalid Request");
      continue;
    }
    if (outcome == ParseOutcome::BadJson) {
      SendError(nullptr, win32::RPC_E_INVALID_DATA, kParseError, "Parse error");
      continue;
    }
    if (!reader.Parts().empty()) {
      // The frame moves into the message, the parts are read from it where they lie.
      std::size_t offset = body.size() - binary;
      // For a body of 10000 bytes with parts of 4096 and 5000, the JSON is the first 904 bytes,
      // and the spans are 4096 bytes at offset 904 and 5000 at offset 5000.
      for (const std::size_t part : reader.Parts()) {
        message->parts.emplace_back(offset, part);
        offset += part;
      }
      message->data.swap(body);
    }
    Route(std::move(message));
  }
}

// Called by the reader at its end and by Close, in either order. The first call fixes the reason
// and collects the exported objects, so each is told of the end once. Pending calls are taken out
// under the lock and woken after it is released.
void CConnection::Finish(const std::wstring& reason)
{
  std::map<std::int64_t, std::shared_ptr<PendingCall>> pending;
  std::vector<ObjectPtr> exported;
  {
    std::lock_guard lock(mutex_);
    if (!end_) {
      end_ = true;
      end_description_ = reason;
      // Copied, so that Disconnected runs without mutex_ held and an object may use the connection
      // from there.
      for (const auto& [id, entry] : exported_) exported.push_back(entry.object);
    }
    pending.swap(pending_);
  }
  ended_.notify_all();
  for (auto& [id, call] : pending) {
    std::lock_guard lock(call->mutex);
    call->ended = true;
    call->changed.notify_all();
  }
  // Nobody is left to hear the answers: the objects stop what they run for the peer.
  for (const auto& object : exported) {
    try {
      object->Disconnected();
    } catch (...) {
    }
  }
}

bool CConnection::WaitForCalls(std::chrono::milliseconds limit) { return workers_->WaitForIdle(limit); }

void CConnection::EndWorkers() { workers_->Join(); }

// Sorts one message on the reader thread. Methods of objects are not run here, since a slow one
// would hold up the answers other threads wait for; Route passes the message on and returns to
// reading.
void CConnection::Route(std::shared_ptr<Message> message)
{
  const json& body = message->body;
  const bool versioned = body.is_object() && body.contains("jsonrpc") && body["jsonrpc"] == "2.0";
  const json* id = body.is_object() && body.contains("id") ? &body["id"] : nullptr;
  const bool id_ok = !id || id->is_number_integer() || id->is_string() || id->is_null();
  if (!versioned || !id_ok) {
    SendError(nullptr, win32::RPC_E_INVALID_DATA, kInvalidRequest, "Invalid Request");
    return;
  }
  if (body.contains("method")) {
    const json* params = body.contains("params") ? &body["params"] : nullptr;
    if (!body["method"].is_string() || (params && !params->is_object())) {
      if (id) SendError(id, win32::RPC_E_INVALID_DATA, kInvalidRequest, "Invalid Request");
      return;
    }
    // "in" is the id of a call of ours during which the peer sent this message. It goes to the
    // thread waiting for that call, so a callback needs no free worker and sees that thread's
    // state. If the call is no longer pending, the message takes the normal way below.
    if (params && params->contains("in")) {
      if (const auto in = Integer((*params)["in"])) {
        std::shared_ptr<PendingCall> call;
        {
          std::lock_guard lock(mutex_);
          if (const auto found = pending_.find(*in); found != pending_.end()) call = found->second;
        }
        if (call) {
          std::lock_guard lock(call->mutex);
          call->inbox.push_back(std::move(message));
          call->changed.notify_all();
          return;
        }
      }
    }
    // Served on the reader thread itself, so the count is lowered before any later frame is read.
    if (body["method"] == "Release") {
      ServeSafely(*message);
      return;
    }
    std::weak_ptr<CConnection> weak = weak_from_this();
    if (id) {
      auto self = weak.lock();
      // The job holds the connection, so it still exists when the answer is sent. It also copies
      // `message`, which keeps `id` valid for the refusal, because `id` points into that message.
      if (self && !CWorkers::Post(workers_, [self, message] { self->ServeSafely(*message); }))
        SendError(id, RPC_E_SERVERCALL_RETRYLATER, kServerError, "Too many requests are waiting.");
    } else {
      // Notifications outside a call (events) run one after the other on the dispatcher.
      options_.dispatcher([weak, message] {
        if (auto self = weak.lock()) self->ServeSafely(*message);
      });
    }
    return;
  }
  if (id && (body.contains("result") || body.contains("error"))) {
    const auto number = Integer(*id);
    if (!number) return;  // the peer's complaint about a frame it could not read
    std::shared_ptr<PendingCall> call;
    {
      std::lock_guard lock(mutex_);
      // Removing the entry here means that a second answer with the same id finds no call and is
      // ignored, as is one that comes after a timeout.
      if (const auto found = pending_.find(*number); found != pending_.end()) {
        call = found->second;
        pending_.erase(found);
      }
    }
    if (!call) return;
    std::lock_guard lock(call->mutex);
    call->response = std::move(message);
    call->changed.notify_all();
    return;
  }
  SendError(id, win32::RPC_E_INVALID_DATA, kInvalidRequest, "Invalid Request");
}

void CConnection::ServeSafely(const Message& message)
{
  // An exception must not end a worker or the reader: it becomes the call's error answer.
  try {
    Serve(message);
  } catch (const std::exception& e) {
    const json& body = message.body;
    if (body.contains("id")) SendError(&body["id"], win32::E_UNEXPECTED, kServerError, e.what());
  } catch (...) {
    const json& body = message.body;
    if (body.contains("id")) SendError(&body["id"], win32::E_UNEXPECTED, kServerError, "Unexpected error");
  }
}

// Runs one request or notification on whichever thread Route chose: a worker, the dispatcher, the
// reader for Release, or a caller in Wait. A request gets exactly one answer, while a notification
// is normally silent. Route has already checked that method is a string and params, if present, an
// object.
void CConnection::Serve(const Message& message)
{
  const json& body = message.body;
  const std::string& method = body["method"].get_ref<const std::string&>();
  static const json kNoParams = json::object();
  const json& params = body.contains("params") ? body["params"] : kNoParams;
  const json* id = body.contains("id") ? &body["id"] : nullptr;
  std::optional<CServingScope> scope;
  // Calls made while serving this request carry its id through ServingId. A notification has no id
  // and nobody waits for it, so it gets no scope.
  if (id) scope.emplace(this, *id);

  CallResult result;
  int code = kServerError;
  if (method == "Release") {
    const auto object = params.contains("object") ? Integer(params["object"]) : std::nullopt;
    const auto count = params.contains("count") ? Integer(params["count"]) : std::nullopt;
    if (object && count && ReleaseExported(*object, *count)) {
      if (id) Send("{\"jsonrpc\":\"2.0\",\"id\":" + id->dump() + ",\"result\":null}");
      return;
    }
    // A count the peer was never handed changes nothing; the peer hears of it even for a
    // notification, as for any message it got wrong.
    SendError(id, win32::E_INVALIDARG, kInvalidParams, "Invalid Release");
    return;
  }
  if (method == "CreateInstance") {
    const auto clsid = params.contains("clsid") && params["clsid"].is_string()
                           ? win32::ParseGuid(params["clsid"].get_ref<const std::string&>())
                           : std::nullopt;
    const auto iid = params.contains("iid") && params["iid"].is_string()
                         ? win32::ParseGuid(params["iid"].get_ref<const std::string&>())
                         : std::nullopt;
    if (!clsid || !iid) {
      result = CallResult::Error(win32::E_INVALIDARG, L"Invalid params");
      code = kInvalidParams;
    } else if (!options_.create) {
      result = CallResult::Error(win32::CLASS_E_CLASSNOTAVAILABLE);
    } else {
      result = options_.create(*clsid, *iid);
    }
  } else {
    ObjectPtr object;
    const auto object_id = params.contains("object") ? Integer(params["object"]) : std::nullopt;
    if (object_id) {
      std::lock_guard lock(mutex_);
      // The copied reference keeps the object alive through the call, even if the peer releases it
      // meanwhile, and lets the method run without mutex_ held.
      if (const auto found = exported_.find(*object_id); found != exported_.end()) object = found->second.object;
    }
    auto args = params.contains("args") ? Wire::DecodeList(*this, message, params["args"]) : std::vector<Value>();
    if (!object) {
      result = CallResult::Error(RPC_E_INVALID_OBJECT, L"No such object");
    } else if (!args) {
      result = CallResult::Error(win32::RPC_E_INVALID_DATA, L"Invalid params");
      // Answered here by Supports and not passed to Invoke. It needs exactly one argument, the
      // interface id as text.
      code = kInvalidParams;
    } else if (method == "QueryInterface") {
      const auto* text = args->size() == 1 ? std::get_if<std::wstring>(&(*args)[0]) : nullptr;
      const auto iid = text ? win32::ParseGuid(*text) : std::nullopt;
      result = iid ? CallResult::Ok(object->Supports(*iid)) : CallResult::Error(win32::E_INVALIDARG);
    } else if (id) {
      result = object->Invoke(method, std::move(*args));
    } else {
      object->Notify(method, std::move(*args));
      return;
    }
  }
  if (!id) return;
  if (result.ok()) {
    std::string answer = "{\"jsonrpc\":\"2.0\",\"id\":" + id->dump() + ",\"result\":";
    // The parts point into result.value, which lives until Send has returned.
    Wire::Parts parts;
    Wire::Append(*this, result.value, answer, parts);
    answer += '}';
    Send(answer, parts);
    return;
  }
  // A method the object does not know gets the JSON-RPC code for that case. The HRESULT itself
  // still travels in the error's data, which is where the caller reads it.
  if (result.hr == win32::DISP_E_UNKNOWNNAME || result.hr == win32::DISP_E_MEMBERNOTFOUND) code = kMethodNotFound;
  json answer = {{"jsonrpc", "2.0"},
                 {"id", *id},
                 {"error",
                  {{"code", code},
                   {"message", kmtutils::EncodeUtf8(result.description)},
                   {"data", ErrorData(result.hr, result.description, result.source, result.iid)}}}};
  // Text from an object may hold invalid UTF-8, on which a plain dump throws; here such bytes are
  // replaced so that the answer still goes out.
  Send(answer.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Writes one whole frame and blocks until the system has taken it. False means the connection can
// no longer be written to.
bool CConnection::Send(const std::string& body, const std::vector<const Bytes*>& parts)
{
  // The header, the body and each part go out apart, so nothing large is copied into a frame.
  std::vector<std::size_t> lengths;
  std::vector<std::string_view> pieces;
  for (const Bytes* part : parts) lengths.push_back(part->size());
  const std::string header = FrameHeader(body.size(), lengths);
  pieces.push_back(header);
  pieces.push_back(body);
  for (const Bytes* part : parts) pieces.emplace_back(reinterpret_cast<const char*>(part->data()), part->size());
  // Held for the whole frame, so the pieces of two threads' frames cannot mix in the stream.
  std::lock_guard lock(write_mutex_);
  if (write_fd_ < 0) return false;
  for (const std::string_view part : pieces) {
    std::size_t done = 0;
    while (done < part.size()) {
      // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that could end the
      // process. A pipe refuses send, so write takes over. Either may accept fewer bytes than
      // asked, hence the loop.
      ssize_t sent = send(write_fd_, part.data() + done, part.size() - done, MSG_NOSIGNAL);
      if (sent < 0 && errno == ENOTSOCK) sent = write(write_fd_, part.data() + done, part.size() - done);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) return false;
      done += static_cast<std::size_t>(sent);
    }
  }
  return true;
}

void CConnection::SendError(const json* id_json, HRESULT hr, int code, const std::string& text)
{
  json answer = {{"jsonrpc", "2.0"},
                 {"id", id_json ? *id_json : json(nullptr)},
                 {"error", {{"code", code}, {"message", text}, {"data", ErrorData(hr, {}, {}, {})}}}};
  Send(answer.dump());
}

// Gives the object an id and counts this hand-out. An object sent twice keeps one id with count 2,
// and it stays here until the peer has released both.
std::int64_t CConnection::Export(const ObjectPtr& object)
{
  std::lock_guard lock(mutex_);
  // The raw address works as a key because exported_ holds the object as long as the entry exists,
  // so no other object can take that address.
  auto [where, added] = exported_ids_.try_emplace(object.get(), 0);
  if (added) {
    where->second = next_object_++;
    exported_[where->second].object = object;
  }
  ++exported_[where->second].count;
  return where->second;
}

// There is one proxy for each peer id while it is alive. Receiving the id again raises the proxy's
// count, to match the count the peer keeps in Export.
ObjectPtr CConnection::Proxy(std::int64_t id)
{
  std::lock_guard lock(mutex_);
  if (auto existing = proxies_[id].lock()) {
    existing->AddReference();
    return existing;
  }
  auto proxy = std::make_shared<CRemoteObject>(shared_from_this(), owner_.lock(), id);
  proxies_[id] = proxy;
  return proxy;
}

void CConnection::ReleaseProxy(std::int64_t object, std::int64_t count)
{
  {
    std::lock_guard lock(mutex_);
    // Between the old proxy's last reference and this lock, another thread may have received the
    // id again and stored a new proxy. Only an expired entry is removed, so the new one stays.
    if (const auto proxy = proxies_.find(object); proxy != proxies_.end() && proxy->second.expired())
      proxies_.erase(proxy);
    if (end_ || closed_) return;
  }
  const json message = {{"jsonrpc", "2.0"}, {"method", "Release"}, {"params", {{"object", object}, {"count", count}}}};
  Send(message.dump());
}

bool CConnection::ReleaseExported(std::int64_t object, std::int64_t count)
{
  ObjectPtr gone;  // destroyed after the lock is let go
  std::lock_guard lock(mutex_);
  const auto found = exported_.find(object);
  // The peer cannot give back more than it was handed: with count 2, a release of 3 is refused and
  // changes nothing, and a release of 2 removes the object.
  if (found == exported_.end() || count < 1 || count > found->second.count) return false;
  found->second.count -= count;
  if (found->second.count > 0) return true;
  gone = std::move(found->second.object);
  exported_ids_.erase(gone.get());
  exported_.erase(found);
  return true;
}

// Without a deadline the caller waits until the answer comes or the connection ends. `args`
// belongs to this frame and so outlives the sending of its parts.
CallResult CConnection::Call(std::int64_t object, const std::string& method, std::vector<Value> args,
                             std::optional<std::chrono::steady_clock::time_point> deadline)
{
  return Request(method, deadline, [&](std::string& text, Wire::Parts& parts) {
    text += "\"object\":" + std::to_string(object) + ",\"args\":";
    Wire::AppendList(*this, args, text, parts);
  });
}

CallResult CConnection::CreateInstance(const CLSID& clsid, const IID& iid, std::chrono::steady_clock::time_point deadline)
{
  return Request("CreateInstance", deadline, [&](std::string& text, Wire::Parts&) {
    text += "\"clsid\":\"" + win32::GuidToText(clsid) + "\",\"iid\":\"" + win32::GuidToText(iid) + "\"";
  });
}

// Builds for example {"jsonrpc":"2.0","id":7,"method":"Add","params":{"object":3,"args":[1,2]}},
// without the id for a notification. `params` must write at least one member, since "in" is added
// after a comma.
std::string CConnection::RequestText(const std::string& method, const std::int64_t* id, const ParamsWriter& params,
                                     std::vector<const Bytes*>& parts) const
{
  std::string text = "{\"jsonrpc\":\"2.0\",";
  if (id) text += "\"id\":" + std::to_string(*id) + ",";
  text += "\"method\":";
  AppendJsonString(text, method);
  text += ",\"params\":{";
  params(text, parts);
  if (const json* in = ServingId(this)) text += ",\"in\":" + in->dump();
  text += "}}";
  return text;
}

// Returns once the frame is written, with no answer to wait for. Sent while serving a request, it
// carries "in", so the peer's waiting thread runs it before it takes our answer.
void CConnection::Notify(std::int64_t object, const std::string& method, std::vector<Value> args)
{
  Wire::Parts parts;
  const std::string text = RequestText(
      method, nullptr,
      [&](std::string& out, Wire::Parts& into) {
        out += "\"object\":" + std::to_string(object) + ",\"args\":";
        Wire::AppendList(*this, args, out, into);
      },
      parts);
  Send(text, parts);
}

CallResult CConnection::Request(const std::string& method, std::optional<std::chrono::steady_clock::time_point> deadline,
                                const ParamsWriter& params)
{
  auto call = std::make_shared<PendingCall>();
  std::int64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    if (end_ || closed_) return CallResult::Error(win32::RPC_E_DISCONNECTED, end_description_);
    id = next_call_++;
    // Entered before the request is sent, so even an immediate answer finds its call. The end
    // check is under the same lock, so no call can slip in after Finish has emptied the table.
    pending_.emplace(id, call);
  }
  Wire::Parts parts;
  const std::string text = RequestText(method, &id, params, parts);
  Send(text, parts);
  return Wait(id, call, deadline);
}

CallResult CConnection::Wait(std::int64_t id, const std::shared_ptr<PendingCall>& call,
                             std::optional<std::chrono::steady_clock::time_point> deadline)
{
  std::unique_lock lock(call->mutex);
  for (;;) {
    // Whatever the peer sent in this call runs before its answer, in the order it came.
    if (!call->inbox.empty()) {
      const auto message = std::move(call->inbox.front());
      call->inbox.pop_front();
      // Served without the lock, so the reader can add further messages and the served method can
      // call the peer again, which nests another Wait on this thread.
      lock.unlock();
      ServeSafely(*message);
      lock.lock();
      continue;
    }
    // Reached with an empty inbox, so events the peer sent during the call have run before the
    // caller sees its answer. A response also wins over an end of the connection that came right
    // after it.
    if (call->response) break;
    if (call->ended) {
      lock.unlock();
      return CallResult::Error(win32::RPC_E_DISCONNECTED, EndDescription());
    }
    // Spurious wake-ups just go round the loop. At the deadline, anything that arrived in the
    // meantime is still handled first. The limit covers the waiting, not the time that served
    // messages take.
    if (!deadline) {
      call->changed.wait(lock);
    } else if (call->changed.wait_until(lock, *deadline) == std::cv_status::timeout && call->inbox.empty() &&
               !call->response && !call->ended) {
      lock.unlock();
      std::lock_guard guard(mutex_);
      // Without this entry Route drops an answer that comes too late.
      pending_.erase(id);
      return CallResult::Error(RPC_E_TIMEOUT, L"The call was not answered in time.");
    }
  }
  const std::shared_ptr<Message> answer = std::move(call->response);
  lock.unlock();
  const json& response = answer->body;
  if (response.contains("result")) {
    auto value = Wire::Decode(*this, *answer, response["result"]);
    if (!value) return CallResult::Error(win32::RPC_E_INVALID_DATA, L"The answer holds an invalid value.");
    return CallResult::Ok(std::move(*value));
  }
  // The member exists, because Route passes on only messages with a result or an error.
  const json& error = response["error"];
  if (!error.is_object()) return CallResult::Error(win32::RPC_E_INVALID_DATA, L"The answer holds an invalid error.");
  const json data = error.contains("data") && error["data"].is_object() ? error["data"] : json::object();
  const auto hr = data.contains("hresult") ? Integer(data["hresult"]) : std::nullopt;
  // Only a negative 32-bit code is taken over: -2147467259 (0x80004005) stays, while 0 or
  // 2147500037 becomes RPC_E_INVALID_DATA. An error answer therefore cannot turn into a success
  // code.
  CallResult result = CallResult::Error(
      hr && *hr < 0 && *hr >= std::numeric_limits<std::int32_t>::min() ? static_cast<HRESULT>(*hr)
                                                                        : win32::RPC_E_INVALID_DATA);
  // Without a description in the data, the general JSON-RPC message serves as the text.
  result.description = data.contains("description") ? Text(data["description"])
                                                     : (error.contains("message") ? Text(error["message"]) : L"");
  if (data.contains("source")) result.source = Text(data["source"]);
  if (data.contains("iid") && data["iid"].is_string())
    result.iid = win32::ParseGuid(data["iid"].get_ref<const std::string&>()).value_or(IID{});
  return result;
}

}  // namespace localserver
