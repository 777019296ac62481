/*
 * Fetches the update manifest from the configured server as one string, or throws. Download checks
 * the connection and the server address, builds the request from the parameters set earlier, and
 * accepts only a complete response with status 200 and a limited size. While a transfer lives it
 * is registered with a CDownloadAbort, through which another thread can break it off. The mutex in
 * that class keeps the abort and the end of the transfer from overlapping.
 */
#include "libupdate/update_query.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <internet/connected_state.h>
#include <internet/transfer.h>
#include <kmtutils/encoding.h>

#include "libupdate/exceptions.h"
#include "libupdate/update_server.h"

namespace libupdate {
namespace {

constexpr std::size_t kMaxBody = 102400;
constexpr std::size_t kChunk = 1024;

std::string Encode(const std::wstring& value) { return kmtutils::WStringToAnsi(kmtutils::UrlEncode(value)); }

// An https URL naming a host (with an optional port and path) and nothing that would put
// credentials or a query into it.
bool IsServerUrl(const std::string& url)
{
  const std::string scheme = "https://";
  const auto same_letter = [](char wanted, char given) {
    return wanted == (given >= 'A' && given <= 'Z' ? static_cast<char>(given + 32) : given);
  };
  // The size test comes first, because std::equal reads as many characters of the URL as the
  // scheme has.
  if (url.size() <= scheme.size() || !std::equal(scheme.begin(), scheme.end(), url.begin(), same_letter)) return false;
  // Taken as unsigned, so that a byte above 0x7f does not turn negative and count as a control
  // character.
  const auto bad = [](unsigned char c) { return c <= 0x20 || c == 0x7f || c == '?' || c == '#'; };
  if (std::any_of(url.begin(), url.end(), bad)) return false;
  const std::size_t authority_end = url.find('/', scheme.size());
  const std::string authority = url.substr(scheme.size(), authority_end - scheme.size());
  if (authority.empty() || authority.find('@') != std::string::npos) return false;
  std::string host;
  std::string path;
  return internet::SplitUrl(url, internet::kHttps, host, path) && !host.empty();
}

// Base64 of "user:password" on one line, as Basic authorisation wants it.
std::string BasicCredentials(const std::string& user, const std::string& password)
{
  std::string pair = user + ":" + password;
  // Three bytes become four characters, with room for the terminating null that EVP_EncodeBlock
  // writes. For "ab:cd", 5 bytes, that is 4 * 2 + 1 = 9; the call returns 8 and the resize below
  // drops the null.
  std::string encoded(4 * ((pair.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                     reinterpret_cast<const unsigned char*>(pair.data()), static_cast<int>(pair.size()));
  // The joined pair holds the password in plain form.
  OPENSSL_cleanse(pair.data(), pair.size());
  encoded.resize(static_cast<std::size_t>(std::max(length, 0)));
  return encoded;
}

// Header lines that may carry the password are wiped when the request is done with them.
struct WipedHeaders {
  std::vector<std::string> lines;
  ~WipedHeaders()
  {
    for (std::string& line : lines) OPENSSL_cleanse(line.data(), line.size());
  }
};

// Keeps the transfer known to the abort for exactly as long as the transfer lives.
class AbortAttachment {
public:
  explicit AbortAttachment(CDownloadAbort* abort) : abort_(abort) {}
  ~AbortAttachment()
  {
    if (attached_) Detach();
  }
  AbortAttachment(const AbortAttachment&) = delete;
  AbortAttachment& operator=(const AbortAttachment&) = delete;
  bool Attach(internet::ITransfer* transfer);
  void Detach();

private:
  CDownloadAbort* abort_;
  bool attached_ = false;
};

}  // namespace

// The lock is held during the call on the transfer, so Detach has to wait and the transfer cannot
// be destroyed meanwhile. The mark stays set, and later transfers are refused as well.
void CDownloadAbort::Abort()
{
  const std::lock_guard<std::mutex> lock(mutex_);
  aborted_ = true;
  if (transfer_ != nullptr) transfer_->Abort();
}

bool CDownloadAbort::IsAborted() const
{
  const std::lock_guard<std::mutex> lock(mutex_);
  return aborted_;
}

bool CDownloadAbort::Attach(internet::ITransfer* transfer)
{
  const std::lock_guard<std::mutex> lock(mutex_);
  // Covers an abort that came before there was a transfer to stop.
  if (aborted_) return false;
  transfer_ = transfer;
  return true;
}

void CDownloadAbort::Detach()
{
  const std::lock_guard<std::mutex> lock(mutex_);
  transfer_ = nullptr;
}

namespace {

bool AbortAttachment::Attach(internet::ITransfer* transfer)
{
  // Without an abort object the download simply goes ahead; attached_ stays false and the
  // destructor has nothing to undo.
  if (abort_ == nullptr) return true;
  attached_ = abort_->Attach(transfer);
  return attached_;
}

void AbortAttachment::Detach()
{
  if (abort_ != nullptr) abort_->Detach();
  attached_ = false;
}

}  // namespace

void CUpdateQuery::SetParameters(const std::wstring& product, const std::wstring& version, bool is64Bit,
                                 const std::wstring& language)
{
  product_ = product;
  version_ = version;
  is64Bit_ = is64Bit;
  language_ = language;
}

// Starts with a slash and goes directly behind the server's base address. The values are
// URL-encoded one by one, while pathSegment_ is inserted as it stands.
std::string CUpdateQuery::BuildPath() const
{
  return "/product/" + Encode(product_) + "/updates/" + pathSegment_ + "?version=" + Encode(version_) +
         "&platform=" + Encode(is64Bit_ ? L"64" : L"32") + "&lang=" + Encode(language_);
}

std::string CUpdateQuery::Download(CDownloadAbort* abort) const
{
  const std::string path = BuildPath();
  if (!internet::IsConnected()) throw COnlineException("internet offline");

  std::shared_ptr<internet::CConnection> connection;
  try {
    internet::CSessionSettings settings;
    settings.agent = "Torvane";
    connection = std::make_shared<internet::CConnection>(std::make_shared<internet::CSession>(settings));
  } catch (const std::exception&) {
    throw COnlineException("open");
  }

  const CUpdateServer server = ReadUpdateServer();
  // Tested before a request is set up, so the credentials are not sent to an address of another
  // form.
  if (!IsServerUrl(server.url)) throw COnlineException("connect");
  std::string base = server.url;
  while (base.back() == '/') base.pop_back();

  std::unique_ptr<internet::ITransfer> transfer;
  try {
    transfer = internet::CreateTransfer(connection);
  } catch (const std::exception&) {
    transfer.reset();
  }
  if (!transfer) throw COnlineException("open request");
  // Declared after the transfer, so it lets go of it before the transfer is destroyed.
  AbortAttachment attachment(abort);
  // Attached before Begin, so that an abort can reach the transfer while the request is still
  // being sent.
  if (!attachment.Attach(transfer.get())) throw COnlineException("send request (aborted)");

  // Credentials go only with a user name. Redirects are followed to https alone, and the
  // authorisation never follows one to another host.
  WipedHeaders headers;
  if (!server.user.empty())
    headers.lines.push_back("Authorization: Basic " + BasicCredentials(server.user, server.password));
  internet::CError error;
  internet::CTransferSetup setup;
  setup.url = base + path;
  setup.allowed_schemes = internet::kHttps;
  setup.headers = headers.lines;
  setup.follow_redirects = true;
  const bool begun = transfer->Begin(std::move(setup), error);
  if (!begun) throw COnlineException("send request (" + error.text + ")");

  const long status = transfer->GetStatus();
  if (status <= 0) throw COnlineException("get status code");
  // Other success codes fail too: a 204, for instance, brings no manifest.
  if (status != 200) throw COnlineException("status code " + std::to_string(status));

  std::string body;
  char chunk[kChunk];
  for (;;) {
    std::size_t received = 0;
    // A read that fails is a failed request, never a shorter manifest.
    if (!transfer->Read(chunk, sizeof(chunk), received, error))
      throw COnlineException("read response (" + error.text + ")");
    // A successful read of no bytes marks the end of the body.
    if (received == 0) break;
    body.append(chunk, received);
    // Tested after each chunk, so exactly 102400 bytes pass, and at most 103424 are held before
    // the download is given up.
    if (body.size() > kMaxBody) throw COnlineException("big response from server");
  }
  return body;
}

}  // namespace libupdate
