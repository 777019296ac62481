#pragma once
// What the online login dialogs read and change: the online settings and the client factory.

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "libtvonline/http_service.h"

namespace libtvonline {

class IOnlineLoginDlgController {
public:
  virtual ~IOnlineLoginDlgController() = default;
  virtual std::wstring GetLogin() = 0;
  virtual void SetLogin(const std::wstring& email) = 0;
  virtual std::wstring GetPassword() = 0;
  virtual void SetPassword(const std::wstring& password) = 0;
  virtual bool GetSavePassword() = 0;
  virtual void SetSavePassword(bool save) = 0;
  virtual std::wstring GetHost() = 0;
  virtual std::wstring GetAccountUrl() = 0;
  virtual void SetAccountUrl(const std::wstring& url) = 0;
  // The name of the request stage that failed.
  virtual std::wstring GetStageText(std::int32_t stage) = 0;
  virtual boost::shared_ptr<IHttpService> CreateHttpService(IHttpServiceProgress* listener,
                                                            const std::wstring& serviceUrl,
                                                            const std::wstring& productId) = 0;
};

}  // namespace libtvonline
