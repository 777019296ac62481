/*
 * Turns libcurl's multi interface into blocking steps, so that a caller can send a body and read
 * the answer in pieces. Begin, Write, End and Read hand Pump a condition, and Pump lets libcurl
 * work until it holds or the transfer ends or fails. Meanwhile the callbacks move bytes from the
 * caller's buffer to libcurl and from libcurl to answer_, pausing a direction that has nothing to
 * send or no room; Resume lifts the pause. The rest sets proxy and TLS options shared with FTP,
 * splits URLs and lets a factory replace the transfers.
 */
#include "internet/transfer.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <strings.h>

#include "session_options.h"

namespace internet {
namespace {

// Answer bytes libcurl may run ahead of the reader before it is held back.
constexpr std::size_t kAnswerBacklog = 64 * 1024;
// How long one wait for the socket lasts before the abort flag is looked at again.
constexpr int kPollMilliseconds = 200;

std::mutex g_ca_mutex;
std::string g_extra_ca_file;

// Returns a copy, so a later SetExtraCaFile cannot change the string a caller is using.
std::string ExtraCaFile()
{
  std::lock_guard<std::mutex> lock(g_ca_mutex);
  return g_extra_ca_file;
}

// Adds the file's certificates to the store libcurl has prepared, where CURLOPT_CAINFO would
// replace the default file. A file that cannot be loaded fails the transfer.
CURLcode AddExtraCa(CURL*, void* ssl_ctx, void* path)
{
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  if (!X509_STORE_load_file(store, static_cast<const std::string*>(path)->c_str())) return CURLE_SSL_CACERT_BADFILE;
  return CURLE_OK;
}

// The result serves both as libcurl's protocol list and in the error text: kHttp | kFtp gives
// "http,ftp".
std::string SchemesText(unsigned allowed)
{
  std::string text;
  const auto add = [&](unsigned bit, const char* name) {
    if (!(allowed & bit)) return;
    if (!text.empty()) text += ",";
    text += name;
  };
  add(kHttp, "http");
  add(kHttps, "https");
  add(kFtp, "ftp");
  return text;
}

}  // namespace

void InitLibrary()
{
  static std::once_flag once;
  // If the initialisation throws, call_once does not count it as done and the next caller tries
  // again.
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("curl_global_init");
  });
}

void ApplyProxy(void* handle, const CSessionSettings& settings, std::string& storage)
{
  CURL* easy = static_cast<CURL*>(handle);
  switch (settings.proxy_mode) {
  case CSessionSettings::ProxyMode::kEnvironment:
    // With no proxy option set, libcurl reads the environment variables by itself.
    return;
  case CSessionSettings::ProxyMode::kDirect:
    // An empty proxy switches the environment's proxies off as well.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    return;
  case CSessionSettings::ProxyMode::kNamed:
    break;
  }
  curl_easy_setopt(easy, CURLOPT_PROXY, settings.proxy.c_str());
  // libcurl wants the hosts reached directly separated by commas.
  storage.clear();
  std::string name;
  const auto flush = [&] {
    // "a.example; <local>,b.example" becomes "a.example,b.example": empty names between separators
    // vanish, and "<local>" is dropped because it is not a host name.
    if (!name.empty() && name != "<local>") storage += (storage.empty() ? "" : ",") + name;
    name.clear();
  };
  for (const char c : settings.proxy_bypass) {
    if (c == ',' || c == ';' || c == ' ' || c == '\t')
      flush();
    else
      name += c;
  }
  // The last name has no separator after it.
  flush();
  // Set even when the list is empty, since an empty string also overrides no_proxy from the
  // environment.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, storage.c_str());
}

void ApplyTls(void* handle, const CSessionSettings& settings, std::string& ca_file)
{
  CURL* easy = static_cast<CURL*>(handle);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 makes libcurl require that the certificate matches the host name.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  ca_file = ExtraCaFile();
  if (!ca_file.empty()) {
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &AddExtraCa);
    // libcurl keeps this pointer and passes it to AddExtraCa during the connection set-up, hence
    // the demand on the string's lifetime.
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &ca_file);
  }
  // Only FTP reads these: the login and the data go encrypted whenever the server can.
  const long use_ssl = settings.require_ftp_tls ? CURLUSESSL_ALL : CURLUSESSL_TRY;
  // With TRY the login goes on in clear text when the server declines TLS; with ALL it fails.
  curl_easy_setopt(easy, CURLOPT_USE_SSL, use_ssl);
  curl_easy_setopt(easy, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
}

