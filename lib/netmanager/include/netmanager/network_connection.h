#pragma once
// An internet session and an FTP connection on it. Creating the connection connects and logs
// in, so a connection that exists means that host, port, user name and password were
// accepted. Nothing is transferred; the connection closes when its last owner releases it,
// and it keeps its session alive until then.

#include <cstdint>
#include <memory>
#include <string>

namespace internet {
class CSession;
class CFtpLogin;
}  // namespace internet

namespace netmanager {

class CNetworkSession {
public:
  explicit CNetworkSession(std::shared_ptr<internet::CSession> session);
  virtual ~CNetworkSession();
  CNetworkSession(const CNetworkSession&) = delete;
  CNetworkSession& operator=(const CNetworkSession&) = delete;

  std::uint32_t GetContext() const { return context_; }
  const std::shared_ptr<internet::CSession>& GetHandle() const { return handle_; }

private:
  std::uint32_t context_ = 0;
  std::shared_ptr<internet::CSession> handle_;
};

class CNetworkConnection {
public:
  CNetworkConnection(std::unique_ptr<internet::CFtpLogin> handle, std::shared_ptr<CNetworkSession> session);
  // Closes the connection, then lets the session go.
  virtual ~CNetworkConnection();
  CNetworkConnection(const CNetworkConnection&) = delete;
  CNetworkConnection& operator=(const CNetworkConnection&) = delete;

  const std::shared_ptr<CNetworkSession>& GetSession() const { return session_; }
  // False when the server offered no TLS and the login crossed in clear text: the account
  // test says so to the user.
  bool IsEncrypted() const;

private:
  std::unique_ptr<internet::CFtpLogin> handle_;
  std::shared_ptr<CNetworkSession> session_;
};

// A connection of the FTP service.
class CFtpConnection : public CNetworkConnection {
public:
  using CNetworkConnection::CNetworkConnection;
};

// `accessType` is one of the INTERNET_OPEN_TYPE_* values: the environment's proxies
// (PRECONFIG), none (DIRECT) or `proxy` with the hosts of `proxyBypass` reached directly
// (PROXY). Throws CNetworkException when the session cannot be made.
std::shared_ptr<CNetworkSession> OpenSession(const std::wstring& agent, std::uint32_t accessType,
                                             const std::wstring& proxy, const std::wstring& proxyBypass,
                                             std::uint32_t flags);

// Connects to the FTP server and logs in, over TLS when the server offers it;
// INTERNET_FLAG_PASSIVE in `flags` asks for passive mode, and `requireTls` refuses a server
// without TLS. Throws CNetworkException with the transport's text and the server's last reply
// when the connection or the login fails.
std::shared_ptr<CFtpConnection> ConnectFtp(const std::shared_ptr<CNetworkSession>& session, const std::wstring& host,
                                           const std::wstring& userName, const std::wstring& password,
                                           std::uint16_t port, std::uint32_t flags, bool requireTls = false);

}  // namespace netmanager
