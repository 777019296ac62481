#pragma once
// The client of the online service: form requests and package uploads posted on a worker
// thread, each answered by exactly one outcome call of the listener on that thread.

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "libtvonline/storage.h"

namespace libtvonline {

// Called on the client's worker thread, never on the thread that made the request. Strings
// live only for the call; the resource list is shared and may be kept. A listener hands
// anything that touches the UI over to the UI thread, throws nothing, and may start the
// client's next request (or destroy the client) from inside an outcome call.
class IHttpServiceProgress {
public:
  virtual ~IHttpServiceProgress() = default;
  virtual void OnLoginSuccessful(const std::wstring& loginKey) = 0;
  virtual void OnStorage(ResourceListPtr resources) = 0;
  virtual void OnPresentationRegistered(const std::wstring& location, std::uint32_t presentationId,
                                        const std::wstring& url) = 0;
  virtual void OnQuizRegistered(const std::wstring& location, std::uint32_t resourceId, const std::wstring& url) = 0;
  virtual void OnUploadComplete() = 0;
  virtual void OnUpdateAccountSubscription(const std::wstring& url) = 0;
  virtual void OnServiceError(std::uint32_t code, const std::wstring& message) = 0;
  // A transport stage code (libpxonline::GetOnlineStageText); 5 for an answer the client
  // cannot use.
  virtual void OnRequestFailed(int stage, const std::wstring& text) = 0;
  // Sending the body, then 0 once the answer starts to arrive.
  virtual void OnUploadProgress(float fraction) = 0;
};

// One request at a time: the next one is made once the listener has the previous outcome.
// A request the transport refuses (no worker thread) throws CException "send http request"
// and no listener call follows.
class IHttpService {
public:
  virtual ~IHttpService() = default;
  virtual void Login(const std::wstring& email, const std::wstring& password, const std::wstring& accountUrl) = 0;
  virtual void GetStorage(const std::wstring& loginKey) = 0;
  virtual void RegisterPresentation(const std::wstring& loginKey, const std::wstring& title, const std::wstring& tags,
                                    const std::wstring& description, bool hasQuiz, std::uint32_t resourceId,
                                    bool hasResourceId) = 0;
  virtual void RegisterQuiz(const std::wstring& loginKey, const std::wstring& title, const std::wstring& tags,
                            const std::wstring& description, std::uint32_t resourceId, bool hasResourceId) = 0;
  // Uploads the package file to the location a registration answered with (an https URL).
  virtual void UploadPresentation(const std::wstring& location, const std::wstring& path) = 0;
  virtual void UploadQuiz(const std::wstring& location, const std::wstring& path) = 0;
  virtual void GetUpdateAccountSubscriptionUrl(const std::wstring& email, const std::wstring& password,
                                               const std::wstring& accountUrl) = 0;
};

// serviceUrl is the service's https endpoint; productId is sent as the "product" of the
// registrations and as the agent of every request. The listener is not owned and must
// outlive the client; once the client is destroyed no further call reaches it. Throws
// CException "create http object" when the transport cannot be made.
boost::shared_ptr<IHttpService> CreateHttpService(IHttpServiceProgress* listener, const std::wstring& serviceUrl,
                                                  const std::wstring& productId);

}  // namespace libtvonline