std::string CError::ToString() const
{
  std::string result = std::to_string(code) + ": " + text;
  if (!ftp_reply.empty()) result += " (" + ftp_reply + ")";
  return result;
}

std::string ErrorText(int code)
{
  // Unknown codes print as unsigned, so -1 gives "4294967295".
  if (code < 0 || code >= CURL_LAST) return std::to_string(static_cast<unsigned>(code));
  return std::to_string(code) + ": " + curl_easy_strerror(static_cast<CURLcode>(code));
}

bool CheckScheme(const std::string& url, unsigned allowed, CError& error)
{
  const auto end = url.find("://");
  // Text without "://" yields an empty scheme, which matches nothing and is refused.
  std::string scheme = end == std::string::npos ? std::string() : url.substr(0, end);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  const bool ok = (scheme == "http" && (allowed & kHttp)) || (scheme == "https" && (allowed & kHttps)) ||
                  (scheme == "ftp" && (allowed & kFtp));
  if (ok) return true;
  error = CError{CURLE_UNSUPPORTED_PROTOCOL,
                 "Protocol \"" + scheme + "\" is not allowed here (only " + SchemesText(allowed) + ")", {}};
  return false;
}

void SetExtraCaFile(const std::string& path)
{
  std::lock_guard<std::mutex> lock(g_ca_mutex);
  g_extra_ca_file = path;
}

CSession::CSession(CSessionSettings settings) : settings_(std::move(settings))
{
  InitLibrary();
}

CConnection::CConnection(std::shared_ptr<CSession> session) : session_(std::move(session))
{
  multi_ = curl_multi_init();
  if (!multi_) throw std::runtime_error("curl_multi_init");
}

CConnection::~CConnection()
{
  // Transfers share ownership of the connection, so their handles have been removed by the time
  // this runs.
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// libcurl calls these on the thread that is driving the transfer, so the fields shared with the
// steps need no lock. The exception is aborted_, which other threads may set and which is
// therefore atomic.
struct CTransfer::Callbacks {
  static std::size_t Send(char* buffer, std::size_t size, std::size_t count, void* user)
  {
    auto* self = static_cast<CTransfer*>(user);
    if (self->aborted_) return CURL_READFUNC_ABORT;
    // Begin waits for this: libcurl asks for body bytes once the connection is ready to take them.
    self->body_wanted_ = true;
    if (self->pending_size_ > 0) {
      // A Write of 100,000 bytes into a buffer of 65,536 is taken in two calls, 65,536 and then
      // 34,464 bytes.
      const std::size_t n = std::min(size * count, self->pending_size_);
      std::memcpy(buffer, self->pending_, n);
      self->pending_ += n;
      self->pending_size_ -= n;
      return n;
    }
    // Returning 0 means the end of the body to libcurl, so while more may come the callback has to
    // pause instead.
    if (self->body_ended_) return 0;
    self->send_paused_ = true;
    return CURL_READFUNC_PAUSE;
  }

  static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user)
  {
    auto* self = static_cast<CTransfer*>(user);
    // Any count other than the one offered makes libcurl fail the transfer.
    if (self->aborted_) return 0;
    // The limit is tested before the append, so the backlog can pass it by one chunk: with 65,535
    // bytes unread, a chunk of 16,384 is still taken. libcurl keeps a refused chunk and delivers
    // it again after the pause.
    if (self->answer_.size() - self->answer_offset_ >= kAnswerBacklog) {
      self->receive_paused_ = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    self->answer_.append(data, size * count);
    return size * count;
  }

  static std::size_t Header(char* data, std::size_t size, std::size_t count, void* user)
  {
    auto* self = static_cast<CTransfer*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // One transfer can bring several heads, from interim answers and redirects, so a status line
    // starts the tracking afresh.
    if (line.rfind("HTTP/", 0) == 0) {
      self->head_complete_ = false;
      self->redirected_ = false;
    } else if (line.empty()) {
      long status = 0;
      curl_easy_getinfo(static_cast<CURL*>(self->easy_), CURLINFO_RESPONSE_CODE, &status);
      // An interim answer (100 Continue) is followed by the real one, and so is a redirect
      // that libcurl is about to follow (or refuse).
      const bool interim = (status > 0 && status < 200) || self->redirected_;
      if (!interim) self->head_complete_ = true;
    } else {
      // For FTP these lines are the server's replies, and Fail puts the latest one into the error.
      self->last_header_line_ = line;
      if (self->setup_.follow_redirects && strncasecmp(line.c_str(), "Location:", 9) == 0) {
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(self->easy_), CURLINFO_RESPONSE_CODE, &status);
        // A 302 with a Location keeps the coming blank line from completing the head; a 201 with a
        // Location does not.
        self->redirected_ = status >= 300 && status < 400;
      }
    }
    return size * count;
  }

  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
  {
    return static_cast<CTransfer*>(user)->aborted_ ? 1 : 0;
  }
};

