#pragma once
// The one HTTP, HTTPS and FTP seam of the program, over libcurl. A transfer is driven step by
// step the way a blocking socket API is (begin, write the body in pieces, end, read the answer
// in pieces) so that callers stream both directions without holding either whole in memory.
//
// Every transfer names the schemes it allows; redirects are followed only when asked for, only
// to https, and never carry credentials to another host. Certificates are checked against the
// system store plus one extra CA file that only test fixtures set. FTP asks for TLS and uses
// it when the server offers it (CSessionSettings::require_ftp_tls). Proxies come from the
// environment (http_proxy, https_proxy, ftp_proxy, no_proxy) unless the session makes its own
// choice.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace internet {

enum Scheme : unsigned { kHttp = 1, kHttps = 2, kFtp = 4 };

struct CError {
  int code = 0;           // the curl code
  std::string text;       // libcurl's text for it
  std::string ftp_reply;  // the FTP server's last reply line, when there was one
  // "<code>: <text>", and " (<reply>)" when an FTP server replied.
  std::string ToString() const;
};

// "<code>: <libcurl's text>" for a code libcurl knows, else the number alone.
std::string ErrorText(int code);

// Fails with CURLE_UNSUPPORTED_PROTOCOL unless the URL's scheme is one of `allowed`.
bool CheckScheme(const std::string& url, unsigned allowed, CError& error);

// Adds a CA file to the system store for every later transfer; empty removes it. Only test
// fixtures call this.
void SetExtraCaFile(const std::string& path);

struct CSessionSettings {
  enum class ProxyMode {
    kEnvironment,  // http_proxy, https_proxy, ftp_proxy, no_proxy, as libcurl reads them
    kDirect,       // no proxy whatever the environment says
    kNamed,        // `proxy`, with the hosts of `proxy_bypass` reached directly
  };
  std::string agent;
  long connect_timeout_seconds = 30;
  // A transfer that moves no byte for this long fails.
  long stall_timeout_seconds = 60;
  ProxyMode proxy_mode = ProxyMode::kEnvironment;
  std::string proxy{};
  std::string proxy_bypass{};  // host names separated by commas, semicolons or spaces
  // FTP always asks for TLS ("AUTH TLS") and uses it, with certificates checked as for
  // HTTPS, when the server offers it; with this set a server that does not offer it is
  // refused rather than sent the login in clear text.
  bool require_ftp_tls = false;
};

class CSession {
public:
  explicit CSession(CSessionSettings settings);
  const CSessionSettings& settings() const { return settings_; }

private:
  CSessionSettings settings_;
};

// Transfers through one connection object reuse its open connections (one per host).
// One transfer at a time.
class CConnection {
public:
  explicit CConnection(std::shared_ptr<CSession> session);
  ~CConnection();
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;

  const CSession& session() const { return *session_; }
  void* multi() const { return multi_; }

private:
  std::shared_ptr<CSession> session_;
  void* multi_ = nullptr;
};

struct CTransferSetup {
  std::string url;
  unsigned allowed_schemes = kHttps;
  bool post = false;
  // Extra request header lines, "Name: value".
  std::vector<std::string> headers;
  // The body size of a post (sent as Content-Length).
  std::uint64_t body_size = 0;
  bool follow_redirects = false;
};

// One request and its answer, driven in steps.
class ITransfer {
public:
  virtual ~ITransfer() = default;
  // Connects and sends the request head. With a body to send it returns once the server is
  // ready for it; without one, once the answer's head has arrived. A transfer is begun once.
  virtual bool Begin(CTransferSetup setup, CError& error) = 0;
  // Hands the bytes over to the connection; `written` is what went out.
  virtual bool Write(const void* data, std::size_t size, std::size_t& written, CError& error) = 0;
  // Ends the body and waits for the answer's head.
  virtual bool End(CError& error) = 0;
  // At most `capacity` bytes of the answer; `received` is 0 at its end.
  virtual bool Read(void* buffer, std::size_t capacity, std::size_t& received, CError& error) = 0;
  virtual long GetStatus() const = 0;
  virtual std::optional<std::uint64_t> GetContentLength() const = 0;
  // From any thread: the transfer fails at its next step, and a blocked step returns promptly.
  virtual void Abort() = 0;
};

class CTransfer : public ITransfer {
public:
  explicit CTransfer(std::shared_ptr<CConnection> connection);
  ~CTransfer() override;
  CTransfer(const CTransfer&) = delete;
  CTransfer& operator=(const CTransfer&) = delete;

  bool Begin(CTransferSetup setup, CError& error) override;
  bool Write(const void* data, std::size_t size, std::size_t& written, CError& error) override;
  bool End(CError& error) override;
  bool Read(void* buffer, std::size_t capacity, std::size_t& received, CError& error) override;
  long GetStatus() const override;
  std::optional<std::uint64_t> GetContentLength() const override;
  void Abort() override;

private:
  struct Callbacks;
  friend struct Callbacks;
  template <class Condition> bool Pump(Condition until, CError& error);
  bool Fail(int code, const std::string& text, CError& error);
  void Resume();

  std::shared_ptr<CConnection> connection_;
  CTransferSetup setup_;
  void* easy_ = nullptr;
  void* header_list_ = nullptr;
  bool added_ = false;
  std::atomic<bool> aborted_{false};
  char error_buffer_[256] = {};
  std::string ca_file_;
  std::string no_proxy_;

  // Body bytes waiting to be taken by libcurl.
  const char* pending_ = nullptr;
  std::size_t pending_size_ = 0;
  bool body_ended_ = false;
  bool body_wanted_ = false;
  bool send_paused_ = false;

  std::string answer_;
  std::size_t answer_offset_ = 0;
  bool receive_paused_ = false;
  bool head_complete_ = false;
  bool redirected_ = false;
  std::string last_header_line_;

  bool done_ = false;
  int result_ = 0;
  bool failed_ = false;
  CError failure_;
};

}  // namespace internet

namespace internet {

// The host (without port) and the percent-decoded path and query of a URL with one of the
// allowed schemes; false for anything else.
bool SplitUrl(const std::string& url, unsigned allowed_schemes, std::string& host, std::string& path);

// What a request to the URL connects to ("host", or "host:port" when the URL names a port) and
// the path and query exactly as written, so that escaped characters keep their meaning. False
// where SplitUrl fails, and for a URL that carries a user name or password.
bool SplitRequestUrl(const std::string& url, unsigned allowed_schemes, std::string& host, std::string& path);

}  // namespace internet

namespace internet {

// A CTransfer over the connection, or what the installed factory makes (tests).
std::unique_ptr<ITransfer> CreateTransfer(std::shared_ptr<CConnection> connection);

using TransferFactory = std::function<std::unique_ptr<ITransfer>()>;

// Replaces how transfers are made for its own lifetime and puts the previous way back after.
class ScopedTransferFactory {
public:
  explicit ScopedTransferFactory(TransferFactory factory);
  ~ScopedTransferFactory();
  ScopedTransferFactory(const ScopedTransferFactory&) = delete;
  ScopedTransferFactory& operator=(const ScopedTransferFactory&) = delete;

private:
  TransferFactory previous_;
};

}  // namespace internet
