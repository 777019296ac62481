/*
 * Talks to the online service from a worker thread: each public call becomes a job in a queue, and
 * results come back through the listener. Form calls, uploads and downloads each open a request,
 * register it in the current-request slot and stream their data; form and upload answers then go
 * through CXmlParser to Dispatch. Jobs work only on CShared, which they keep alive themselves, so
 * the listener may destroy the client during a call. The destructor silences the listener, ends
 * the running request and then lets go of the worker.
 */
#include "libpxonline/pyxtal_online.h"


#include "libpxonline/online_exception.h"
#include "libpxonline/post_data.h"
#include "libpxonline/text_encoding.h"

namespace libpxonline {

// The part of the client that outlives it while a job runs. The const members are read without a
// lock; the session, the connection and the queue need mutex.
struct CPyxtalOnline::CShared {
  CShared(IPyxtalOnlineListener* listener, std::wstring first, std::wstring second, std::wstring product_text,
          std::wstring service_host)
      : progress(std::make_shared<CProgressManager>(listener)),
        first_identity(std::move(first)),
        second_identity(std::move(second)),
        product(std::move(product_text)),
        host(std::move(service_host))
  {
  }

  std::shared_ptr<CSession> GetSession()
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Created by the first job that needs it. If the constructor throws, session stays empty and
    // the next job tries again.
    if (!session) session = std::make_shared<CSession>(product);
    return session;
  }

  std::shared_ptr<CConnection> GetConnection()
  {
    // Fetched before the lock is taken, because GetSession locks the same non-recursive mutex.
    std::shared_ptr<CSession> current = GetSession();
    std::lock_guard<std::mutex> lock(mutex);
    if (!connection) connection = std::make_shared<CConnection>(current, host);
    return connection;
  }

  // Takes the next job, or nothing once the client is going away.
  bool TakeJob(Job& job)
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (closing || jobs.empty()) return false;
    // The job is moved out under the lock and run after it, so callers can go on posting during a
    // long transfer.
    job = std::move(jobs.front());
    jobs.pop_front();
    return true;
  }

  const std::shared_ptr<CProgressManager> progress;
  // One slot is enough, since the single worker runs one job at a time.
  const std::shared_ptr<CCurrentRequest> current = std::make_shared<CCurrentRequest>();
  const std::wstring first_identity;
  const std::wstring second_identity;
  const std::wstring product;  // never empty
  const std::wstring host;

  std::mutex mutex;  // guards what follows
  bool closing = false;
  std::deque<Job> jobs;
  std::shared_ptr<CSession> session;
  std::shared_ptr<CConnection> connection;
};

// --- listener forwarding -------------------------------------------------------------------

void CProgressManager::Disable()
{
  // Blocks until a listener call on another thread has returned; from inside a listener call on
  // the same thread the recursive mutex lets it through.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  enabled_ = false;
}

// The mutex is held for the whole listener call, which is what lets Disable promise silence once
// it returns. A listener must therefore not wait inside a call for another thread that is
// destroying the client: that thread would be waiting here for the call to end.
template <class Call>
void CProgressManager::Forward(Call call)
{
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (enabled_) call(*listener_);
}

void CProgressManager::OnError(std::int32_t stage, const std::wstring& text)
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnError(stage, text); });
}
void CProgressManager::OnServiceError(const std::wstring& code, const std::wstring& message)
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnServiceError(code, message); });
}
void CProgressManager::OnUploadFailed(const std::wstring& errorCode)
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnUploadFailed(errorCode); });
}
void CProgressManager::OnLoginSuccessful(const std::wstring& loginKey)
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnLoginSuccessful(loginKey); });
}
void CProgressManager::OnTopics(const std::vector<CTopic>& topics)
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnTopics(topics); });
}
void CProgressManager::OnLogoutSuccessful()
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnLogoutSuccessful(); });
}
void CProgressManager::OnPresentationRegistered(const std::wstring& location, const std::wstring& accessKey,
                                                const std::wstring& resourceId)
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnPresentationRegistered(location, accessKey, resourceId); });
}
void CProgressManager::OnUploadComplete()
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnUploadComplete(); });
}
void CProgressManager::OnPlayerInfo(const std::wstring& name, const std::wstring& version,
                                    const std::wstring& location)
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnPlayerInfo(name, version, location); });
}
void CProgressManager::OnDownloadComplete()
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnDownloadComplete(); });
}
void CProgressManager::OnRequestStarted()
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnRequestStarted(); });
}
void CProgressManager::OnReceiveProgress(float fraction)
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnReceiveProgress(fraction); });
}
void CProgressManager::OnSendProgress(float fraction)
{
  Forward([&](IPyxtalOnlineListener& l) { l.OnSendProgress(fraction); });
}