CTransfer::CTransfer(std::shared_ptr<CConnection> connection) : connection_(std::move(connection))
{
  easy_ = curl_easy_init();
  if (!easy_) throw std::runtime_error("curl_easy_init");
}

CTransfer::~CTransfer()
{
  // The handle has to leave the multi handle before its cleanup. The header list goes last,
  // because libcurl uses it without copying it.
  if (added_) curl_multi_remove_handle(static_cast<CURLM*>(connection_->multi()), static_cast<CURL*>(easy_));
  curl_easy_cleanup(static_cast<CURL*>(easy_));
  curl_slist_free_all(static_cast<curl_slist*>(header_list_));
}

void CTransfer::Abort()
{
  // The flag is set before the wake-up, so that a Pump roused from its poll finds it. A wake-up
  // sent just before the poll still makes that poll return at once.
  aborted_ = true;
  curl_multi_wakeup(static_cast<CURLM*>(connection_->multi()));
}

bool CTransfer::Fail(int code, const std::string& text, CError& error)
{
  // The first failure sticks: later steps report it again, whatever went wrong after it.
  if (!failed_) {
    failed_ = true;
    failure_ = CError{code, text, {}};
    if (setup_.url.rfind("ftp", 0) == 0) failure_.ftp_reply = last_header_line_;
  }
  error = failure_;
  return false;
}

bool CTransfer::Begin(CTransferSetup setup, CError& error)
{
  // A handle serves a single transfer, so a second Begin fails, as does one after a failure.
  if (added_ || failed_) return Fail(CURLE_BAD_FUNCTION_ARGUMENT, "transfer already started", error);
  setup_ = std::move(setup);
  if (!CheckScheme(setup_.url, setup_.allowed_schemes, error)) return Fail(error.code, error.text, error);
  CURL* easy = static_cast<CURL*>(easy_);
  const CSessionSettings& settings = connection_->session().settings();
  curl_easy_setopt(easy, CURLOPT_URL, setup_.url.c_str());
  const std::string schemes = SchemesText(setup_.allowed_schemes);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, schemes.c_str());
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, setup_.follow_redirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer_);
  if (!settings.agent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.agent.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings.connect_timeout_seconds);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings.stall_timeout_seconds);
  // Without this the head of a proxy's CONNECT answer would reach the Header callback, and its
  // blank line would pass for the end of the server's head.
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  ApplyProxy(easy, settings, no_proxy_);
  ApplyTls(easy, settings, ca_file_);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Callbacks::Header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Callbacks::Receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  // libcurl calls the progress function only when this is 0; Progress is how an abort stops work
  // inside libcurl.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Callbacks::Progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);

  curl_slist* list = nullptr;
  for (const std::string& header : setup_.headers) list = curl_slist_append(list, header.c_str());
  if (setup_.post) {
    // The body follows at once; waiting for "100 Continue" would only add a round trip.
    list = curl_slist_append(list, "Expect:");
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(setup_.body_size));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Callbacks::Send);
    curl_easy_setopt(easy, CURLOPT_READDATA, this);
  }
  // Kept for the destructor, as libcurl reads the list during the transfer.
  header_list_ = list;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

  if (curl_multi_add_handle(static_cast<CURLM*>(connection_->multi()), easy) != CURLM_OK)
    return Fail(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT), error);
  added_ = true;
  // A post with a body returns when libcurl first asks for bytes. An empty post returns without
  // touching the network, which leaves the connecting to End, and anything else waits for the
  // answer's head.
  if (setup_.post && setup_.body_size > 0) return Pump([this] { return body_wanted_; }, error);
  if (setup_.post) return true;
  return Pump([this] { return head_complete_; }, error);
}

