/*
 * Runs an HTTP/1.1 server on the loopback, plain or TLS, that records requests and replies with
 * queued answers, or with the fallback once the queue is empty. One thread accepts, and each
 * accepted connection gets a worker thread that loops over its requests until the client or the
 * kind of answer ends it. The queue, the records and the flags are shared under `mutex_`, and
 * `changed_` wakes both callers waiting for a count and workers holding a stalled answer.
 * Destruction shuts the open sockets, wakes the acceptor through a pipe and joins the threads.
 */
#include "testsupport/scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <strings.h>

namespace testsupport {
namespace {

// One accepted connection, plain or TLS, with blocking reads and a buffer for the head.
class Stream {
public:
  // Owns `ssl`, which may be null for a plain connection, but only borrows the socket: Serve
  // closes that after this object is gone.
  Stream(int socket, SSL* ssl) : socket_(socket), ssl_(ssl) {}
  ~Stream()
  {
    if (ssl_) SSL_free(ssl_);
  }

  // Tells a TLS peer that the stream ends here rather than being cut.
  void Shutdown()
  {
    if (ssl_) SSL_shutdown(ssl_);
  }

  bool ReadSome()
  {
    char chunk[16384];
    const long n = ssl_ ? SSL_read(ssl_, chunk, sizeof(chunk)) : ::recv(socket_, chunk, sizeof(chunk), 0);
    // End of stream, an error and the receive timeout set in AcceptLoop all arrive here, and each
    // ends the conversation.
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  // Returns the line without its CRLF. Bytes after it stay in `buffer_` for the next line or for
  // the body.
  bool ReadLine(std::string& line)
  {
    for (;;) {
      const auto end = buffer_.find("\r\n");
      if (end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        return true;
      }
      // The limit applies only while no line end is buffered, so an endless line stops after 65536
      // bytes plus at most one chunk.
      if (buffer_.size() > 65536 || !ReadSome()) return false;
    }
  }

  // Takes `size` bytes, keeping them only when asked to.
  bool ReadBody(std::uint64_t size, std::string* keep, std::uint64_t& received)
  {
    received = 0;
    while (received < size) {
      if (buffer_.empty() && !ReadSome()) return false;
      // Takes no more than the body still needs: with 10 bytes missing and 25 buffered it takes
      // 10, and the other 15 remain as the start of the next request.
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size - received, buffer_.size()));
      if (keep) keep->append(buffer_, 0, n);
      buffer_.erase(0, n);
      received += n;
    }
    return true;
  }