// Turns one parser result into one listener call. The at() calls rely on the parser having stored
// two texts for an error and three for a registration or a player before it returned that kind; a
// shorter vector would throw on the worker.
void CProgressManager::Dispatch(std::int32_t result, const CXmlParser& parser)
{
  switch (result) {
  // Malformed and oversized answers end here too, as stage 5, "process response from server".
  case kParseUnknown:
    OnError(5, L"parser result unknown");
    return;
  case kParseError:
    OnServiceError(parser.GetError().at(0), parser.GetError().at(1));
    return;
  case kParseLoginSuccessful:
    OnLoginSuccessful(parser.GetLoginKey());
    return;
  case kParseTopics:
    OnTopics(parser.GetTopics());
    return;
  case kParseLogoutSuccessful:
    OnLogoutSuccessful();
    return;
  case kParsePresentationRegistered:
    OnPresentationRegistered(parser.GetRegistration().at(0), parser.GetRegistration().at(1),
                             parser.GetRegistration().at(2));
    return;
  case kParseUploadSucceeded:
    OnUploadComplete();
    return;
  case kParsePlayer:
    OnPlayerInfo(parser.GetPlayer().at(0), parser.GetPlayer().at(1), parser.GetPlayer().at(2));
    return;
  case kParseUploadFailed:
    OnUploadFailed(parser.GetUploadErrorCode());
    return;
  default:
    OnError(5, L"unknown parser result");
    return;
  }
}

// --- signatures ----------------------------------------------------------------------------

std::string MakeNonce()
{
  return RandomHex40();
}

// Joins three 40-digit texts with ";", 122 characters in all: the SHA-1 of the first identity, a
// new nonce, and the SHA-1 of the second identity's digest followed by that nonce. The inner
// digest goes in as 40 hexadecimal characters, not as 20 bytes. Because of the nonce, two calls
// with the same identities give different signatures.
std::wstring MakeSecuritySignature(const std::wstring& firstIdentity, const std::wstring& secondIdentity)
{
  const std::string nonce = MakeNonce();
  return Utf8ToWide(Sha1Hex(WideToUtf8(firstIdentity)) + ";" + nonce + ";" +
                    Sha1Hex(Sha1Hex(WideToUtf8(secondIdentity)) + nonce));
}

std::wstring GetServicePath()
{
  // Has no leading slash; RunFormJob adds it.
  return L"api/server/px_api_rest_server.php";
}

// --- the client ----------------------------------------------------------------------------

CPyxtalOnline::CPyxtalOnline(IPyxtalOnlineListener* listener, const std::wstring& firstIdentity,
                             const std::wstring& secondIdentity, const std::wstring& product,
                             const std::wstring& host, const std::wstring& defaultHost)
    : shared_(std::make_shared<CShared>(listener, firstIdentity, secondIdentity,
                                        product.empty() ? std::wstring(L"Torvane") : product,
                                        host.empty() ? defaultHost : host))
{
}

CPyxtalOnline::~CPyxtalOnline()
{
  // Comes first so that the request aborted on the next line is not reported as an error.
  shared_->progress->Disable();
  shared_->current->Close();
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // Stops RunQueuedJobs at its next TakeJob. A job taken just before this still ends early,
    // because the closed slot refuses its request.
    shared_->closing = true;
    shared_->jobs.clear();
    // Drops only the client's references; a running request holds its own connection and session.
    shared_->connection.reset();
    shared_->session.reset();
  }
  std::shared_ptr<CThreadManager> worker;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Moved out so that the join does not happen with mutex_ held.
    worker = std::move(worker_);
  }
  // Joins the worker, or on the worker itself lets the thread end after the running job.
  worker.reset();
}

std::wstring CPyxtalOnline::GetProduct() const
{
  return shared_->product;
}