bool CTransfer::Write(const void* data, std::size_t size, std::size_t& written, CError& error)
{
  written = 0;
  if (!added_) return Fail(CURLE_BAD_FUNCTION_ARGUMENT, "transfer not started", error);
  // Points straight into the caller's buffer, which is why the pointer is cleared again before the
  // return and Write does not come back while bytes are pending.
  pending_ = static_cast<const char*>(data);
  pending_size_ = size;
  Resume();
  const bool ok = Pump([this] { return pending_size_ == 0; }, error);
  // Also set on failure, to the bytes libcurl took before it.
  written = size - pending_size_;
  pending_ = nullptr;
  pending_size_ = 0;
  // Pump also succeeds when the transfer finishes early, for example when the server answers
  // without reading the whole body.
  if (ok && written < size) return Fail(CURLE_SEND_ERROR, "the server took no more of the body", error);
  return ok;
}

bool CTransfer::End(CError& error)
{
  if (!added_) return Fail(CURLE_BAD_FUNCTION_ARGUMENT, "transfer not started", error);
  // From here on Send returns 0 in place of pausing. The Resume that follows is needed, because a
  // paused Send would not be called again.
  body_ended_ = true;
  Resume();
  return Pump([this] { return head_complete_; }, error);
}

bool CTransfer::Read(void* buffer, std::size_t capacity, std::size_t& received, CError& error)
{
  received = 0;
  if (!added_) return Fail(CURLE_BAD_FUNCTION_ARGUMENT, "transfer not started", error);
  // After a successful end Pump returns true with no new bytes, and received stays 0 to mark the
  // end of the answer.
  if (!Pump([this] { return answer_offset_ < answer_.size(); }, error)) return false;
  received = std::min(capacity, answer_.size() - answer_offset_);
  std::memcpy(buffer, answer_.data() + answer_offset_, received);
  answer_offset_ += received;
  // The buffer is emptied once all of it is read, so small reads advance an offset and do not
  // shift the remaining bytes.
  if (answer_offset_ == answer_.size()) {
    answer_.clear();
    answer_offset_ = 0;
  }
  return true;
}

long CTransfer::GetStatus() const
{
  long status = 0;
  curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status);
  return status;
}

std::optional<std::uint64_t> CTransfer::GetContentLength() const
{
  // Stays negative when the server gave no length, as with a chunked answer.
  curl_off_t length = -1;
  if (curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
      length < 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(length);
}

void CTransfer::Resume()
{
  int mask = 0;
  if (send_paused_) mask |= CURLPAUSE_SEND;
  if (receive_paused_) mask |= CURLPAUSE_RECV;
  if (!mask) return;
  // The flags are cleared before the call, because curl_easy_pause may itself run Receive, which
  // can set its flag again. Both directions are released together; one that still cannot proceed
  // pauses anew.
  send_paused_ = false;
  receive_paused_ = false;
  curl_easy_pause(static_cast<CURL*>(easy_), CURLPAUSE_CONT);
}

// The order of the checks matters. A stored failure or an abort comes before the condition, and
// the condition before the end of the transfer, so bytes already in answer_ are still handed out
// after libcurl has finished, even when it finished with an error.
template <class Condition>
bool CTransfer::Pump(Condition until, CError& error)
{
  CURLM* multi = static_cast<CURLM*>(connection_->multi());
  for (;;) {
    if (failed_) {
      error = failure_;
      return false;
    }
    if (aborted_) return Fail(CURLE_ABORTED_BY_CALLBACK, "the transfer was aborted", error);
    if (until()) return true;
    if (done_) {
      if (result_ != CURLE_OK)
        return Fail(result_, error_buffer_[0] ? error_buffer_ : curl_easy_strerror(static_cast<CURLcode>(result_)),
                    error);
      return true;
    }
    // Receiving resumes once the reader has taken the whole backlog, so a slow reader keeps memory
    // bounded.
    if (receive_paused_ && answer_offset_ >= answer_.size()) Resume();
    int running = 0;
    const CURLMcode code = curl_multi_perform(multi, &running);
    if (code != CURLM_OK) return Fail(CURLE_FAILED_INIT, curl_multi_strerror(code), error);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      // The multi handle belongs to the connection, so a message is matched against this
      // transfer's own handle.
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
        done_ = true;
        result_ = message->data.result;
      }
    }
    // Goes back to the checks at the top without waiting on a socket that may have nothing more to
    // bring.
    if (done_ || until()) continue;
    curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
  }
}

}  // namespace internet

