#pragma once
// The poster of the online clients: one request at a time, run on a worker thread of its
// own, reported through IHttpProgress on that thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "libpxonline/body_transfer.h"
#include "libpxonline/data_items.h"
#include "libpxonline/internet_handles.h"
#include "libpxonline/thread_manager.h"

namespace libpxonline {

// Answers above this size fail (stage 6) rather than fill the memory.
constexpr std::size_t kMaxAnswerSize = 16u * 1024 * 1024;

struct CHttpRequestInfo {
  std::wstring url;     // https only
  std::wstring header;  // lines separated by CR LF
  std::vector<std::shared_ptr<IDataItem>> items;
  bool post = false;
};

class IHttpProgress {
public:
  virtual ~IHttpProgress() = default;
  virtual void OnRequestFailed(std::int32_t stage, const std::wstring& text) = 0;
  // The HTTP status (0 when it could not be read) and the answer's bytes.
  virtual void OnResponse(std::uint32_t status, const std::vector<char>& body) = 0;
  virtual void OnReceiveProgress(float fraction) = 0;
  virtual void OnSendProgress(float fraction) = 0;
};

// Forwards to the listener while enabled. Disable waits for a call in progress on another
// thread, so no call reaches the listener once Disable has returned.
class CHttpProgressManager : public IHttpProgress {
public:
  explicit CHttpProgressManager(IHttpProgress* listener) : listener_(listener) {}
  void Disable();

  void OnRequestFailed(std::int32_t stage, const std::wstring& text) override;
  void OnResponse(std::uint32_t status, const std::vector<char>& body) override;
  void OnReceiveProgress(float fraction) override;
  void OnSendProgress(float fraction) override;

private:
  // Recursive: a listener may destroy its client from inside a call.
  std::recursive_mutex mutex_;
  IHttpProgress* listener_;
  bool enabled_ = true;
};

// The request a client is running, guarded so that ending it from another thread and the
// worker's setting and clearing never overlap. Once closed it takes no request.
class CCurrentRequest {
public:
  bool Set(std::shared_ptr<ITerminate> request);
  void Clear();
  // Terminates the held request and takes no more.
  void Close();

private:
  std::mutex mutex_;
  std::shared_ptr<ITerminate> request_;
  bool closed_ = false;
};

// Holds a request in its client's current-request slot for the life of the holder.
class CTerminateHolder {
public:
  CTerminateHolder(std::shared_ptr<CCurrentRequest> slot, std::shared_ptr<ITerminate> request);
  virtual ~CTerminateHolder();
  CTerminateHolder(const CTerminateHolder&) = delete;
  CTerminateHolder& operator=(const CTerminateHolder&) = delete;
  // False when the client is already being destroyed.
  bool IsHeld() const { return held_; }

private:
  std::shared_ptr<CCurrentRequest> slot_;
  bool held_;
};

class IHttp {
public:
  virtual ~IHttp() = default;
  // Returns at once; the outcome arrives through IHttpProgress on the worker thread. Throws
  // COnlineException stage 0 when the worker does not run.
  virtual void Post(const CHttpRequestInfo& info) = 0;
};

class CHttp : public IHttp {
public:
  CHttp(IHttpProgress* listener, const std::wstring& agent);
  // Stops listener calls, ends a running request and waits for its job.
  ~CHttp() override;

  void Post(const CHttpRequestInfo& info) override;

private:
  static void RunPostJob(void* argument);
  std::shared_ptr<CThreadManager> GetThreadManager();
  std::shared_ptr<CSession> GetSession();
  std::shared_ptr<CConnection> GetConnection(const std::wstring& url);

  std::wstring agent_;
  std::mutex mutex_;  // guards everything below that a job reads
  bool closing_ = false;
  std::shared_ptr<CSession> session_;
  std::shared_ptr<CCurrentRequest> current_ = std::make_shared<CCurrentRequest>();
  std::shared_ptr<CThreadManager> worker_;
  CHttpRequestInfo request_;
  std::shared_ptr<CHttpProgressManager> progress_;
  std::map<std::wstring, std::shared_ptr<CConnection>> hosts_;
};

std::shared_ptr<IHttp> CreateHttp(IHttpProgress* listener, const std::wstring& agent);

}  // namespace libpxonline