std::wstring CPyxtalOnline::GetSecuritySignature() const
{
  return MakeSecuritySignature(shared_->first_identity, shared_->second_identity);
}

std::shared_ptr<CThreadManager> CPyxtalOnline::GetThreadManager()
{
  std::lock_guard<std::mutex> lock(mutex_);
  // The qualified name selects the free function; without it the method would call itself. A
  // failed start is not remembered, so the next call tries again.
  if (!worker_) worker_ = libpxonline::GetThreadManager();
  if (!worker_) throw COnlineException(0, L"");
  return worker_;
}

void CPyxtalOnline::Post(Job job)
{
  std::shared_ptr<CThreadManager> worker;
  try {
    worker = GetThreadManager();
  } catch (const COnlineException& error) {
    // Runs on the caller's thread, unlike the reports of the jobs, and the job is dropped.
    shared_->progress->OnError(error.GetStage(), error.GetText());
    return;
  }
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // Must come before the wake-up: a worker woken first could find the queue empty and go back to
    // waiting, leaving this job until the next Post.
    shared_->jobs.push_back(std::move(job));
  }
  // The one job slot always holds the same job: it runs whatever is queued, in order.
  worker->PostJob(&CPyxtalOnline::RunQueuedJobs, this);
}

void CPyxtalOnline::RunQueuedJobs(void* argument)
{
  // Only the shared part is touched once a job runs: the listener may destroy the client.
  std::shared_ptr<CShared> shared = static_cast<CPyxtalOnline*>(argument)->shared_;
  Job job;
  // One wake-up may stand for several posts, as the event only remembers that it was set. If two
  // jobs arrive before the thread wakes, this loop runs both in order, and a later wake-up that
  // finds nothing returns at once.
  while (shared->TakeJob(job)) {
    job(*shared);
    // Releases what the job captured, such as a download's sink, before the next one is taken.
    job = nullptr;
  }
}

void CPyxtalOnline::Login(const std::wstring& loginName, const std::wstring& password)
{
  // The texts are captured by value, because the job runs after this call has returned.
  Post([loginName, password](CShared& shared) { RunLoginJob(shared, loginName, password); });
}

void CPyxtalOnline::GetTopics()
{
  Post([](CShared& shared) { RunGetTopicsJob(shared); });
}

void CPyxtalOnline::Logout(const std::wstring& loginKey)
{
  Post([loginKey](CShared& shared) { RunLogoutJob(shared, loginKey); });
}

void CPyxtalOnline::RegisterPresentation(const std::wstring& loginKey, const std::wstring& title,
                                         const std::wstring& description, const std::wstring& topicId,
                                         const std::wstring& tags, bool publish, const std::wstring& language,
                                         const std::wstring& allowDownload)
{
  // Assembled on the caller's thread, so the job carries finished values. The file name comes from
  // the same function that BuildMultipartBody uses, which keeps registration and upload in
  // agreement.
  Fields fields = {
      {L"method", L"registerPresentation"},
      {L"loginKey", loginKey},
      {L"title", title},
      {L"description", description},
      {L"topicId", topicId},
      {L"tags", tags},
      {L"fileName", GetUploadFileName()},
      {L"isPublish", publish ? L"1" : L"0"},
      {L"product", GetProduct()},
  };
  // An empty optional value leaves the field out instead of sending it empty.
  if (!language.empty()) fields.emplace_back(L"language", language);
  if (!allowDownload.empty()) fields.emplace_back(L"allowDownload", allowDownload);
  Post([fields = std::move(fields)](CShared& shared) { RunRegisterPresentationJob(shared, fields); });
}

void CPyxtalOnline::Upload(const std::wstring& location, const std::wstring& packagePath)
{
  // Only the path is stored. The package is opened when the job runs, so it must still be there
  // after Upload returns.
  Post([location, packagePath](CShared& shared) { RunUploadJob(shared, location, packagePath); });
}

void CPyxtalOnline::GetPlayerInfo(const std::wstring& productType, const std::wstring& productVersion)
{
  Post([productType, productVersion](CShared& shared) { RunGetPlayerInfoJob(shared, productType, productVersion); });
}

void CPyxtalOnline::DownloadFile(const std::wstring& url, std::shared_ptr<std::vector<char>> sink)
{
  // The sink is shared with the job, which writes it on the worker just before OnDownloadComplete;
  // the caller should leave it alone until then.
  Post([url, sink = std::move(sink)](CShared& shared) { RunDownloadJob(shared, url, sink); });
}