namespace internet {

bool SplitUrl(const std::string& url, unsigned allowed_schemes, std::string& host, std::string& path)
{
  CError ignored;
  if (!CheckScheme(url, allowed_schemes, ignored)) return false;
  CURLU* parts = curl_url();
  if (!parts) return false;
  char* host_part = nullptr;
  char* path_part = nullptr;
  char* query_part = nullptr;
  bool ok = curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parts, CURLUPART_HOST, &host_part, 0) == CURLUE_OK &&
            curl_url_get(parts, CURLUPART_PATH, &path_part, CURLU_URLDECODE) == CURLUE_OK;
  if (ok) {
    host = host_part;
    path = path_part;
    if (curl_url_get(parts, CURLUPART_QUERY, &query_part, CURLU_URLDECODE) == CURLUE_OK && query_part)
      path += std::string("?") + query_part;
  }
  curl_free(host_part);
  curl_free(path_part);
  curl_free(query_part);
  curl_url_cleanup(parts);
  return ok;
}

bool SplitRequestUrl(const std::string& url, unsigned allowed_schemes, std::string& host, std::string& path)
{
  std::string decoded_host;
  std::string decoded_path;
  if (!SplitUrl(url, allowed_schemes, decoded_host, decoded_path)) return false;
  CURLU* parts = curl_url();
  if (!parts) return false;
  char* user = nullptr;
  char* password = nullptr;
  char* host_part = nullptr;
  char* port = nullptr;
  char* path_part = nullptr;
  char* query = nullptr;
  bool ok = curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parts, CURLUPART_USER, &user, 0) == CURLUE_NO_USER &&
            curl_url_get(parts, CURLUPART_PASSWORD, &password, 0) == CURLUE_NO_PASSWORD &&
            curl_url_get(parts, CURLUPART_HOST, &host_part, 0) == CURLUE_OK &&
            curl_url_get(parts, CURLUPART_PATH, &path_part, 0) == CURLUE_OK;
  if (ok) {
    host = host_part;
    // Without flags libcurl reports a port only when the URL names one, so no default port is
    // added.
    if (curl_url_get(parts, CURLUPART_PORT, &port, 0) == CURLUE_OK && port) host += std::string(":") + port;
    path = path_part;
    if (curl_url_get(parts, CURLUPART_QUERY, &query, 0) == CURLUE_OK && query) path += std::string("?") + query;
  }
  for (char* part : {user, password, host_part, port, path_part, query}) curl_free(part);
  curl_url_cleanup(parts);
  return ok;
}

}  // namespace internet

namespace internet {
namespace {

std::mutex g_factory_mutex;
TransferFactory g_factory;

}  // namespace

std::unique_ptr<ITransfer> CreateTransfer(std::shared_ptr<CConnection> connection)
{
  {
    std::lock_guard<std::mutex> lock(g_factory_mutex);
    // The factory runs under the lock, so it must not call CreateTransfer or install another
    // factory. The connection is not passed to it.
    if (g_factory) return g_factory();
  }
  return std::make_unique<CTransfer>(std::move(connection));
}

ScopedTransferFactory::ScopedTransferFactory(TransferFactory factory)
{
  std::lock_guard<std::mutex> lock(g_factory_mutex);
  // Nested replacements must be destroyed in reverse order, or an older factory would be put back
  // over a newer one.
  previous_ = std::move(g_factory);
  g_factory = std::move(factory);
}

ScopedTransferFactory::~ScopedTransferFactory()
{
  std::lock_guard<std::mutex> lock(g_factory_mutex);
  g_factory = std::move(previous_);
}

}  // namespace internet
