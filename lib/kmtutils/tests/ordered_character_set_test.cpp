#include "kmtutils/ordered_character_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kmtutils::COrderedCharacterSet;

// Texts added one after the other to one set, and the characters it then holds.
TEST(OrderedCharacterSet, KeepsEachCharacterOnceInTheOrderFirstAdded)
{
  struct Case {
    const char* name;
    std::vector<std::wstring> texts;
    char32_t lowest;
    std::wstring expected;
  };
  // Built from units, as text that came in as UTF-16 holds a pair in two wide characters.
  const std::wstring pairAsUnits{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
  const std::wstring loneHigh{L'a', static_cast<wchar_t>(0xD83D), L'b'};
  const std::wstring loneLow{static_cast<wchar_t>(0xDE01), L'c'};
  const std::wstring reversedPair{static_cast<wchar_t>(0xDE00), static_cast<wchar_t>(0xD83D)};
  const std::wstring beyondUnicode{static_cast<wchar_t>(0x110000), L'x'};
  const Case cases[] = {
      {"repeats", {L"ba", L"abc"}, 0, L"bac"},
      {"within one text", {L"abcabc"}, 0, L"abc"},
      {"empty", {L"", L""}, 0, L""},
      {"controls below the floor", {L"a\tb\nc\x1F d"}, 0x20, L"abc d"},
      {"controls without a floor", {L"a\tb"}, 0, L"a\tb"},
      {"only controls", {L"\r\n\t"}, 0x20, L""},
      {"two emoji sharing a high surrogate", {L"\U0001F600", L"\U0001F601"}, 0, L"\U0001F600\U0001F601"},
      {"emoji repeated", {L"\U0001F600x\U0001F600"}, 0x20, L"\U0001F600x"},
      {"pair held as two units", {pairAsUnits, L"\U0001F600"}, 0, L"\U0001F600"},
      {"lone high surrogate", {loneHigh}, 0, L"ab"},
      {"lone low surrogate", {loneLow}, 0, L"c"},
      {"low before high is no pair", {reversedPair}, 0, L""},
      {"beyond Unicode", {beyondUnicode}, 0, L"x"},
      {"edges of the planes", {L"\uFFFF\U00010000\U0010FFFF\uE000"}, 0, L"\uFFFF\U00010000\U0010FFFF\uE000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COrderedCharacterSet set;
    for (const auto& text : c.texts) set.Add(text, c.lowest);
    EXPECT_EQ(set.GetCharacters(), c.expected);
    EXPECT_EQ(set.IsEmpty(), c.expected.empty());
  }
}

// The unit map marks exactly the UTF-16 units of the collected characters, so a BMP test and
// the string never disagree, and an emoji marks both its halves.
TEST(OrderedCharacterSet, UnitMapMatchesTheUtf16FormOfTheCharacters)
{
  COrderedCharacterSet set;
  set.Add(std::wstring(L"\x01" L"A\U0001F600\u00E9") + static_cast<wchar_t>(0xD83D), 0x20);
  EXPECT_EQ(set.GetCharacters(), L"A\U0001F600\u00E9");
  std::u16string expectedUnits = u"A\xD83D\xDE00\u00E9";
  for (char32_t unit = 0; unit < 0x10000; ++unit) {
    const bool expected = expectedUnits.find(static_cast<char16_t>(unit)) != std::u16string::npos;
    ASSERT_EQ(set.ContainsUnit(static_cast<char16_t>(unit)), expected) << static_cast<unsigned>(unit);
  }
  EXPECT_TRUE(set.Contains(U'A'));
  EXPECT_TRUE(set.Contains(U'\U0001F600'));
  EXPECT_FALSE(set.Contains(U'\U0001F601'));  // shares the marked high surrogate
  EXPECT_FALSE(set.Contains(0x01));
  EXPECT_FALSE(set.Contains(0xD83D));  // a half is never a member
}

}  // namespace
