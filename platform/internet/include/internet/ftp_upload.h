#pragma once
// Files stored on an FTP server: one login, then one STOR a file, with the folders of its
// remote path made when they are missing. As for every FTP transfer, TLS is asked for and used
// when the server offers it, with the certificate checked as for HTTPS; passive mode.

#include <memory>
#include <string>

#include "internet/transfer.h"

namespace internet {

struct CFtpServerAccount {
  std::string host;  // a name or an address, no scheme, port or path
  unsigned short port = 21;
  std::string user;  // empty: anonymous
  std::string password;
  bool require_tls = false;
};

class CFtpUpload {
public:
  CFtpUpload(std::shared_ptr<CSession> session, CFtpServerAccount account);
  ~CFtpUpload();
  CFtpUpload(const CFtpUpload&) = delete;
  CFtpUpload& operator=(const CFtpUpload&) = delete;

  // Stores the local file at the remote path, "/"-separated and relative to the login folder
  // (a leading "/" is dropped), over the connection of the previous file when it is still
  // open. A path with an empty, "." or ".." component, a line break or a zero is refused, as
  // are a host, user or password that would change the commands sent.
  bool Upload(const std::string& local_path, const std::string& remote_path, CError& error);

  // The server's last reply line, e.g. "226 Transfer complete.".
  const std::string& last_reply() const { return last_reply_; }

private:
  static std::size_t OnReply(char* data, std::size_t size, std::size_t count, void* user);

  std::shared_ptr<CSession> session_;
  CFtpServerAccount account_;
  void* easy_ = nullptr;
  std::string no_proxy_;
  std::string ca_file_;
  std::string last_reply_;
  char error_buffer_[256] = {};
};

}  // namespace internet
