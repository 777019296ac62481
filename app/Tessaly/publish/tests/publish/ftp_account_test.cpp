/*
 * Checks how an FTP account turns its fields into a URL, with and without the password, and that
 * its factory puts each argument into the right field. Accounts are built through Create and read
 * back through GetUrl or the fields, with no connection made.
 */
#include <gtest/gtest.h>

#include <publish/ftp_account_settings.h>

namespace {

using publish::CFtpAccountSettings;

TEST(FtpAccountUrl, PartsAppearAsTheAccountHasThem)
{
  struct Case {
    const char* name;
    std::wstring host, path, user, password;
    std::int32_t port;
    std::wstring withPassword, withoutPassword;
  };
  // Port 21 is left out of the URL, while 2121 is written after the host. A password without a
  // user is dropped in both forms. One slash separates host and path, whether or not the path
  // brings its own, and remains when the path is empty.
  const Case cases[] = {
      {"user and password", L"h.example", L"pub", L"u", L"p", 21, L"ftp://u:p@h.example/pub", L"ftp://u@h.example/pub"},
      {"user only", L"h.example", L"pub", L"u", L"", 21, L"ftp://u@h.example/pub", L"ftp://u@h.example/pub"},
      {"password without a user", L"h.example", L"pub", L"", L"p", 21, L"ftp://h.example/pub", L"ftp://h.example/pub"},
      {"neither", L"h.example", L"pub", L"", L"", 21, L"ftp://h.example/pub", L"ftp://h.example/pub"},
      {"port 2121", L"h.example", L"pub", L"u", L"p", 2121, L"ftp://u:p@h.example:2121/pub",
       L"ftp://u@h.example:2121/pub"},
      {"path with a leading slash", L"h.example", L"/pub/www", L"", L"", 21, L"ftp://h.example/pub/www",
       L"ftp://h.example/pub/www"},
      {"no path", L"h.example", L"", L"", L"", 21, L"ftp://h.example/", L"ftp://h.example/"},
      {"nothing escaped", L"h.example", L"my files", L"a b", L"p@ss:w", 21, L"ftp://a b:p@ss:w@h.example/my files",
       L"ftp://a b@h.example/my files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto account = CFtpAccountSettings::Create(c.host, c.path, c.user, c.password, c.port);
    EXPECT_EQ(account->GetUrl(true), c.withPassword);
    EXPECT_EQ(account->GetUrl(false), c.withoutPassword);
  }
}

TEST(FtpAccount, CreateTakesHostPathUserPasswordPortInThatOrder)
{
  // Four of the arguments are strings, so swapping two would still compile; distinct values make a
  // swap show.
  const auto account = CFtpAccountSettings::Create(L"host", L"path", L"user", L"password", 990);
  EXPECT_EQ(account->host, L"host");
  EXPECT_EQ(account->path, L"path");
  EXPECT_EQ(account->user, L"user");
  EXPECT_EQ(account->password, L"password");
  EXPECT_EQ(account->port, 990);
}

}  // namespace
