#pragma once
// One JSON-RPC 2.0 connection between a client and a local server, over a socket or a pair of
// pipes. Both ends are alike: each hands out objects of its own and calls the other's.
//
// Requests run on a fixed pool of worker threads per connection behind a bounded queue, so
// calls of several client threads run at once; a request the queue cannot take is answered
// with RPC_E_SERVERCALL_RETRYLATER. A
// request or notification that the peer sends while serving a call of ours carries that
// call's id ("in") and runs on the thread that waits for the call, before its answer: events
// fired in a call reach the sink on the calling thread, and callbacks may call back in.
// Notifications outside a call go to the dispatcher.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "localserver/object.h"

namespace localserver {

constexpr HRESULT RPC_E_INVALID_OBJECT = static_cast<HRESULT>(0x80010084);
constexpr HRESULT RPC_E_TIMEOUT = static_cast<HRESULT>(0x8001011F);
constexpr HRESULT RPC_E_SERVERCALL_RETRYLATER = static_cast<HRESULT>(0x8001010A);

// Threads that serve one connection's requests, and the requests that may wait for them.
constexpr std::size_t kMaxRequestThreads = 16;
constexpr std::size_t kMaxQueuedRequests = 64;

// Runs a job somewhere else (a UI thread, a worker); the default runs jobs one after the
// other on a thread of its own.
using Dispatcher = std::function<void(std::function<void()>)>;

class CFrameReader;
class CRemoteObject;
class CWorkers;

class CConnection : public std::enable_shared_from_this<CConnection> {
public:
  struct Options {
    // Answers the peer's "CreateInstance" (class id, interface id); none refuses it.
    std::function<CallResult(const CLSID&, const IID&)> create;
    Dispatcher dispatcher;
    // Says why the peer went away, for the error of calls that it left unanswered.
    std::function<std::wstring()> describe_end;
    // Largest frame accepted from the peer.
    std::size_t max_frame = 0;
    // Threads that serve the peer's requests outside a call (at least 1).
    std::size_t request_threads = kMaxRequestThreads;
  };

  // Starts reading. The descriptors become the connection's; they may be one socket.
  static std::shared_ptr<CConnection> Start(int read_fd, int write_fd, Options options);
  ~CConnection();
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;

  // Proxies made from this connection hold `owner`, so that it lives while any of them does.
  void SetOwner(std::weak_ptr<void> owner);

  // Calls a method of the peer's object; `deadline` bounds the wait.
  CallResult Call(std::int64_t object, const std::string& method, std::vector<Value> args,
                  std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
  void Notify(std::int64_t object, const std::string& method, std::vector<Value> args);
  // Asks the peer for a new object; its value is the object reference.
  CallResult CreateInstance(const CLSID& clsid, const IID& iid, std::chrono::steady_clock::time_point deadline);

  // Stops reading and closes the descriptors; calls still waiting fail. Idempotent.
  void Close();
  bool Connected() const;
  // Waits until the peer closes the connection or it breaks; false when the time ran out.
  bool WaitForEnd(std::chrono::milliseconds limit);
  // Waits until no request of the peer runs or waits any more; false when the time ran out.
  bool WaitForCalls(std::chrono::milliseconds limit);
  // Ends the threads that serve the peer's requests and waits until they are gone, their
  // thread-local state included; later requests are refused. A server calls it before it
  // exits, as the objects may still hold the connection.
  void EndWorkers();
  // The text that failed calls carry once the connection is gone.
  std::wstring EndDescription() const;

  // Internal: object references in messages.
  struct Message;
  struct PendingCall;

private:
  CConnection(int read_fd, int write_fd, Options options);
  friend class CRemoteObject;

  void ReadLoop(std::shared_ptr<CConnection> self);
  void ReadMessages(CFrameReader& reader, std::string& body, std::string& problem, std::wstring& reason);
  void Route(std::shared_ptr<Message> message);
  void Serve(const Message& message);
  void ServeSafely(const Message& message);
  void Finish(const std::wstring& reason);
  // Byte arrays in `parts` follow the JSON as they are (see framing.h).
  bool Send(const std::string& body, const std::vector<const Bytes*>& parts = {});
  void SendError(const nlohmann::json* id, HRESULT hr, int code, const std::string& text);
  void ReleaseProxy(std::int64_t object, std::int64_t count);
  // False, changing nothing, unless 1 <= count <= the references handed out.
  bool ReleaseExported(std::int64_t object, std::int64_t count);
  // The parameters are written into the message by `params`, so a large argument is
  // rendered once, in place.
  using ParamsWriter = std::function<void(std::string&, std::vector<const Bytes*>&)>;
  CallResult Request(const std::string& method, std::optional<std::chrono::steady_clock::time_point> deadline,
                     const ParamsWriter& params);
  std::string RequestText(const std::string& method, const std::int64_t* id, const ParamsWriter& params,
                          std::vector<const Bytes*>& parts) const;
  CallResult Wait(std::int64_t id, const std::shared_ptr<PendingCall>& call,
                  std::optional<std::chrono::steady_clock::time_point> deadline);

  // Values to and from their message form (implemented in wire.cpp).
  friend struct Wire;

  std::int64_t Export(const ObjectPtr& object);
  ObjectPtr Proxy(std::int64_t id);

  int read_fd_;
  int write_fd_;
  int wake_fd_;
  Options options_;
  std::weak_ptr<void> owner_;
  std::shared_ptr<CWorkers> workers_;
  std::thread reader_;

  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool closed_ = false;
  bool end_ = false;
  std::wstring end_description_;
  std::int64_t next_call_ = 1;
  std::map<std::int64_t, std::shared_ptr<PendingCall>> pending_;
  std::int64_t next_object_ = 1;
  struct Exported {
    ObjectPtr object;
    std::int64_t count = 0;
  };
  std::unordered_map<std::int64_t, Exported> exported_;
  std::unordered_map<const IObject*, std::int64_t> exported_ids_;
  std::unordered_map<std::int64_t, std::weak_ptr<CRemoteObject>> proxies_;

  std::mutex write_mutex_;
};

// Sets the dispatcher of notifications that arrive outside a call, for connections made later.
void SetDefaultDispatcher(Dispatcher dispatcher);
Dispatcher DefaultDispatcher();

// Ends the connection that a peer's object came from, as its last release would: calls still
// waiting on it fail at once, and a local server sees its client go. False, doing nothing,
// for an object of this process.
bool Disconnect(const ObjectPtr& object);

}  // namespace localserver
