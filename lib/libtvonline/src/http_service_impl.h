/*
 * Declares the HTTP client behind IHttpService, which is at once the sender of requests and the
 * receiver of the transport's reports. Requests enter through the public interface and pass
 * through PostForm or Upload to Send; answers come back through the IHttpProgress overrides and go
 * on to the listener.
 */
#pragma once

#include <memory>
#include <string>

#include <libpxonline/http.h>

#include "libtvonline/http_service.h"

namespace libpxonline {
// A forward declaration is enough, since the class is used here only by reference.
class CPostData;
}

namespace libtvonline {

class CHttpService : public IHttpService, public libpxonline::IHttpProgress {
public:
  CHttpService(IHttpServiceProgress* listener, const std::wstring& serviceUrl, const std::wstring& productId);
  ~CHttpService() override;
  // The transport holds a pointer to this object for its callbacks; a copy would share a transport
  // that still reports to the original.
  CHttpService(const CHttpService&) = delete;
  CHttpService& operator=(const CHttpService&) = delete;

  void Login(const std::wstring& email, const std::wstring& password, const std::wstring& accountUrl) override;
  void GetStorage(const std::wstring& loginKey) override;
  void RegisterPresentation(const std::wstring& loginKey, const std::wstring& title, const std::wstring& tags,
                            const std::wstring& description, bool hasQuiz, std::uint32_t resourceId,
                            bool hasResourceId) override;
  void RegisterQuiz(const std::wstring& loginKey, const std::wstring& title, const std::wstring& tags,
                    const std::wstring& description, std::uint32_t resourceId, bool hasResourceId) override;
  void UploadPresentation(const std::wstring& location, const std::wstring& path) override;
  void UploadQuiz(const std::wstring& location, const std::wstring& path) override;
  void GetUpdateAccountSubscriptionUrl(const std::wstring& email, const std::wstring& password,
                                       const std::wstring& accountUrl) override;

  // The transport's reports, on its worker thread.
  void OnRequestFailed(std::int32_t stage, const std::wstring& text) override;
  void OnResponse(std::uint32_t status, const std::vector<char>& body) override;
  void OnReceiveProgress(float fraction) override;
  void OnSendProgress(float fraction) override;

private:
  void PostForm(const libpxonline::CPostData& form);
  void Upload(const std::wstring& location, const std::wstring& path);
  void Send(const libpxonline::CHttpRequestInfo& request);

  // Declared first and so destroyed last, which is why the destructor resets it explicitly before
  // the other fields go.
  std::shared_ptr<libpxonline::IHttp> transport_;
  // Not owned; it has to stay valid until the destructor has stopped the transport.
  IHttpServiceProgress* listener_;
  std::wstring serviceUrl_;
  std::wstring productId_;
};

}  // namespace libtvonline
