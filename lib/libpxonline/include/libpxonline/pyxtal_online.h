#pragma once
// The client of the older online service: login, topics, registration of a presentation,
// upload of its package, logout, player information and file downloads. Every operation
// returns at once; its job runs on the client's worker thread and its outcome reaches the
// listener from there.
//
// Each operation copies its arguments into a job of its own and the jobs run in the order
// they were posted, so a second operation neither drops nor disturbs the first. Every URL
// is https: the service host (a port may follow it), upload locations and downloads.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "libpxonline/http.h"
#include "libpxonline/internet_handles.h"
#include "libpxonline/thread_manager.h"
#include "libpxonline/xml_parser.h"

namespace libpxonline {

// A download stops with stage 6 past this size.
constexpr std::uint64_t kMaxDownloadSize = 256ull * 1024 * 1024;

// Called on the client's worker thread (the stage-0 OnError on the caller's thread). Texts
// live for the call only; a listener that touches windows hands each call to the UI thread.
class IPyxtalOnlineListener {
public:
  virtual ~IPyxtalOnlineListener() = default;
  // A transport or processing failure, with the stage codes of GetOnlineStageText.
  virtual void OnError(std::int32_t stage, const std::wstring& text) = 0;
  virtual void OnServiceError(const std::wstring& code, const std::wstring& message) = 0;
  virtual void OnUploadFailed(const std::wstring& errorCode) = 0;
  virtual void OnLoginSuccessful(const std::wstring& loginKey) = 0;
  virtual void OnTopics(const std::vector<CTopic>& topics) = 0;
  virtual void OnLogoutSuccessful() = 0;
  virtual void OnPresentationRegistered(const std::wstring& location, const std::wstring& accessKey,
                                        const std::wstring& resourceId) = 0;
  virtual void OnUploadComplete() = 0;
  virtual void OnPlayerInfo(const std::wstring& name, const std::wstring& version, const std::wstring& location) = 0;
  virtual void OnDownloadComplete() = 0;
  // A job is about to send its request.
  virtual void OnRequestStarted() = 0;
  virtual void OnReceiveProgress(float fraction) = 0;
  virtual void OnSendProgress(float fraction) = 0;
};

class IPyxtalOnline {
public:
  virtual ~IPyxtalOnline() = default;
  virtual void Login(const std::wstring& loginName, const std::wstring& password) = 0;
  virtual void GetTopics() = 0;
  virtual void Logout(const std::wstring& loginKey) = 0;
  // The language and the allow-download text are sent only when not empty.
  virtual void RegisterPresentation(const std::wstring& loginKey, const std::wstring& title,
                                    const std::wstring& description, const std::wstring& topicId,
                                    const std::wstring& tags, bool publish, const std::wstring& language,
                                    const std::wstring& allowDownload) = 0;
  virtual void Upload(const std::wstring& location, const std::wstring& packagePath) = 0;
  virtual void GetPlayerInfo(const std::wstring& productType, const std::wstring& productVersion) = 0;
  // The sink receives exactly the file's bytes before OnDownloadComplete.
  virtual void DownloadFile(const std::wstring& url, std::shared_ptr<std::vector<char>> sink) = 0;
};

// Every listener call goes through it and is dropped once it is disabled. Disable waits for a
// call in progress on another thread, so no call reaches the listener after it returns.
class CProgressManager : public IPyxtalOnlineListener {
public:
  explicit CProgressManager(IPyxtalOnlineListener* listener) : listener_(listener) {}
  void Disable();
  // Hands a parser result to the listener call of its kind.
  void Dispatch(std::int32_t result, const CXmlParser& parser);

  void OnError(std::int32_t stage, const std::wstring& text) override;
  void OnServiceError(const std::wstring& code, const std::wstring& message) override;
  void OnUploadFailed(const std::wstring& errorCode) override;
  void OnLoginSuccessful(const std::wstring& loginKey) override;
  void OnTopics(const std::vector<CTopic>& topics) override;
  void OnLogoutSuccessful() override;
  void OnPresentationRegistered(const std::wstring& location, const std::wstring& accessKey,
                                const std::wstring& resourceId) override;
  void OnUploadComplete() override;
  void OnPlayerInfo(const std::wstring& name, const std::wstring& version, const std::wstring& location) override;
  void OnDownloadComplete() override;
  void OnRequestStarted() override;
  void OnReceiveProgress(float fraction) override;
  void OnSendProgress(float fraction) override;

private:
  template <class Call> void Forward(Call call);

