/*
 * Checks the conversions between wide text, UTF-8 and UTF-16, and the helpers that work on single
 * UTF-16 units. Well-formed text must come back unchanged. The ordinary conversions turn broken
 * input into U+FFFD, whereas the unit encoder and the pair joiner keep lone halves.
 */
#include "kmtutils/unicode.h"
#include "kmtutils/utf16_units.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using kmtutils::DecodeUtf8;
using kmtutils::EncodeUtf8;
using kmtutils::FromUtf16;
using kmtutils::ToUtf16;

TEST(Unicode, NonBmpCharacterSurvivesEveryConversion)
{
  const std::wstring text = L"a\U0001F600\u00E9";
  EXPECT_EQ(EncodeUtf8(text), "a\xF0\x9F\x98\x80\xC3\xA9");
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
  EXPECT_EQ(ToUtf16(text), (std::u16string{u'a', 0xD83D, 0xDE00, 0x00E9}));
  EXPECT_EQ(FromUtf16(ToUtf16(text)), text);
}

TEST(Unicode, IllFormedUtf8BecomesReplacementCharacters)
{
  struct Case {
    std::string bytes;
    std::wstring text;
  };
  // A cut-off but valid start gives one mark: E2 82 becomes a single U+FFFD. A byte that cannot go
  // on from the one before is counted by itself, so ED A0 80 gives three.
  const Case cases[] = {
      {"\xC0\xAF", L"\uFFFD\uFFFD"},                 // overlong slash
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},       // encoded surrogate
      {"\xE2\x82", L"\uFFFD"},                       // truncated at the end
      {"\xE2\x82" "a", L"\uFFFD" "a"},               // truncated before ASCII
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xFF", L"\uFFFD"},
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

TEST(Unicode, LoneSurrogatesAreReplaced)
{
  // The letter after the lone half must not be swallowed with it.
  EXPECT_EQ(FromUtf16(std::u16string{0xD83D, u'a'}), L"\uFFFDa");
  EXPECT_EQ(FromUtf16(std::u16string{0xDE00}), L"\uFFFD");
  EXPECT_EQ(EncodeUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(Unicode, UnitsKeepLoneHalvesAsTheirOwnSequences)
{
  // A lone half is written as three bytes, D83D as ED A0 BD, which DecodeUtf8 does not accept as a
  // character.
  const struct {
    std::u16string units;
    std::string utf8;
  } cases[] = {
      {u"a\u00E9\u4E00", "a\xC3\xA9\xE4\xB8\x80"},
      {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {{u'x', 0xD83D}, "x\xED\xA0\xBD"},
      {{0xDE00, u'y'}, "\xED\xB8\x80y"},
      {{0xDE00, 0xD83D}, "\xED\xB8\x80\xED\xA0\xBD"},  // the wrong order is no pair
  };
  for (const auto& c : cases) EXPECT_EQ(kmtutils::EncodeUtf8Units(c.units), c.utf8);
}

TEST(Unicode, JoinsSurrogatePairsHeldAsTwoUnits)
{
  // Builds text from raw values, since a literal cannot name a surrogate.
  const auto units = [](std::initializer_list<unsigned> values) {
    std::wstring text;
    for (unsigned v : values) text += static_cast<wchar_t>(v);
    return text;
  };
  EXPECT_EQ(kmtutils::JoinSurrogatePairs(units({'a', 0xD83D, 0xDE00, 'b'})), L"a\U0001F600b");
  // Lone or reversed halves stay as they are; whole characters are untouched.
  EXPECT_EQ(kmtutils::JoinSurrogatePairs(units({0xDE00, 0xD83D})), units({0xDE00, 0xD83D}));
  EXPECT_EQ(kmtutils::JoinSurrogatePairs(units({0xD83D, 'x', 0xD800})), units({0xD83D, 'x', 0xD800}));
  EXPECT_EQ(kmtutils::JoinSurrogatePairs(L"\U0001F600\u00E9"), L"\U0001F600\u00E9");
}

TEST(Unicode, OrdersByUtf16CodeUnits)
{
  // U+1F600 is D83D DE00 in UTF-16 and so sorts before U+FFFD, unlike by code point.
  EXPECT_LT(kmtutils::CompareUtf16(L"\U0001F600", L"\uFFFD"), 0);
  // U+10000 begins with the unit D800, which is below E000.
  EXPECT_GT(kmtutils::CompareUtf16(L"\uE000", L"\U00010000"), 0);
  // Both begin with D83D, so the second units DE00 and DE01 decide.
  EXPECT_LT(kmtutils::CompareUtf16(L"\U0001F600", L"\U0001F601"), 0);
  EXPECT_LT(kmtutils::CompareUtf16(L"{A}", L"{A}x"), 0);
  EXPECT_EQ(kmtutils::CompareUtf16(L"abc", L"abc"), 0);
  std::map<std::wstring, int, kmtutils::Utf16Less> ordered{{L"\uFFFD", 1}, {L"\U0001F600", 2}};
  // The emoji is the first key although it was inserted last.
  EXPECT_EQ(ordered.begin()->second, 2);
}

}  // namespace
