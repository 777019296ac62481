#include "kmtutils/ftp_url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kmtutils::CFtpUrl;

enum class Via { Parse, HostText, FolderText };

// Flags as letters: h(ost) f(older) u(ser) p(assword) o (port).
std::string Flags(const CFtpUrl& url)
{
  std::string flags;
  if (url.HasHost()) flags += 'h';
  if (url.HasFolder()) flags += 'f';
  if (url.HasUser()) flags += 'u';
  if (url.HasPassword()) flags += 'p';
  if (url.HasPort()) flags += 'o';
  return flags;
}

TEST(FtpUrl, SplitsLocations)
{
  struct Case {
    Via via;
    std::wstring text;
    std::string flags;
    std::wstring host, folder, user, password;
    unsigned port;
  };
  const Case cases[] = {
      {Via::Parse, L"ftp://anna:s3cret@ftp.example.org:2121/pub/quizzes/", "hfupo", L"ftp.example.org", L"pub/quizzes", L"anna", L"s3cret", 2121},
      {Via::Parse, L"FTP://host", "h", L"host", L"", L"", L"", 21},
      {Via::Parse, L"ftp://host:", "h", L"host", L"", L"", L"", 21},
      {Via::Parse, L"ftp://host:21x", "h", L"host", L"", L"", L"", 21},
      {Via::Parse, L"ftp://host:0x15", "ho", L"host", L"", L"", L"", 21},
      {Via::Parse, L"ftp://host:#50", "ho", L"host", L"", L"", L"", 80},
      {Via::Parse, L"ftp://host:65535", "ho", L"host", L"", L"", L"", 65535},
      // Ports outside 1..65535 are no ports: the default stays and the flag stays clear.
      {Via::Parse, L"ftp://host:0", "h", L"host", L"", L"", L"", 21},
      {Via::Parse, L"ftp://host:65536", "h", L"host", L"", L"", L"", 21},
      {Via::Parse, L"ftp://host:65557", "h", L"host", L"", L"", L"", 21},
      {Via::Parse, L"ftp://host:-1", "h", L"host", L"", L"", L"", 21},
      {Via::Parse, L"ftp://host:99999999999", "h", L"host", L"", L"", L"", 21},
      {Via::Parse, L"ftp://:secret@host", "h", L"host", L"", L"", L"", 21},
      {Via::Parse, L"ftp://anna:@host", "hup", L"host", L"", L"anna", L"", 21},
      {Via::Parse, L"ftp://anna@host", "hu", L"host", L"", L"anna", L"", 21},
      {Via::Parse, L"ftp://@host", "h", L"host", L"", L"", L"", 21},
      {Via::Parse, L"ftp://a:b:c@host", "hup", L"host", L"", L"a", L"b:c", 21},
      {Via::Parse, L"ftp://a%40b@host", "hu", L"host", L"", L"a%40b", L"", 21},
      {Via::Parse, L"ftp://host/", "h", L"host", L"", L"", L"", 21},
      {Via::Parse, L"ftp:\\\\host\\a\\\\b\\", "hf", L"host", L"a/b", L"", L"", 21},
      {Via::Parse, L"ftp://host//a///b//", "hf", L"host", L"a/b", L"", L"", 21},
      {Via::Parse, L"ftp://", "", L"", L"", L"", L"", 21},
      {Via::HostText, L"host/pub", "hf", L"host", L"pub", L"", L"", 21},
      {Via::HostText, L"anna@host:990", "huo", L"host", L"", L"anna", L"", 990},
      {Via::HostText, L"", "", L"", L"", L"", L"", 21},
      {Via::FolderText, L"\\pub\\quizzes", "f", L"", L"pub/quizzes", L"", L"", 21},
      {Via::FolderText, L"/", "f", L"", L"", L"", L"", 21},
      {Via::FolderText, L"ftp://host", "hf", L"host", L"", L"", L"", 21},
      {Via::FolderText, L"ftp://host/a/b", "hf", L"host", L"a/b", L"", L"", 21},
      {Via::FolderText, L"ftp://anna@", "u", L"", L"", L"anna", L"", 21},
      {Via::FolderText, L"", "", L"", L"", L"", L"", 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    CFtpUrl url;
    switch (c.via) {
      case Via::Parse: EXPECT_TRUE(url.Parse(c.text)); break;
      case Via::HostText: url.ParseHostText(c.text); break;
      case Via::FolderText: url.ParseFolderText(c.text); break;
    }
    EXPECT_EQ(Flags(url), c.flags);
    EXPECT_EQ(url.GetHost(), c.host);
    EXPECT_EQ(url.GetFolder(), c.folder);
    EXPECT_EQ(url.GetUser(), c.user);
    EXPECT_EQ(url.GetPassword(), c.password);
    EXPECT_EQ(url.GetPort(), c.port);
  }
}

TEST(FtpUrl, OtherTextLeavesThePartsAlone)
{
  CFtpUrl url;
  ASSERT_TRUE(url.Parse(L"ftp://anna:pw@host:2121/pub"));
  for (const std::wstring text : {L"http://other/", L"ftp:/x", L"host", L"", L"ftp:"}) {
    EXPECT_FALSE(url.Parse(text)) << testing::PrintToString(text);
    EXPECT_EQ(Flags(url), "hfupo");
    EXPECT_EQ(url.GetHost(), L"host");
    EXPECT_EQ(url.GetPort(), 2121);
  }
  // Parse adds to what is there; the text forms start afresh.
  ASSERT_TRUE(url.Parse(L"ftp://other"));
  EXPECT_EQ(Flags(url), "hfupo");
  EXPECT_EQ(url.GetFolder(), L"pub");
  url.ParseHostText(L"other");
  EXPECT_EQ(Flags(url), "h");
  EXPECT_EQ(url.GetPort(), 21);
  EXPECT_EQ(url.GetUser(), L"");
}

TEST(FtpUrl, NormalizesFolders)
{
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"\\a\\\\b\\", L"a/b"}, {L"/a/b/", L"a/b"}, {L"/", L""}, {L"", L""},
      {L"////", L""},          {L"a", L"a"},       {L"\\/\\a", L"a"}, {L"a b/c", L"a b/c"},
  };
  for (const auto& [text, folder] : cases)
    EXPECT_EQ(CFtpUrl::NormalizeFolder(text), folder) << testing::PrintToString(text);
}

}  // namespace