// --- jobs, on the worker -------------------------------------------------------------------

void CPyxtalOnline::RunLoginJob(CShared& shared, const std::wstring& loginName, const std::wstring& password)
{
  RunFormJob(shared, {{L"method", L"login"}, {L"login", loginName}, {L"password", password}});
}

void CPyxtalOnline::RunGetTopicsJob(CShared& shared)
{
  RunFormJob(shared, {{L"method", L"getTopics"}});
}

void CPyxtalOnline::RunLogoutJob(CShared& shared, const std::wstring& loginKey)
{
  RunFormJob(shared, {{L"method", L"logout"}, {L"loginKey", loginKey}});
}

void CPyxtalOnline::RunRegisterPresentationJob(CShared& shared, const Fields& fields)
{
  RunFormJob(shared, fields);
}

void CPyxtalOnline::RunGetPlayerInfoJob(CShared& shared, const std::wstring& productType,
                                        const std::wstring& productVersion)
{
  RunFormJob(shared,
             {{L"method", L"getPlayerInfo"}, {L"product_type", productType}, {L"product_version", productVersion}});
}

// The common path of all form calls: open a POST request, sign the fields, send them and hand the
// answer to the parser. Each failure before the answer makes one OnError call and ends the job,
// except a refused slot, which ends it silently because the client is closing.
void CPyxtalOnline::RunFormJob(CShared& shared, const Fields& fields)
{
  CProgressManager& progress = *shared.progress;
  std::shared_ptr<CRequest> request;
  try {
    request = std::make_shared<CRequest>(shared.GetConnection(), L"/" + GetServicePath(), true);
  } catch (const COnlineException& error) {
    progress.OnError(error.GetStage(), error.GetText());
    return;
  }
  CTerminateHolder holder(shared.current, request);
  if (!holder.IsHeld()) return;

  CPostData form;
  for (const auto& [name, value] : fields) form.SetField(name, value);
  // Signed when the job runs, so each request carries its own nonce.
  form.SetField(L"sec_sig", MakeSecuritySignature(shared.first_identity, shared.second_identity));

  // Comes only after the request was created and accepted by the slot; earlier failures reach the
  // listener without it.
  progress.OnRequestStarted();
  std::wstring error;
  if (!request->Send(GetFormContentType(), form.GetBody(), error)) {
    progress.OnError(4, error);
    return;
  }
  ReadAndDispatch(shared, *request);
}

void CPyxtalOnline::RunUploadJob(CShared& shared, const std::wstring& location, const std::wstring& packagePath)
{
  CProgressManager& progress = *shared.progress;
  std::wstring host;
  std::wstring path;
  // Refuses a location that is not https or that carries credentials, before any connection is
  // made.
  if (!SplitRequestUrl(location, host, path)) {
    progress.OnError(4, L"split url");
    return;
  }
  std::shared_ptr<CRequestEx> request;
  try {
    // A connection of its own: the location may be on another host than the service.
    auto connection = std::make_shared<CConnection>(shared.GetSession(), host);
    request = std::make_shared<CRequestEx>(connection, path, true);
  } catch (const COnlineException& error) {
    progress.OnError(error.GetStage(), error.GetText());
    return;
  }
  CTerminateHolder holder(shared.current, request);
  if (!holder.IsHeld()) return;

  std::string header;
  std::string preamble;
  std::string epilogue;
  BuildMultipartBody(header, preamble, epilogue);
  // The order is the order on the wire: the package has to stand between the two boundary texts.
  const std::vector<std::shared_ptr<IDataItem>> items = {std::make_shared<CStringDataItem>(preamble),
                                                         std::make_shared<CFileDataItem>(packagePath),
                                                         std::make_shared<CStringDataItem>(epilogue)};
  std::uint64_t total = 0;
  for (const auto& item : items) {
    // A package that cannot be read fails before a byte goes out.
    if (!item->GetError().empty()) {
      progress.OnError(4, item->GetError());
      return;
    }
    // The package counts with the size it had when opened. If it shrinks before it is sent, the
    // read comes up short and the upload fails; bytes appended later are not sent.
    total += item->GetSize();
  }

  progress.OnRequestStarted();
  std::wstring error;
  if (!request->Begin(Utf8ToWide(header), total, error)) {
    progress.OnError(4, error);
    return;
  }
  // The error has already been reported inside, so returning is enough.
  if (!SendStreamedBody(shared, *request, items, total)) return;
  if (!request->End(error)) {
    progress.OnError(4, error);
    return;
  }
  ReadAndDispatch(shared, *request);
}

