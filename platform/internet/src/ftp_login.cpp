/*
 * Logs in to an FTP server without transferring anything and notes whether the login was
 * encrypted. Open first refuses text that could alter the URL or the commands, then sets up a
 * fresh handle, connects, and returns the object that owns the handle. libcurl keeps pointers to
 * the reply callback's object, the error buffer and the CA file string, so these belong to the
 * CFtpLogin and not to Open's locals.
 */
#include "internet/ftp_login.h"

#include <curl/curl.h>

#include <stdexcept>

#include "session_options.h"

namespace internet {

// A colon passes, because an IPv6 address is given without its brackets and the callers add them.
bool IsPlainHost(const std::string& host)
{
  if (host.empty()) return false;
  for (const char c : host) {
    // Where char is signed, a byte of a UTF-8 name would be negative and fall under the 0x20
    // limit; as unsigned it passes.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
    switch (c) {
    case '/': case '\\': case '@': case '?': case '#': case '%': case '[': case ']':
      return false;
    default:
      break;
    }
  }
  return true;
}

// A zero is refused too, since c_str() would silently cut the text there.
bool IsOneLine(const std::string& text)
{
  return text.find_first_of("\r\n") == std::string::npos && text.find('\0') == std::string::npos;
}

CFtpLogin::CFtpLogin(std::shared_ptr<CSession> session) : session_(std::move(session))
{
  easy_ = curl_easy_init();
  if (!easy_) throw std::runtime_error("curl_easy_init");
}

CFtpLogin::~CFtpLogin()
{
  curl_easy_cleanup(static_cast<CURL*>(easy_));
}

std::size_t CFtpLogin::OnReply(char* data, std::size_t size, std::size_t count, void* user)
{
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  auto* login = static_cast<CFtpLogin*>(user);
  if (!line.empty()) login->last_reply_ = line;
  // The trailing space matches the final line of a reply; a continued one has "234-".
  if (line.rfind("234 ", 0) == 0) login->tls_accepted_ = true;
  return size * count;
}

std::unique_ptr<CFtpLogin> CFtpLogin::Open(std::shared_ptr<CSession> session, const CFtpLoginSpec& setup, CError& error)
{
  if (!IsPlainHost(setup.host)) {
    error = CError{CURLE_URL_MALFORMAT, "The host name \"" + setup.host + "\" is not valid", {}};
    return nullptr;
  }
  if (!IsOneLine(setup.user) || !IsOneLine(setup.password)) {
    error = CError{CURLE_BAD_FUNCTION_ARGUMENT, "The user name or the password holds a line break", {}};
    return nullptr;
  }
  InitLibrary();
  // Copied before the session pointer is moved into the login object.
  const CSessionSettings settings = session->settings();
  std::unique_ptr<CFtpLogin> login(new CFtpLogin(std::move(session)));
  CURL* easy = static_cast<CURL*>(login->easy_);
  const bool address6 = setup.host.find(':') != std::string::npos;
  const std::string url = "ftp://" + (address6 ? "[" + setup.host + "]" : setup.host) + ":" +
                          std::to_string(setup.port ? setup.port : 21) + "/";
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(easy, CURLOPT_USERNAME, setup.user.c_str());
  curl_easy_setopt(easy, CURLOPT_PASSWORD, setup.password.c_str());
  // Stop once connected and logged in; the connection stays open for the handle.
  curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, login->error_buffer_);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings.connect_timeout_seconds);
  curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, settings.stall_timeout_seconds);
  // Asks for active mode, with "-" letting libcurl choose the local address.
  if (!setup.passive) curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CFtpLogin::OnReply);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, login.get());
  ApplyProxy(easy, settings, login->no_proxy_);
  CSessionSettings tls = settings;
  // Either side can demand TLS, and neither can relax the other's demand.
  tls.require_ftp_tls = tls.require_ftp_tls || setup.require_tls;
  ApplyTls(easy, tls, login->ca_file_);
  // Through an HTTP proxy libcurl would otherwise speak HTTP to the proxy and never log in.
  curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);

  const CURLcode result = curl_easy_perform(easy);
  if (result != CURLE_OK) {
    // The texts are copied into the error before the return destroys the login that holds them.
    error = CError{result, login->error_buffer_[0] ? login->error_buffer_ : curl_easy_strerror(result),
                   login->last_reply_};
    return nullptr;
  }
  // The server took "AUTH TLS" (234) and the handshake that follows it succeeded, or the
  // login would have failed: the user name and password went encrypted.
  login->encrypted_ = login->tls_accepted_;
  return login;
}

}  // namespace internet
