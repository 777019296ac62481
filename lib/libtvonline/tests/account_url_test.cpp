#include <gtest/gtest.h>

#include <libtvonline/account_url.h>

namespace {

using namespace libtvonline;

// Every case runs against the domain "example.com" and puts the shipped settings back.
class AccountUrl : public testing::Test {
protected:
  void SetUp() override { SetOnlineServiceSettings({L"example.com", L"https://info.example.com/"}); }
  void TearDown() override { ResetOnlineServiceSettings(); }
};

struct UrlCase {
  const wchar_t* typed;
  const wchar_t* normalised;
  const wchar_t* host;
  bool valid;
};

const UrlCase kUrlCases[] = {
    {L"  ACME  ", L"https://acme", L"acme", true},
    {L"http://Team.Example.COM/", L"https://team.example.com/", L"team.example.com", true},
    {L"\t team-1.example.com\n", L"https://team-1.example.com", L"team-1.example.com", true},
    {L"HTTPS://Team.example.com", L"https://team.example.com", L"team.example.com", true},
    // A hosted account is one label below the domain, without a path.
    {L"https://a.b.example.com", L"https://a.b.example.com", L"a.b.example.com", false},
    {L"https://team.example.com/x", L"https://team.example.com/x", L"team.example.com", false},
    {L"team_1.example.com", L"https://team_1.example.com", L"team_1.example.com", false},
    // An own server may have any host, but no path either.
    {L"quiz.school.org", L"https://quiz.school.org", L"quiz.school.org", true},
    {L"quiz.school.org/login", L"https://quiz.school.org/login", L"quiz.school.org", false},
    // The domain's dot is a dot, not any character.
    {L"team.exampleXcom", L"https://team.examplexcom", L"team.examplexcom", true},
    // Nothing typed names no host.
    {L"   ", L"https://", L"https:", false},
    // "http://" inside the text is not a scheme; a second one ends up in the path.
    {L"x/http://y", L"https://x/http://y", L"x", false},
};

TEST_F(AccountUrl, NormalisesExtractsTheHostAndChecksTypedAddresses)
{
  for (const UrlCase& c : kUrlCases) {
    const std::wstring normalised = NormalizeAccountUrl(c.typed);
    EXPECT_EQ(normalised, c.normalised) << c.typed;
    EXPECT_EQ(ExtractUrlHost(normalised), c.host) << c.typed;
    EXPECT_EQ(IsValidAccountUrl(normalised), c.valid) << c.typed;
  }
}

TEST_F(AccountUrl, PlainHttpIsNeverAValidAccount)
{
  for (const wchar_t* url : {L"http://team.example.com", L"http://acme", L"ftp://acme", L"team.example.com"})
    EXPECT_FALSE(IsValidAccountUrl(url)) << url;
}

TEST_F(AccountUrl, TheHostedFormFollowsTheDomainSetting)
{
  EXPECT_FALSE(IsValidAccountUrl(L"https://a.b.example.com"));
  SetOnlineServiceSettings({L"b.example.com", L""});
  EXPECT_TRUE(IsValidAccountUrl(L"https://a.b.example.com"));
  EXPECT_FALSE(IsValidAccountUrl(L"https://x.a.b.example.com"));
  // Regex characters in the domain are taken literally.
  SetOnlineServiceSettings({L"ex+ample.com", L""});
  EXPECT_TRUE(IsValidAccountUrl(L"https://team.ex+ample.com/"));
  EXPECT_FALSE(IsValidAccountUrl(L"https://a.b.ex+ample.com"));
}

TEST_F(AccountUrl, ExtractUrlHostOfUnusualText)
{
  EXPECT_EQ(ExtractUrlHost(L""), L"");
  EXPECT_EQ(ExtractUrlHost(L"/path"), L"");
  EXPECT_EQ(ExtractUrlHost(L"http://host:8080/a/b"), L"host:8080");
  EXPECT_EQ(ExtractUrlHost(L"HTTPS://Host"), L"HTTPS:");
}

TEST_F(AccountUrl, ServiceUrlAndProductId)
{
  EXPECT_EQ(MakeOnlineServiceUrl(L"https://team.example.com/"), L"https://team.example.com/restapi.php");
  EXPECT_EQ(MakeOnlineServiceUrl(L"http://team.example.com"), L"https://team.example.com/restapi.php");
  // The test binary carries file version 3.1.4.15.
  EXPECT_EQ(MakeOnlineProductId(), L"examorafree;3.1.4.15");
}

TEST_F(AccountUrl, SettingsCanBeReplacedAndReset)
{
  EXPECT_EQ(GetOnlineServiceSettings().domain, L"example.com");
  EXPECT_EQ(GetOnlineServiceSettings().info_page, L"https://info.example.com/");
  ResetOnlineServiceSettings();
  const OnlineServiceSettings shipped = GetOnlineServiceSettings();
  EXPECT_NE(shipped.domain, L"example.com");
  EXPECT_TRUE(shipped.info_page.starts_with(L"https://")) << shipped.info_page;
}

}  // namespace
