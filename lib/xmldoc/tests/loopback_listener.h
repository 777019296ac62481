#pragma once
// A TCP listener on 127.0.0.1 that never answers; tests use it to prove that nothing even
// tried to connect to a URL named in a document.

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace xmldoc_test {

class CLoopbackListener {
public:
  CLoopbackListener()
  {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd_ < 0)
      throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      close(fd_);
      throw std::runtime_error("listen");
    }
    port_ = ntohs(address.sin_port);
  }
  ~CLoopbackListener() { close(fd_); }
  CLoopbackListener(const CLoopbackListener&) = delete;
  CLoopbackListener& operator=(const CLoopbackListener&) = delete;

  std::wstring Url(const std::wstring& path) const { return L"http://127.0.0.1:" + std::to_wstring(port_) + path; }

  // True when a connection attempt is waiting; a client that gave up still leaves one.
  bool WasContacted() const
  {
    const int client = accept(fd_, nullptr, nullptr);
    if (client >= 0) {
      close(client);
      return true;
    }
    return errno != EAGAIN && errno != EWOULDBLOCK;
  }

private:
  int fd_ = -1;
  unsigned short port_ = 0;
};

}  // namespace xmldoc_test