  bool Write(const std::string& bytes)
  {
    // One call may send only part of the bytes, so the loop goes on from `sent` until nothing is
    // left.
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const long n = ssl_ ? SSL_write(ssl_, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                          : ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

private:
  int socket_;
  SSL* ssl_;
  std::string buffer_;
};

std::string Reason(int status)
{
  switch (status) {
    case 200: return "OK";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

// Compares names without regard to case and returns the first match. A missing header and one with
// an empty value both give an empty string.
std::string RecordedRequest::Header(const std::string& name) const
{
  for (const auto& [key, value] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  return {};
}

ScriptedServer::ScriptedServer(Mode mode, ServerIdentity identity) : mode_(mode)
{
  // OpenSSL writes to the socket without MSG_NOSIGNAL (a TLS 1.3 ticket after a client has
  // hung up, say); that must fail the write, not kill the test.
  ::signal(SIGPIPE, SIG_IGN);
  if (mode_ == Mode::kTls) {
    const TestCertificates& certificates = TestCertificates::Get();
    tls_ = SSL_CTX_new(TLS_server_method());
    if (!tls_ || SSL_CTX_use_certificate(tls_, certificates.certificate(identity)) != 1 ||
        SSL_CTX_use_PrivateKey(tls_, certificates.key(identity)) != 1)
      throw std::runtime_error("scripted server: TLS set-up");
  }
  // The acceptor polls without a timeout, so a byte in this pipe is what lets the destructor
  // interrupt it.
  if (::pipe(wake_) != 0) throw std::runtime_error("scripted server: pipe");
  // Started last, because the thread uses the TLS context and the pipe at once.
  acceptor_ = std::thread(&ScriptedServer::AcceptLoop, this);
}

ScriptedServer::~ScriptedServer()
{
  {
    // The flags change under the mutex so that a stalled worker cannot test them, miss the
    // notification and then sleep. The sockets are shut down rather than closed: that ends blocked
    // reads while each descriptor still belongs to its worker.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    released_ = true;
    for (int socket : open_sockets_) ::shutdown(socket, SHUT_RDWR);
  }
  changed_.notify_all();
  const char byte = 0;
  (void)!::write(wake_[1], &byte, 1);
  // The acceptor goes first because it is the thread that adds to `workers_`; after this join the
  // list no longer changes. The mutex must be free by now, since workers take it to finish.
  acceptor_.join();
  for (std::thread& worker : workers_) worker.join();
  ::close(wake_[0]);
  ::close(wake_[1]);
  // Waits for the joins above, as a worker may still be creating its SSL object from this context.
  SSL_CTX_free(tls_);
}

std::string ScriptedServer::Url(const std::string& path) const
{
  return (mode_ == Mode::kTls ? "https://" : "http://") + HostPort() + path;
}

std::string ScriptedServer::HostPort() const
{
  return "127.0.0.1:" + std::to_string(listener_.port());
}

void ScriptedServer::Queue(ScriptedAnswer answer)
{
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(answer));
}

void ScriptedServer::SetFallback(ScriptedAnswer answer)
{
  std::lock_guard<std::mutex> lock(mutex_);
  fallback_ = std::move(answer);
}

void ScriptedServer::KeepBodies(bool keep)
{
  std::lock_guard<std::mutex> lock(mutex_);
  keep_bodies_ = keep;
}

void ScriptedServer::ReleaseStalls()
{
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

std::vector<RecordedRequest> ScriptedServer::Requests() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int ScriptedServer::Connections() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

bool ScriptedServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
  std::unique_lock<std::mutex> lock(mutex_);
  // Counts requests since the server started, not since this call: to wait for a second request,
  // pass 2. False means that the time ran out.
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

bool ScriptedServer::WaitForAbandonedStalls(std::size_t count, std::chrono::milliseconds timeout) const
{
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return abandoned_stalls_ >= count; });
}

ScriptedAnswer ScriptedServer::NextAnswer()
{
  std::lock_guard<std::mutex> lock(mutex_);
  // The fallback is copied and can serve again, while a queued answer is moved out and used once.
  // Connections share the queue, so answers go out in the order in which requests finish arriving.
  if (queue_.empty()) return fallback_;
  ScriptedAnswer answer = std::move(queue_.front());
  queue_.pop_front();
  return answer;
}

void ScriptedServer::AcceptLoop()
{
  for (;;) {
    pollfd fds[2] = {{listener_.fd(), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    // The client may have gone between the poll and this call; a zero timeout then gives -1 and
    // the loop goes on instead of blocking.
    const int socket = listener_.Accept(0);
    if (socket < 0) continue;
    // A client that goes quiet cannot hold a server thread for ever.
    timeval limit{20, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    std::lock_guard<std::mutex> lock(mutex_);
    // The destructor may have run its shutdown pass since the poll. A socket added after that pass
    // would not be shut down, and its worker could hold up the join.
    if (stopping_) {
      ::close(socket);
      return;
    }
    // Registered under the same lock that starts the worker, so the worker's own removal cannot
    // come first.
    open_sockets_.push_back(socket);
    workers_.emplace_back(&ScriptedServer::Serve, this, socket, ++connections_);
  }
}

void ScriptedServer::Serve(int socket, int number)
{
  SSL* ssl = nullptr;
  bool ok = true;
  if (tls_) {
    ssl = SSL_new(tls_);
    SSL_set_fd(ssl, socket);
    // A failed handshake skips the request loop, yet the connection has already been counted.
    // Clearing the queue drops the OpenSSL errors it left on this thread.
    ok = SSL_accept(ssl) == 1;
    ERR_clear_error();
  }
  {
    // The enclosing block ends the stream, and so frees the SSL object, before the socket is
    // closed below.
    Stream stream(socket, ssl);
    while (ok) {
      RecordedRequest request;
      request.connection = number;
      std::string line;
      if (!stream.ReadLine(line)) break;
      const auto first = line.find(' ');
      // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4.
      // With no space at all, `first + 1` wraps to 0 and the check below ends the connection.
      const auto second = line.find(' ', first + 1);
      if (first == std::string::npos || second == std::string::npos) break;
      request.method = line.substr(0, first);
      request.target = line.substr(first + 1, second - first - 1);
      std::uint64_t length = 0;
      // A blank line ends the head with `ok` true; a lost connection ends it with `ok` false.
      // Lines without a colon are skipped.
      while ((ok = stream.ReadLine(line)) && !line.empty()) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        request.headers.emplace_back(line.substr(0, colon), value);
        if (strcasecmp(request.headers.back().first.c_str(), "Content-Length") == 0) length = std::stoull(value);
      }
      if (!ok) break;
      bool keep = false;
      {
        // Read once per request, so that the lock is not held while the body comes in. The body's
        // size is recorded whether or not its bytes are kept.
        std::lock_guard<std::mutex> lock(mutex_);
        keep = keep_bodies_;
      }
      if (!stream.ReadBody(length, keep ? &request.body : nullptr, request.body_size)) break;
      // Chosen before the request is recorded, so a test that wakes in WaitForRequests and then
      // queues an answer cannot change the reply to the request it has just seen.
      const ScriptedAnswer answer = NextAnswer();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      changed_.notify_all();
      if (answer.kind == ScriptedAnswer::Kind::kStall) {
        // Waits for the release, watching whether the client gives up meanwhile.
        std::unique_lock<std::mutex> lock(mutex_);
        // A condition variable cannot watch a socket, so the wait wakes every 10 ms to look at the
        // peer. A client that closes or shuts down its sending side counts as having given up.
        while (!changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return released_; })) {
          pollfd peer{socket, POLLRDHUP, 0};
          if (::poll(&peer, 1, 0) > 0 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
            ++abandoned_stalls_;
            changed_.notify_all();
            break;
          }
        }
        // Released or abandoned, a stalled request gets no reply and its connection closes.
        break;
      }
      std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
      if (answer.kind != ScriptedAnswer::Kind::kUntilClose) {
        // Zero means the real size. Any other value is announced as it stands: 100 over a 10-byte
        // body leaves the client waiting for 90 more bytes.
        const std::uint64_t length = answer.announced_length ? answer.announced_length : answer.body.size();
        head += "Content-Length: " + std::to_string(length) + "\r\n";
      }
      for (const std::string& header : answer.headers) head += header + "\r\n";
      head += "\r\n";
      if (answer.kind == ScriptedAnswer::Kind::kUntilClose) {
        // The end of the body is the end of the connection.
        if (stream.Write(head + answer.body)) stream.Shutdown();
        break;
      }
      if (answer.kind == ScriptedAnswer::Kind::kCloseMidBody) {
        // With `cut_after` 4, a 10-byte body and no announced length, the head promises 10 bytes
        // and 4 follow. Shutdown is left out so that a TLS client sees a cut and not a proper end.
        stream.Write(head + answer.body.substr(0, answer.cut_after));
        break;
      }
      if (!stream.Write(head + answer.body)) break;
      // A refused tunnel ends the conversation, as a proxy would.
      if (request.method == "CONNECT") break;
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Removal and close share one lock. Otherwise the destructor could shut down a descriptor number
  // that the kernel had already given to something else.
  open_sockets_.erase(std::remove(open_sockets_.begin(), open_sockets_.end(), socket), open_sockets_.end());
  ::close(socket);
}

}  // namespace testsupport
