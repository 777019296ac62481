/*
 * Runs one HTTPS request at a time on a worker thread and reports its course to a listener. Post
 * stores the request and wakes the worker; RunPostJob copies what it needs, opens the request,
 * streams the items out, reads the answer and ends with OnResponse or OnRequestFailed. The
 * progress manager and the current-request slot are shared with the running job, so they outlive
 * the client. Its destructor uses them to silence the listener and to end a running request.
 */
#include "libpxonline/http.h"

#include <internet/transfer.h>

#include "libpxonline/body_transfer.h"
#include "libpxonline/online_exception.h"
#include "libpxonline/text_encoding.h"

namespace libpxonline {

void CHttpProgressManager::Disable()
{
  // Waits for a listener call in progress on another thread, after which no further call gets
  // through. The mutex is recursive because the listener may destroy the client, and so come here,
  // from inside a call on the same thread.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  enabled_ = false;
}

void CHttpProgressManager::OnRequestFailed(std::int32_t stage, const std::wstring& text)
{
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (enabled_) listener_->OnRequestFailed(stage, text);
}

void CHttpProgressManager::OnResponse(std::uint32_t status, const std::vector<char>& body)
{
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (enabled_) listener_->OnResponse(status, body);
}

void CHttpProgressManager::OnReceiveProgress(float fraction)
{
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (enabled_) listener_->OnReceiveProgress(fraction);
}

void CHttpProgressManager::OnSendProgress(float fraction)
{
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (enabled_) listener_->OnSendProgress(fraction);
}

bool CCurrentRequest::Set(std::shared_ptr<ITerminate> request)
{
  std::lock_guard<std::mutex> lock(mutex_);
  // After Close no request can enter the slot, so a job that gets this far during shutdown gives
  // up instead of starting.
  if (closed_) return false;
  request_ = std::move(request);
  return true;
}

void CCurrentRequest::Clear()
{
  std::lock_guard<std::mutex> lock(mutex_);
  request_.reset();
}

void CCurrentRequest::Close()
{
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  // Terminating under the lock keeps Clear from dropping the request at the same moment.
  if (request_) request_->Terminate();
  request_.reset();
}

CTerminateHolder::CTerminateHolder(std::shared_ptr<CCurrentRequest> slot, std::shared_ptr<ITerminate> request)
    : slot_(std::move(slot)), held_(slot_->Set(std::move(request)))
{
}

CTerminateHolder::~CTerminateHolder()
{
  // A holder that was refused leaves the slot alone.
  if (held_) slot_->Clear();
}

CHttp::CHttp(IHttpProgress* listener, const std::wstring& agent)
    : agent_(agent), progress_(std::make_shared<CHttpProgressManager>(listener))
{
}

// The order matters. Disabling first keeps the aborted request from being reported as a failure,
// and closing the slot ends the request that the join would otherwise wait for. The worker pointer
// is moved out and released after the lock, because RunPostJob takes mutex_ and a join under it
// could deadlock.
CHttp::~CHttp()
{
  progress_->Disable();
  current_->Close();
  std::shared_ptr<CThreadManager> worker;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    hosts_.clear();
    worker = std::move(worker_);
  }
  // Joins the worker, or on the worker itself lets the thread end after the running job.
  worker.reset();
}

void CHttp::Post(const CHttpRequestInfo& info)
{
  std::shared_ptr<CThreadManager> worker = GetThreadManager();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // There is room for one request: a second Post before the worker has copied the first replaces
    // it. A missing worker throws stage 0 to the caller before anything is stored.
    request_ = info;
  }
  worker->PostJob(&CHttp::RunPostJob, this);
}

std::shared_ptr<CThreadManager> CHttp::GetThreadManager()
{
  std::lock_guard<std::mutex> lock(mutex_);
  if (!worker_) worker_ = libpxonline::GetThreadManager();
  if (!worker_) throw COnlineException(0, L"");
  return worker_;
}

std::shared_ptr<CSession> CHttp::GetSession()
{
  if (!session_) session_ = std::make_shared<CSession>(agent_);
  return session_;
}

// Needs mutex_ held, since it changes hosts_ and session_. Connections are kept per host text,
// port included. If creating one throws, the empty entry stays and the next request to that host
// tries again.
std::shared_ptr<CConnection> CHttp::GetConnection(const std::wstring& url)
{
  internet::CError refused;
  if (!internet::CheckScheme(WideToUtf8(url), internet::kHttps, refused))
    throw COnlineException(2, Utf8ToWide(refused.ToString()));
  const std::wstring host = GetHostFromUrl(url);
  auto& connection = hosts_[host];
  if (!connection) connection = std::make_shared<CConnection>(GetSession(), host);
  return connection;
}

void CHttp::RunPostJob(void* argument)
{
  // Everything the job needs is copied or shared here: the listener may destroy the client
  // from inside any of its calls, after which the job touches only what it holds itself.
  auto* self = static_cast<CHttp*>(argument);
  CHttpRequestInfo info;
  std::shared_ptr<CHttpProgressManager> progress;
  std::shared_ptr<CCurrentRequest> slot;
  std::shared_ptr<CConnection> connection;
  try {
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (self->closing_) return;
    info = self->request_;
    progress = self->progress_;
    slot = self->current_;
    connection = self->GetConnection(info.url);
  } catch (const COnlineException& error) {
    // The lock ended with the try block, so a listener that destroys the client from here does not
    // block on mutex_.
    if (progress) progress->OnRequestFailed(error.GetStage(), error.GetText());
    return;
  }

  std::shared_ptr<CRequestEx> request;
  try {
    request = std::make_shared<CRequestEx>(connection, GetPathFromUrl(info.url), info.post);
  } catch (const COnlineException& error) {
    progress->OnRequestFailed(error.GetStage(), error.GetText());
    return;
  }
  // Must live until the job returns: it keeps the request reachable for Close and empties the slot
  // on each way out.
  CTerminateHolder holder(slot, request);
  if (!holder.IsHeld()) return;

  std::uint64_t total = 0;
  for (const auto& item : info.items) {
    // An item that cannot be read fails the request before a byte of it goes out.
    const std::wstring problem = item->GetError();
    if (!problem.empty()) {
      progress->OnRequestFailed(7, problem);
      return;
    }
    total += item->GetSize();
  }
  std::wstring error;
  if (!request->Begin(info.header, total, error)) {
    progress->OnRequestFailed(4, error);
    return;
  }
  const auto send_progress = [&progress](float fraction) { progress->OnSendProgress(fraction); };
  if (!SendStreamedItems(*request, info.items, total, send_progress, error)) {
    progress->OnRequestFailed(7, error);
    return;
  }
  if (!request->End(error)) {
    progress->OnRequestFailed(4, error);
    return;
  }
  std::vector<char> answer;
  const auto receive_progress = [&progress](float fraction) { progress->OnReceiveProgress(fraction); };
  if (ReadStreamedAnswer(*request, answer, 0, kMaxAnswerSize, receive_progress, error) != ReadOutcome::kComplete) {
    progress->OnRequestFailed(6, error);
    return;
  }
  // Stays 0 when the transfer has no status to give.
  std::uint32_t status = 0;
  request->GetStatusCode(status);
  progress->OnResponse(status, answer);
}

std::shared_ptr<IHttp> CreateHttp(IHttpProgress* listener, const std::wstring& agent)
{
  return std::make_shared<CHttp>(listener, agent);
}

}  // namespace libpxonline
