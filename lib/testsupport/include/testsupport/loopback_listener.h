#pragma once
// A TCP listener on 127.0.0.1 at a free port. Tests use it to prove that nothing even tried
// to connect to an address named in a document, and as the socket of servers they script.

#include <cstdint>
#include <string>
#include <string_view>

namespace testsupport {

class CLoopbackListener {
public:
  // Throws std::runtime_error when no socket can listen.
  CLoopbackListener();
  ~CLoopbackListener();
  CLoopbackListener(const CLoopbackListener&) = delete;
  CLoopbackListener& operator=(const CLoopbackListener&) = delete;

  std::uint16_t port() const { return port_; }
  // The listening socket, for servers that wait on it beside other descriptors.
  int fd() const { return fd_; }
  // "http://127.0.0.1:<port>" + path.
  std::string Url(std::string_view path) const;
  std::wstring Url(std::wstring_view path) const;

  // Whether a connection attempt waits to be accepted; a client that gave up still leaves
  // one. Looking does not accept it.
  bool WasContacted() const;
  // The next connection, waiting at most `timeout_ms`; -1 when none came. The caller closes it.
  int Accept(int timeout_ms) const;

private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace testsupport