void CPyxtalOnline::RunDownloadJob(CShared& shared, const std::wstring& url,
                                   const std::shared_ptr<std::vector<char>>& sink)
{
  CProgressManager& progress = *shared.progress;
  std::shared_ptr<CInternetFile> file;
  try {
    file = std::make_shared<CInternetFile>(shared.GetSession(), url);
  } catch (const COnlineException& error) {
    progress.OnError(error.GetStage(), error.GetText());
    return;
  }
  CTerminateHolder holder(shared.current, file);
  if (!holder.IsHeld()) return;

  std::uint64_t expected = 0;
  // 0 stands for an unknown length; the read then reports no fractions after the initial 0.
  if (!file->GetContentLength(expected)) expected = 0;
  const std::wstring too_large = L"the file is larger than " + std::to_wstring(kMaxDownloadSize) + L" bytes";
  // An announced length over the limit ends the job before any of the body is read.
  if (expected > kMaxDownloadSize) {
    progress.OnError(6, too_large);
    return;
  }
  std::vector<char> bytes;
  if (!ReadResponseBody(shared, *file, bytes, expected, kMaxDownloadSize)) return;
  // Catches a file whose length was not announced or was announced too small. The read stops one
  // byte past the limit and still returns true, so the size has to be checked here.
  if (bytes.size() > kMaxDownloadSize) {
    progress.OnError(6, too_large);
    return;
  }
  // Filled before the listener is told, so the bytes are there when OnDownloadComplete runs.
  // Without a sink they are discarded.
  if (sink) *sink = std::move(bytes);
  progress.OnDownloadComplete();
}

bool CPyxtalOnline::SendStreamedBody(CShared& shared, IWrite& request,
                                     const std::vector<std::shared_ptr<IDataItem>>& items, std::uint64_t total)
{
  CProgressManager& progress = *shared.progress;
  std::wstring error;
  if (SendStreamedItems(request, items, total, [&](float fraction) { progress.OnSendProgress(fraction); }, error))
    return true;
  // Reported as stage 4, whereas CHttp uses 7 for the same failure.
  progress.OnError(4, error);
  return false;
}

bool CPyxtalOnline::ReadResponseBody(CShared& shared, IRead& request, std::vector<char>& answer,
                                     std::uint64_t expected, std::uint64_t limit)
{
  CProgressManager& progress = *shared.progress;
  std::wstring error;
  const ReadOutcome outcome = ReadStreamedAnswer(
      request, answer, expected, static_cast<std::size_t>(limit),
      [&](float fraction) { progress.OnReceiveProgress(fraction); }, error);
  // Too large also counts as true: the answer then holds limit + 1 bytes and the caller decides
  // what that means. Only a failed read is reported here.
  if (outcome != ReadOutcome::kFailed) return true;
  progress.OnError(6, error);
  return false;
}

void CPyxtalOnline::ReadAndDispatch(CShared& shared, IRead& request)
{
  // One byte past the largest answer is enough to know that it is too large.
  std::vector<char> answer;
  if (!ReadResponseBody(shared, request, answer, 0, kMaxServiceAnswerSize)) return;
  CXmlParser parser;
  // An answer cut off at 102401 bytes exceeds the parser's limit and comes back as kParseUnknown.
  // The HTTP status plays no part; the text alone decides the result.
  const std::int32_t result = parser.Parse(answer);
  shared.progress->Dispatch(result, parser);
}

std::shared_ptr<IPyxtalOnline> CreatePyxtalOnline(IPyxtalOnlineListener* listener, const std::wstring& firstIdentity,
                                                  const std::wstring& secondIdentity, const std::wstring& product,
                                                  const std::wstring& host, const std::wstring& defaultHost)
{
  return std::make_shared<CPyxtalOnline>(listener, firstIdentity, secondIdentity, product, host, defaultHost);
}

}  // namespace libpxonline
