#pragma once
// Shared by the tests of the login dialog: the settings and texts its boxes need, and the
// controller's fields.

#include <gtest/gtest.h>

#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libtvonline/account_url.h>
#include <libtvonline/online_login_dlg_controller.h>
#include <pyxtal_commons/message_catalogues.h>
#include <pyxtal_commons/translated_catalogues.h>

namespace onlinetest {

// The service's domain "example.com" with an information page, the test language file as the
// process translator and the message catalogues, installed for the object's lifetime.
class ScopedOnlineMessages {
public:
  ScopedOnlineMessages()
  {
    libtvonline::SetOnlineServiceSettings({L"example.com", L"https://info.example.com/"});
    const auto translator = libi18n::CreateMessageTranslator(L"" PYXTAL_TEST_MESSAGES);
    EXPECT_TRUE(translator) << PYXTAL_TEST_MESSAGES;
    libi18n::SetGlobalTranslator(translator);
    pyxtal_commons::SetMessagesCommon(&common_);
    pyxtal_commons::SetMessagesOnline(&online_);
  }
  ~ScopedOnlineMessages()
  {
    pyxtal_commons::SetMessagesCommon(nullptr);
    pyxtal_commons::SetMessagesOnline(nullptr);
    libi18n::SetGlobalTranslator(nullptr);
    libtvonline::ResetOnlineServiceSettings();
  }
  ScopedOnlineMessages(const ScopedOnlineMessages&) = delete;
  ScopedOnlineMessages& operator=(const ScopedOnlineMessages&) = delete;

private:
  pyxtal_commons::CMessagesCommon common_;
  pyxtal_commons::CMessagesOnline online_;
};

// The online settings the controller stands for, as plain fields; tests make the clients.
class FieldsController : public libtvonline::IOnlineLoginDlgController {
public:
  std::wstring login, password, host, account_url;
  bool save_password = false;

  std::wstring GetLogin() override { return login; }
  void SetLogin(const std::wstring& v) override { login = v; }
  std::wstring GetPassword() override { return password; }
  void SetPassword(const std::wstring& v) override { password = v; }
  bool GetSavePassword() override { return save_password; }
  void SetSavePassword(bool v) override { save_password = v; }
  std::wstring GetHost() override { return host; }
  std::wstring GetAccountUrl() override { return account_url; }
  void SetAccountUrl(const std::wstring& v) override { account_url = v; }
};

}  // namespace onlinetest