  // Recursive: a listener may destroy its client from inside a call.
  std::recursive_mutex mutex_;
  IPyxtalOnlineListener* listener_;
  bool enabled_ = true;
};

// 40 lower-case hexadecimal digits from the random source, fresh for every request.
std::string MakeNonce();
// The "sec_sig" field: the SHA-1 of the first identity text, a fresh nonce, and the SHA-1 of
// the SHA-1 of the second identity text followed by the nonce, joined by ";" (122 characters).
std::wstring MakeSecuritySignature(const std::wstring& firstIdentity, const std::wstring& secondIdentity);
// The endpoint's path on the service host.
std::wstring GetServicePath();

class CPyxtalOnline : public IPyxtalOnline {
public:
  // An empty host means `defaultHost`; both are settings of the caller, and a client with
  // neither fails each request at stage 2. The listener is not owned and must outlive the
  // client.
  CPyxtalOnline(IPyxtalOnlineListener* listener, const std::wstring& firstIdentity,
                const std::wstring& secondIdentity, const std::wstring& product, const std::wstring& host,
                const std::wstring& defaultHost);
  // Stops listener calls, ends a running request, drops the jobs not yet started and waits
  // for the running one. Not to be called from inside a listener call on another client's
  // worker; from its own listener it is safe.
  ~CPyxtalOnline() override;

  void Login(const std::wstring& loginName, const std::wstring& password) override;
  void GetTopics() override;
  void Logout(const std::wstring& loginKey) override;
  void RegisterPresentation(const std::wstring& loginKey, const std::wstring& title, const std::wstring& description,
                            const std::wstring& topicId, const std::wstring& tags, bool publish,
                            const std::wstring& language, const std::wstring& allowDownload) override;
  void Upload(const std::wstring& location, const std::wstring& packagePath) override;
  void GetPlayerInfo(const std::wstring& productType, const std::wstring& productVersion) override;
  void DownloadFile(const std::wstring& url, std::shared_ptr<std::vector<char>> sink) override;

  // The product text, or "Torvane" when it is empty: the agent text and the "product" field.
  std::wstring GetProduct() const;
  std::wstring GetSecuritySignature() const;

private:
  // What the jobs share with the client; a running job keeps it alive, so a listener may
  // destroy the client from inside a call.
  struct CShared;
  using Job = std::function<void(CShared&)>;
  using Fields = std::vector<std::pair<std::wstring, std::wstring>>;

  void Post(Job job);
  std::shared_ptr<CThreadManager> GetThreadManager();
  static void RunQueuedJobs(void* argument);

  static void RunFormJob(CShared& shared, const Fields& fields);
  static void RunLoginJob(CShared& shared, const std::wstring& loginName, const std::wstring& password);
  static void RunGetTopicsJob(CShared& shared);
  static void RunLogoutJob(CShared& shared, const std::wstring& loginKey);
  static void RunRegisterPresentationJob(CShared& shared, const Fields& fields);
  static void RunGetPlayerInfoJob(CShared& shared, const std::wstring& productType,
                                  const std::wstring& productVersion);
  static void RunUploadJob(CShared& shared, const std::wstring& location, const std::wstring& packagePath);
  static void RunDownloadJob(CShared& shared, const std::wstring& url, const std::shared_ptr<std::vector<char>>& sink);
  // The body writer and the answer reader with the listener's progress; each reports its own
  // failure (stage 4 for a write, 6 for a read) and then gives false.
  static bool SendStreamedBody(CShared& shared, IWrite& request, const std::vector<std::shared_ptr<IDataItem>>& items,
                               std::uint64_t total);
  static bool ReadResponseBody(CShared& shared, IRead& request, std::vector<char>& answer, std::uint64_t expected,
                               std::uint64_t limit);
  // Reads a service answer and hands its parser result to the listener.
  static void ReadAndDispatch(CShared& shared, IRead& request);

  std::mutex mutex_;  // guards the worker pointer
  std::shared_ptr<CShared> shared_;
  std::shared_ptr<CThreadManager> worker_;
};

// An empty host means `defaultHost` (a setting of the caller; none is built in).
std::shared_ptr<IPyxtalOnline> CreatePyxtalOnline(IPyxtalOnlineListener* listener, const std::wstring& firstIdentity,
                                                  const std::wstring& secondIdentity, const std::wstring& product,
                                                  const std::wstring& host, const std::wstring& defaultHost = L"");

}  // namespace libpxonline
