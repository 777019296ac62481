/*
 * Sends local files to an FTP server through one libcurl handle, kept for the life of the object
 * so that a later file can reuse the open connection. Upload checks the account and remote path
 * before it opens the local file, sets the options again and blocks until the transfer ends.
 * OnReply meanwhile keeps the latest reply line, which goes into the error on failure. Calls on
 * one object must not overlap, as they share the handle and its buffers.
 */
#include "internet/ftp_upload.h"

#include <curl/curl.h>

#include <cstdio>
#include <stdexcept>

#include "session_options.h"

namespace internet {
namespace {

// The remote path with each component escaped for the URL; false for a component that would
// leave the folder it names or for a character that would end a command.
bool EscapeRemotePath(CURL* easy, const std::string& remote_path, std::string& escaped)
{
  if (!IsOneLine(remote_path)) return false;
  // Skips all leading slashes; a path with nothing after them names no file and is refused.
  std::size_t at = remote_path.find_first_not_of('/');
  if (at == std::string::npos) return false;
  escaped.clear();
  // Running up to and including the size makes "a/" yield an empty second component, which is
  // refused. "/docs/a b.txt" becomes "docs/a%20b.txt".
  while (at <= remote_path.size()) {
    const std::size_t end = std::min(remote_path.find('/', at), remote_path.size());
    const std::string component = remote_path.substr(at, end - at);
    if (component.empty() || component == "." || component == "..") return false;
    char* part = curl_easy_escape(easy, component.c_str(), static_cast<int>(component.size()));
    if (part == nullptr) return false;
    // The separator is added by hand, because escaping the whole path would turn it into "%2F".
    if (!escaped.empty()) escaped += '/';
    escaped += part;
    curl_free(part);
    at = end + 1;
  }
  return true;
}

}  // namespace

CFtpUpload::CFtpUpload(std::shared_ptr<CSession> session, CFtpServerAccount account)
    : session_(std::move(session)), account_(std::move(account))
{
  InitLibrary();
  easy_ = curl_easy_init();
  if (!easy_) throw std::runtime_error("curl_easy_init");
}

CFtpUpload::~CFtpUpload() { curl_easy_cleanup(static_cast<CURL*>(easy_)); }

std::size_t CFtpUpload::OnReply(char* data, std::size_t size, std::size_t count, void* user)
{
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (!line.empty()) static_cast<CFtpUpload*>(user)->last_reply_ = line;
  return size * count;
}

bool CFtpUpload::Upload(const std::string& local_path, const std::string& remote_path, CError& error)
{
  if (!IsPlainHost(account_.host)) {
    error = CError{CURLE_URL_MALFORMAT, "The host name \"" + account_.host + "\" is not valid", {}};
    return false;
  }
  if (!IsOneLine(account_.user) || !IsOneLine(account_.password)) {
    error = CError{CURLE_BAD_FUNCTION_ARGUMENT, "The user name or the password holds a line break", {}};
    return false;
  }
  CURL* easy = static_cast<CURL*>(easy_);
  std::string path;
  if (!EscapeRemotePath(easy, remote_path, path)) {
    error = CError{CURLE_URL_MALFORMAT, "The remote path \"" + remote_path + "\" is not valid", {}};
    return false;
  }
  std::FILE* file = std::fopen(local_path.c_str(), "rb");
  if (file == nullptr) {
    error = CError{CURLE_READ_ERROR, "Cannot read " + local_path, {}};
    return false;
  }
  // Stays -1 when the size cannot be found, which libcurl takes as unknown.
  curl_off_t size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = static_cast<curl_off_t>(std::ftell(file));
  // libcurl reads from the current position, so without this it would start at the end and send
  // nothing.
  std::rewind(file);

  const CSessionSettings& settings = session_->settings();
  const bool address6 = account_.host.find(':') != std::string::npos;
  const std::string url = "ftp://" + (address6 ? "[" + account_.host + "]" : account_.host) + ":" +
                          std::to_string(account_.port ? account_.port : 21) + "/" + path;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(easy, CURLOPT_USERNAME, account_.user.empty() ? "anonymous" : account_.user.c_str());
  curl_easy_setopt(easy, CURLOPT_PASSWORD, account_.password.c_str());
  curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
  // No read function is set, so libcurl's default reads this FILE with fread.
  curl_easy_setopt(easy, CURLOPT_READDATA, file);
  curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, size);
  // When a folder cannot be entered, libcurl makes it and tries again, even if making it failed,
  // so a folder that another client created in between is accepted.
  curl_easy_setopt(easy, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer_);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings.connect_timeout_seconds);
  curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, settings.stall_timeout_seconds);
  // A transfer that moves nothing for the stall time fails.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings.stall_timeout_seconds);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CFtpUpload::OnReply);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  ApplyProxy(easy, settings, no_proxy_);
  CSessionSettings tls = settings;
  // TLS is required if either the session or the account asks for it.
  tls.require_ftp_tls = tls.require_ftp_tls || account_.require_tls;
  ApplyTls(easy, tls, ca_file_);
  curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);

  // Clears the text of an earlier file, which would otherwise be reported for this one.
  error_buffer_[0] = '\0';
  const CURLcode result = curl_easy_perform(easy);
  std::fclose(file);
  // The handle outlives this call and must not keep a pointer to the closed file.
  curl_easy_setopt(easy, CURLOPT_READDATA, nullptr);
  if (result != CURLE_OK) {
    error = CError{result, error_buffer_[0] ? error_buffer_ : curl_easy_strerror(result), last_reply_};
    return false;
  }
  return true;
}

}  // namespace internet
