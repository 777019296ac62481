/*
 * Checks the lookup of numbered texts by language, the web settings that replace some of them, and
 * the parser for the table files. A lookup tries the table of the given language, then US English,
 * and ends with an empty string. Ids 375 to 377 are answered from the current web settings
 * instead. Those settings are shared by the whole process, so the tests that use the fixture put
 * the shipped values back when they end.
 */
#include "kmtutils/string_resources.h"

#include <gtest/gtest.h>

#include <string>

#include "kmtutils/error.h"
#include "kmtutils/product_web_settings.h"

namespace {

using kmtutils::LoadStringResource;
using kmtutils::ParseStringTable;

// The test binary embeds the tables tests/data/strings/english.txt (1033) and german.txt
// (1031, with CR LF line ends); no other language has one.
class StringResources : public ::testing::Test {
protected:
  // Runs after a failed assertion too, so changed settings do not reach the next test.
  void TearDown() override { kmtutils::ResetProductWebSettings(); }
};

TEST_F(StringResources, LooksUpTheLanguageThenUsEnglish)
{
  struct Case {
    unsigned id;
    kmtutils::LANGID language;
    std::wstring expected;
  };
  // The fallback goes one way: id 200 asked for in German yields the English text, but id 500
  // asked for in English stays empty although German has one.
  const Case cases[] = {
      {1, kmtutils::kLangEnglishUs, L"one"},
      {1, 1031, L"eins"},
      {1, kmtutils::kLangNeutral, L"one"},  // no neutral table
      {1, 1036, L"one"},                    // no French table
      {200, 1031, L"Größe"},                // only in English
      {500, kmtutils::kLangEnglishUs, L""},
      {500, 1031, L"leer?"},
      {7, kmtutils::kLangEnglishUs, L"indented, with \"quotes\", a back\\slash,\ttab and\r\nline break"},
      {600, kmtutils::kLangEnglishUs, L""},  // commented out
      {99999, kmtutils::kLangEnglishUs, L""},
      {99999, 1031, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadStringResource(c.id, c.language), c.expected) << c.id << "/" << c.language;
}

TEST_F(StringResources, FollowUsStringsAreTheSettingsPages)
{
  kmtutils::ProductWebSettings settings = kmtutils::GetProductWebSettings();
  // The id minus 375 is the index of the page, so 376 gives the second one, whatever the language.
  // The ids 374 and 378 check both ends of that range.
  settings.follow_us_pages = {L"https://a.example/1", L"https://b.example/2", L"https://c.example/3"};
  kmtutils::SetProductWebSettings(settings);
  EXPECT_EQ(LoadStringResource(375), L"https://a.example/1") << "the setting wins over the table";
  EXPECT_EQ(LoadStringResource(376, 1031), L"https://b.example/2");
  EXPECT_EQ(LoadStringResource(377), L"https://c.example/3");
  EXPECT_EQ(LoadStringResource(374), L"");
  EXPECT_EQ(LoadStringResource(378), L"");

  kmtutils::ResetProductWebSettings();
  EXPECT_EQ(LoadStringResource(375), kmtutils::GetProductWebSettings().follow_us_pages[0]);
  // Shows that the shipped page differs from the test's, without which the line above would prove
  // little.
  EXPECT_NE(LoadStringResource(375), L"https://a.example/1");
}

TEST_F(StringResources, WebSettingsAreReplacedAndResetAsAWhole)
{
  // Held as a copy, so the settings set below do not change it and the reset can be compared with
  // it.
  const kmtutils::ProductWebSettings shipped = kmtutils::GetProductWebSettings();
  // What the program ships with: a bare host and https pages.
  EXPECT_EQ(shipped.web_host.find(L"://"), std::wstring::npos);
  // The scheme is put before the host, which is why the host itself must not contain one; a port
  // in the host is carried along.
  EXPECT_EQ(kmtutils::GetProductWebSiteUrl(), L"https://" + shipped.web_host);
  for (const auto& page : shipped.follow_us_pages) EXPECT_TRUE(page.starts_with(L"https://")) << page;
  EXPECT_TRUE(shipped.flash_download_page.starts_with(L"https://"));
  EXPECT_NE(shipped.support_email.find(L'@'), std::wstring::npos);

  kmtutils::SetProductWebSettings({L"web.example.test:8443", {L"p1", L"p2", L"p3"}, L"flash", L"help@example.test"});
  EXPECT_EQ(kmtutils::GetProductWebSiteUrl(), L"https://web.example.test:8443");
  EXPECT_EQ(kmtutils::GetProductWebSettings().support_email, L"help@example.test");
  kmtutils::ResetProductWebSettings();
  const auto back = kmtutils::GetProductWebSettings();
  EXPECT_EQ(back.web_host, shipped.web_host);
  EXPECT_EQ(back.follow_us_pages, shipped.follow_us_pages);
  EXPECT_EQ(back.flash_download_page, shipped.flash_download_page);
  EXPECT_EQ(back.support_email, shipped.support_email);
}

TEST(StringTableFile, MalformedEntriesNameTheirLine)
{
  struct Case {
    const char* text;
    const wchar_t* message;
  };
  const Case cases[] = {
      {"1 \"a\"\n2 b\n", L"Malformed string table entry at line 2"},
      {"1 \"a\n", L"Malformed string table entry at line 1"},             // unterminated
      {"\n\n3 \"a\" trailing\n", L"Malformed string table entry at line 3"},
      {"x \"a\"\n", L"Malformed string table entry at line 1"},
      {"-1 \"a\"\n", L"Malformed string table entry at line 1"},
      {"4\"a\"\n", L"Malformed string table entry at line 1"},            // no blank after the number
      {"5 \"\\q\"\n", L"Malformed string table entry at line 1"},         // unknown escape
      {"6 \"a\\\"\n", L"Malformed string table entry at line 1"},         // escaped closing quote
      {"99999999999 \"a\"\n", L"Malformed string table entry at line 1"}, // beyond 32 bits
      {"7 \"a\"\n// note\n7 \"b\"\n", L"Malformed string table entry at line 3"},
  };
  for (const auto& c : cases) {
    try {
      ParseStringTable(c.text);
      // Does not end the test, so the remaining cases still run.
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const kmtutils::error& e) {
      EXPECT_EQ(e.message(), c.message) << c.text;
    }
  }
}

TEST(StringTableFile, ReadsNumbersTextsAndSkipsCommentsAndEmptyLines)
{
  // Mixes what the parser must accept: a byte order mark, both kinds of line end, a tab as
  // separator, blanks behind the text and a last line without an end. Two slashes inside quotes
  // are text, not a comment.
  const auto table = ParseStringTable("\xEF\xBB\xBF// head\r\n\r\n  10\t\"ten\"  \r\n11 \"\"\n12 \"a // b\"");
  const std::map<unsigned, std::wstring> expected = {{10, L"ten"}, {11, L""}, {12, L"a // b"}};
  EXPECT_EQ(table, expected);
  // No input is an empty table, not an error.
  EXPECT_TRUE(ParseStringTable("").empty());
}

}  // namespace
