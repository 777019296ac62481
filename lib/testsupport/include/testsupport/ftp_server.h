#pragma once
// Debian's pyftpdlib as an FTP server on 127.0.0.1 for tests: a port the system picks, one
// user, plain or offering TLS, and a log of what happened on the server side (connections,
// TLS, logins, QUIT, disconnections) that tests wait on.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/test_certificates.h"

namespace testsupport {

class FtpServer {
public:
  // Starts the server with one user whose home is `home` (read-only access, or full access
  // with `writable`: storing files and making folders); with `tls` it offers "AUTH TLS" with
  // that identity (plain logins stay allowed). Throws std::runtime_error when it does not
  // come up.
  FtpServer(const std::string& user, const std::string& password, const std::filesystem::path& home,
            std::optional<ServerIdentity> tls = std::nullopt, bool writable = false);
  // Stops the server process and waits for it.
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  unsigned short port() const { return port_; }

  // Server events in order: "connect", "tls" (the control connection became encrypted),
  // "login <user>" or "login-tls <user>" (over TLS), "login-failed <user>", "quit",
  // "disconnect".
  std::vector<std::string> Events() const;
  // Latch: true once `event` has happened `count` times, false after the time-out.
  bool WaitForEvent(const std::string& event, std::size_t count = 1,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

private:
  void ReadOutput();
  void Stop();

  int pid_ = -1;
  int output_ = -1;
  unsigned short port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> events_;
  bool ended_ = false;
  std::thread reader_;
};

}  // namespace testsupport
