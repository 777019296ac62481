#include "testsupport/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

CLoopbackListener::CLoopbackListener()
{
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("cannot open a socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zero port left by `address{}` makes bind pick a free one; getsockname then overwrites
  // `address` with the real port, which is stored below.
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 16) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd_);
    throw std::runtime_error("cannot listen on the loopback");
  }
  port_ = ntohs(address.sin_port);
}

CLoopbackListener::~CLoopbackListener() { ::close(fd_); }

std::string CLoopbackListener::Url(std::string_view path) const
{
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::wstring CLoopbackListener::Url(std::wstring_view path) const
{
  return L"http://127.0.0.1:" + std::to_wstring(port_) + std::wstring(path);
}

bool CLoopbackListener::WasContacted() const
{
  // A connection waiting in the backlog makes the socket readable.
  pollfd waiting{fd_, POLLIN, 0};
  return ::poll(&waiting, 1, 0) > 0;
}

int CLoopbackListener::Accept(int timeout_ms) const
{
  pollfd waiting{fd_, POLLIN, 0};
  // The poll does the waiting, because the listening socket does not block. A timeout of 0 only
  // looks, a negative one waits without limit, and -1 comes back on expiry or failure. The caller
  // must close the returned descriptor, which on Linux does not inherit the non-blocking mode.
  if (::poll(&waiting, 1, timeout_ms) <= 0) return -1;
  return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

}  // namespace testsupport
