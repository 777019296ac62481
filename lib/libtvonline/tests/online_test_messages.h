#pragma once
// What the login dialog's boxes need in a test: the service's domain "example.com" with an
// information page, the test language file as the process translator and the message
// catalogues, installed for the object's lifetime.

#include <gtest/gtest.h>

#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libtvonline/account_url.h>
#include <pyxtal_commons/message_catalogues.h>
#include <pyxtal_commons/translated_catalogues.h>

namespace onlinetest {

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

}  // namespace onlinetest
