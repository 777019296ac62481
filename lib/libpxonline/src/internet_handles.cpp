/*
 * Wraps the internet library's session, connection and transfer in the classes that the online
 * clients use. Each object holds a shared pointer to the one it was made from, so a request keeps
 * its connection and session alive. Constructors turn library exceptions into COnlineException
 * with a stage number, while later calls return false and fill in an error text. A CRequest goes
 * through Begin, WriteBody, End and Read in that order; a CInternetFile begins in its constructor
 * and is then only read.
 */
#include "libpxonline/internet_handles.h"

#include <internet/transfer.h>

#include "libpxonline/online_exception.h"
#include "libpxonline/text_encoding.h"

namespace libpxonline {
namespace {

// Header text as the platform took it: lines separated by CR LF.
std::vector<std::string> HeaderLines(const std::wstring& header)
{
  std::vector<std::string> lines;
  const std::string text = WideToUtf8(header);
  std::size_t start = 0;
  while (start <= text.size()) {
    // Either character ends a line and empty pieces are dropped. "A: 1\r\nB: 2" is cut at 4, gives
    // an empty piece between CR and LF, and yields "A: 1" and "B: 2".
    auto end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::wstring Text(const internet::CError& error)
{
  return Utf8ToWide(error.ToString());
}

// On entry count is the room in the buffer, on return the bytes received. ReadStreamedAnswer takes
// a successful 0 as the end of the answer.
bool ReadAnswer(internet::ITransfer& transfer, void* buffer, std::uint32_t& count, std::wstring& error)
{
  std::size_t received = 0;
  internet::CError failure;
  const bool ok = transfer.Read(buffer, count, received, failure);
  count = static_cast<std::uint32_t>(received);
  if (!ok) error = Text(failure);
  return ok;
}

}  // namespace

CSession::CSession(const std::wstring& agent)
{
  try {
    session_ = std::make_shared<internet::CSession>(internet::CSessionSettings{WideToUtf8(agent)});
  } catch (const std::exception& error) {
    throw COnlineException(1, Utf8ToWide(error.what()));
  }
}

CConnection::CConnection(std::shared_ptr<CSession> session, const std::wstring& host)
    : session_(std::move(session)), host_(host)
{
  // GetHostFromUrl gives an empty host for a URL that is not https, so such a URL stops here with
  // stage 2.
  if (host_.empty()) throw COnlineException(2, GetWinInetErrorText(3 /* CURLE_URL_MALFORMAT */));
  try {
    connection_ = std::make_shared<internet::CConnection>(session_->handle());
  } catch (const std::exception& error) {
    throw COnlineException(2, Utf8ToWide(error.what()));
  }
}

// The URL is built from connection_, as the parameter has already been moved from; connection_
// must therefore be declared before url_. The path has to bring its own leading slash.
CRequest::CRequest(std::shared_ptr<CConnection> connection, const std::wstring& path, bool post)
    : connection_(std::move(connection)), url_(WideToUtf8(L"https://" + connection_->host() + path)), post_(post)
{
  try {
    transfer_ = internet::CreateTransfer(connection_->handle());
  } catch (const std::exception& error) {
    throw COnlineException(3, Utf8ToWide(error.what()));
  }
}

CRequest::~CRequest() = default;

// CCurrentRequest::Close calls this, possibly while the worker is inside another method of the
// same request.
bool CRequest::Terminate()
{
  transfer_->Abort();
  return true;
}

bool CRequest::Begin(const std::wstring& header, std::uint64_t total, std::wstring& error)
{
  internet::CTransferSetup setup;
  setup.url = url_;
  setup.allowed_schemes = internet::kHttps;
  setup.post = post_;
  setup.headers = HeaderLines(header);
  // The size is announced before the first byte, so the body written afterwards has to add up to
  // exactly this total.
  setup.body_size = total;
  internet::CError failure;
  if (transfer_->Begin(std::move(setup), failure)) return true;
  error = Text(failure);
  return false;
}

bool CRequest::WriteBody(const void* buffer, std::uint32_t& count, std::wstring& error)
{
  std::size_t written = 0;
  internet::CError failure;
  const bool ok = transfer_->Write(buffer, count, written, failure);
  // count returns what was taken, which may be less than offered; callers advance by it.
  count = static_cast<std::uint32_t>(written);
  if (!ok) error = Text(failure);
  return ok;
}

bool CRequest::End(std::wstring& error)
{
  internet::CError failure;
  if (transfer_->End(failure)) return true;
  error = Text(failure);
  return false;
}

bool CRequest::Read(void* buffer, std::uint32_t& count, std::wstring& error)
{
  return ReadAnswer(*transfer_, buffer, count, error);
}

bool CRequest::Send(const std::wstring& header, const std::vector<char>& body, std::wstring& error)
{
  if (!Begin(header, body.size(), error)) return false;
  std::size_t sent = 0;
  while (sent < body.size()) {
    // Offers at most 65536 bytes at a time. A body of 150000 bytes goes out as 65536, 65536 and
    // 18928 when each piece is taken whole.
    std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(body.size() - sent, 0x10000));
    if (!WriteBody(body.data() + sent, count, error)) return false;
    sent += count;
  }
  return End(error);
}

bool CRequest::GetStatusCode(std::uint32_t& status) const
{
  const long code = transfer_->GetStatus();
  // Without a status the caller's variable is left as it was.
  if (code <= 0) return false;
  status = static_cast<std::uint32_t>(code);
  return true;
}

CInternetFile::CInternetFile(std::shared_ptr<CSession> session, const std::wstring& url) : session_(std::move(session))
{
  internet::CError failure;
  try {
    connection_ = std::make_shared<internet::CConnection>(session_->handle());
    transfer_ = internet::CreateTransfer(connection_);
  } catch (const std::exception& error) {
    throw COnlineException(2, Utf8ToWide(error.what()));
  }
  internet::CTransferSetup setup;
  setup.url = WideToUtf8(url);
  setup.allowed_schemes = internet::kHttps;
  // Downloads follow redirects; CRequest::Begin does not ask for that. The allowed scheme stays
  // https.
  setup.follow_redirects = true;
  if (!transfer_->Begin(std::move(setup), failure)) throw COnlineException(2, Text(failure));
}

CInternetFile::~CInternetFile() = default;

bool CInternetFile::Terminate()
{
  transfer_->Abort();
  return true;
}

bool CInternetFile::Read(void* buffer, std::uint32_t& count, std::wstring& error)
{
  return ReadAnswer(*transfer_, buffer, count, error);
}

bool CInternetFile::GetContentLength(std::uint64_t& length) const
{
  const auto known = transfer_->GetContentLength();
  // An unknown length is reported as false and length is not touched.
  if (!known) return false;
  length = *known;
  return true;
}

}  // namespace libpxonline
