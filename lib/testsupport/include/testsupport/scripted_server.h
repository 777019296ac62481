#pragma once
// An HTTP/1.1 server on 127.0.0.1, plain or TLS, that answers each request as the test told it
// to (an answer, a stall, a close in the middle of the body) and records what it received.
// Tests wait on its latches rather than sleeping. It also takes proxy CONNECT requests, so
// a test can point https_proxy at it and see what would have left the machine.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/loopback_listener.h"
#include "testsupport/test_certificates.h"

typedef struct ssl_ctx_st SSL_CTX;

namespace testsupport {

struct RecordedRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;             // empty when bodies are not kept
  std::uint64_t body_size = 0;  // bytes received
  int connection = 0;           // numbered from 1 in the order of accepting

  // The first header of that name (case-insensitive), or empty.
  std::string Header(const std::string& name) const;
};

struct ScriptedAnswer {
  enum class Kind {
    kRespond,       // status, headers and body
    kStall,         // says nothing until the test releases it or the server ends
    kCloseMidBody,  // announces the whole body, sends `cut_after` bytes of it and closes
    kUntilClose,    // status, headers and body without Content-Length, then closes
  };
  Kind kind = Kind::kRespond;
  int status = 200;
  std::string body;
  std::vector<std::string> headers;  // extra lines, "Name: value"
  std::size_t cut_after = 0;
  // The Content-Length announced when not 0, in place of the body's size.
  std::uint64_t announced_length = 0;
};

class ScriptedServer {
public:
  enum class Mode { kPlain, kTls };

  explicit ScriptedServer(Mode mode = Mode::kPlain, ServerIdentity identity = ServerIdentity::kTrusted);
  // Releases stalls, closes every connection and waits for its threads.
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  unsigned short port() const { return listener_.port(); }
  // "http://127.0.0.1:<port><path>" or https.
  std::string Url(const std::string& path) const;
  // "127.0.0.1:<port>"
  std::string HostPort() const;

  // Answers are used in the order queued; once they run out, every request gets `fallback`.
  void Queue(ScriptedAnswer answer);
  void SetFallback(ScriptedAnswer answer);
  // Without kept bodies only their sizes are recorded (large uploads).
  void KeepBodies(bool keep);
  void ReleaseStalls();

  std::vector<RecordedRequest> Requests() const;
  int Connections() const;
  // Latch: true once `count` requests have arrived whole (a stalled one counts when it
  // stalls), false after the time-out.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // Latch: true once the clients of `count` stalled requests have closed their connection
  // while waiting for the answer (a client that gave up), false after the time-out.
  bool WaitForAbandonedStalls(std::size_t count, std::chrono::milliseconds timeout) const;

private:
  void AcceptLoop();
  void Serve(int socket, int number);
  ScriptedAnswer NextAnswer();

  Mode mode_;
  SSL_CTX* tls_ = nullptr;
  CLoopbackListener listener_;
  int wake_[2] = {-1, -1};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<ScriptedAnswer> queue_;
  ScriptedAnswer fallback_;
  bool keep_bodies_ = true;
  bool stopping_ = false;
  bool released_ = false;
  std::vector<RecordedRequest> requests_;
  std::size_t abandoned_stalls_ = 0;
  std::vector<int> open_sockets_;
  int connections_ = 0;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace testsupport
