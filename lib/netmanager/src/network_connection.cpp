/*
 * Opens internet sessions and FTP logins for callers that work with wide strings. OpenSession maps
 * the access type to a proxy mode and wraps the resulting session; ConnectFtp takes that session,
 * logs in through it and returns a connection that shares its ownership. Text is converted to
 * UTF-8 on the way in and back on the way out. Failures of the library, whether thrown or
 * returned, reach the caller as CNetworkException.
 */
#include "netmanager/network_connection.h"

#include <internet/ftp_login.h>
#include <internet/transfer.h>
#include <kmtutils/encoding.h>
#include <win32/constants.h>

#include <exception>

#include "netmanager/network_exception.h"

namespace netmanager {
namespace {

std::string Narrow(const std::wstring& text)
{
  return kmtutils::WStringToMultiByte(text, win32::CP_UTF8);
}

std::wstring Wide(const std::string& text)
{
  return kmtutils::MultiByteToWString(text, win32::CP_UTF8);
}

// The message starts with the numeric code, so code 7 gives "7: " and then the text. The server's
// reply stays in its own field, so that a caller can show the two apart.
CNetworkException FromError(const internet::CError& error)
{
  return CNetworkException(Wide(std::to_string(error.code) + ": " + error.text), Wide(error.ftp_reply));
}

}  // namespace

CNetworkSession::CNetworkSession(std::shared_ptr<internet::CSession> session) : handle_(std::move(session)) {}

CNetworkSession::~CNetworkSession() = default;

CNetworkConnection::CNetworkConnection(std::unique_ptr<internet::CFtpLogin> handle,
                                       std::shared_ptr<CNetworkSession> session)
    : handle_(std::move(handle)), session_(std::move(session))
{
}

// A connection without a login handle reports false.
bool CNetworkConnection::IsEncrypted() const { return handle_ && handle_->encrypted(); }

CNetworkConnection::~CNetworkConnection()
{
  // The connection goes first; the session stays while any other owner holds it.
  handle_.reset();
  session_.reset();
}

std::shared_ptr<CNetworkSession> OpenSession(const std::wstring& agent, std::uint32_t accessType,
                                             const std::wstring& proxy, const std::wstring& proxyBypass,
                                             std::uint32_t /*flags: none of them changes a connect and login*/)
{
  internet::CSessionSettings settings;
  settings.agent = Narrow(agent);
  switch (accessType) {
  case win32::INTERNET_OPEN_TYPE_PRECONFIG:
  case win32::INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY:
    settings.proxy_mode = internet::CSessionSettings::ProxyMode::kEnvironment;
    break;
  case win32::INTERNET_OPEN_TYPE_DIRECT:
    settings.proxy_mode = internet::CSessionSettings::ProxyMode::kDirect;
    break;
  case win32::INTERNET_OPEN_TYPE_PROXY:
    // An empty proxy name is refused here instead of being passed on as a named proxy. The bypass
    // list may be empty.
    if (proxy.empty()) throw CNetworkException(L"No proxy was named for the proxy access type", L"");
    settings.proxy_mode = internet::CSessionSettings::ProxyMode::kNamed;
    settings.proxy = Narrow(proxy);
    settings.proxy_bypass = Narrow(proxyBypass);
    break;
  default:
    throw CNetworkException(L"The access type " + std::to_wstring(accessType) + L" is not known", L"");
  }
  try {
    return std::make_shared<CNetworkSession>(std::make_shared<internet::CSession>(std::move(settings)));
  } catch (const std::exception& error) {
    // CNetworkException does not derive from std::exception, so library exceptions are translated
    // for callers that catch only the former. There is no server reply to hand over at this point.
    throw CNetworkException(Wide(error.what()), L"");
  }
}

std::shared_ptr<CFtpConnection> ConnectFtp(const std::shared_ptr<CNetworkSession>& session, const std::wstring& host,
                                           const std::wstring& userName, const std::wstring& password,
                                           std::uint16_t port, std::uint32_t flags, bool requireTls)
{
  if (!session) throw CNetworkException(L"No internet session is open", L"");
  internet::CFtpLoginSpec setup;
  setup.host = Narrow(host);
  // Port 0 stands for the default FTP port.
  setup.port = port ? port : win32::INTERNET_DEFAULT_FTP_PORT;
  setup.user = Narrow(userName);
  setup.password = Narrow(password);
  // Only the passive bit is looked at; other bits in flags have no effect.
  setup.passive = (flags & win32::INTERNET_FLAG_PASSIVE) != 0;
  setup.require_tls = requireTls;
  internet::CError error;
  std::unique_ptr<internet::CFtpLogin> login;
  try {
    login = internet::CFtpLogin::Open(session->GetHandle(), setup, error);
  } catch (const std::exception& failure) {
    throw CNetworkException(Wide(failure.what()), L"");
  }
  // Open reports failure in two ways: it throws, which is handled above, or it returns null with
  // the details in error.
  if (!login) throw FromError(error);
  return std::make_shared<CFtpConnection>(std::move(login), session);
}

}  // namespace netmanager
