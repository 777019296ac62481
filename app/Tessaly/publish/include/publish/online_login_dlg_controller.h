#pragma once
// What the online login dialog reads and writes, over the online settings. It saves nothing:
// the caller saves the online settings once the dialog ends with OK.

#include <libtvonline/online_login_dlg_controller.h>
#include <ui/owner_window.h>

#include "publish/online_settings.h"

namespace publish {

class COnlineLoginDlgController : public libtvonline::IOnlineLoginDlgController {
public:
  // The settings are borrowed for the controller's lifetime.
  explicit COnlineLoginDlgController(IOnlineSettings& settings) : settings_(settings) {}

  std::wstring GetLogin() override { return settings_.GetLogin(); }
  void SetLogin(const std::wstring& email) override { settings_.SetLogin(email); }
  std::wstring GetPassword() override { return settings_.GetPassword(); }
  void SetPassword(const std::wstring& password) override { settings_.SetPassword(password); }
  bool GetSavePassword() override { return settings_.GetSavePassword(); }
  void SetSavePassword(bool save) override { settings_.SetSavePassword(save); }
  std::wstring GetHost() override { return settings_.GetHost(); }
  std::wstring GetAccountUrl() override { return settings_.GetAccountUrl(); }
  void SetAccountUrl(const std::wstring& url) override { settings_.SetAccountUrl(url); }
  std::wstring GetStageText(std::int32_t stage) override;
  boost::shared_ptr<libtvonline::IHttpService> CreateHttpService(libtvonline::IHttpServiceProgress* listener,
                                                                 const std::wstring& serviceUrl,
                                                                 const std::wstring& productId) override;

private:
  IOnlineSettings& settings_;
};

// Runs the login dialog over the controller through the installed dialog views: IDOK after
// a successful login, IDCANCEL otherwise (also when no views are installed).
int RunOnlineLoginDialog(ui::HWND parent, libtvonline::IOnlineLoginDlgController& controller);

}  // namespace publish
