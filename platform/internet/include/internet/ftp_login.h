#pragma once
// An FTP control connection that connects and logs in, transfers nothing, and stays open until
// it is destroyed: how a user's FTP account is tested. As for every FTP transfer, TLS is asked
// for ("AUTH TLS") and used when the server offers it, with the certificate checked as for
// HTTPS; the session's proxy choice applies, and an HTTP proxy is tunnelled through so that
// the login really reaches the server.

#include <memory>
#include <string>

#include "internet/transfer.h"

namespace internet {

struct CFtpLoginSpec {
  std::string host;  // a name or an address, no scheme, port or path
  unsigned short port = 21;
  std::string user;
  std::string password;
  bool passive = false;
  // Refuse a server that does not offer TLS rather than send the login in clear text.
  bool require_tls = false;
};

class CFtpLogin {
public:
  // Connects and logs in. Null with the error (curl code, libcurl's text and the server's last
  // reply line) when either fails; nothing is kept open then.
  static std::unique_ptr<CFtpLogin> Open(std::shared_ptr<CSession> session, const CFtpLoginSpec& setup, CError& error);
  // Closes the connection.
  ~CFtpLogin();
  CFtpLogin(const CFtpLogin&) = delete;
  CFtpLogin& operator=(const CFtpLogin&) = delete;

  // The server's last reply line, e.g. "230 Login successful.".
  const std::string& last_reply() const { return last_reply_; }
  // Whether the login went over TLS; false when the server did not offer it and the user
  // name and password crossed in clear text.
  bool encrypted() const { return encrypted_; }

private:
  explicit CFtpLogin(std::shared_ptr<CSession> session);
  static std::size_t OnReply(char* data, std::size_t size, std::size_t count, void* user);

  std::shared_ptr<CSession> session_;
  void* easy_ = nullptr;
  std::string no_proxy_;
  std::string ca_file_;
  std::string last_reply_;
  bool tls_accepted_ = false;
  bool encrypted_ = false;
  char error_buffer_[256] = {};
};

}  // namespace internet
