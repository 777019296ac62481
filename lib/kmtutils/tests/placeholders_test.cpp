/*
 * Checks substitution in wide strings in two forms: one pattern replaced in a returned copy, and a
 * map of keys replaced inside the caller's own string. Each test is a table driven by one loop, so
 * a new rule is covered by adding a row. In both forms inserted text is never searched again, and
 * an empty pattern or key changes nothing.
 */
#include "kmtutils/placeholders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kmtutils::PlaceholderMap;
using kmtutils::ReplaceAllOccurrences;
using kmtutils::ReplacePlaceholders;

TEST(Placeholders, ReplaceAllOccurrencesScansOnceWithoutOverlaps)
{
  struct Case {
    std::wstring text, pattern, replacement, result;
  };
  // A match uses up its characters: in "aaa" the first two become "b" and the single "a" left over
  // cannot match "aa", giving "ba". Replacing "b" by "bb" ends after one step because the scan
  // goes on behind the inserted text.
  const Case cases[] = {
      {L"aaa", L"aa", L"b", L"ba"},
      {L"{X}{X} {X}", L"{X}", L"1", L"11 1"},
      {L"abc", L"", L"x", L"abc"},
      {L"", L"a", L"x", L""},
      {L"ab", L"b", L"bb", L"abb"},
      {L"{x}", L"{X}", L"1", L"{x}"},
  };
  for (const auto& c : cases) {
    // The const copy and the comparison after the call pin down that the input string stays as it
    // was.
    const std::wstring text = c.text;
    EXPECT_EQ(ReplaceAllOccurrences(text, c.pattern, c.replacement), c.result) << testing::PrintToString(c.text);
    EXPECT_EQ(text, c.text);
  }
}

TEST(Placeholders, ReplacePlaceholdersFillsEveryFieldInOnePass)
{
  struct Case {
    // Printed when a row fails, since the loop gives no other hint of which row it was.
    const char* what;
    PlaceholderMap map;
    std::wstring text, result;
  };
  // Keys claim their places in sort order, not by position in the text. In "abbb" the key "ab"
  // takes the first two characters, "bb" cannot start at the second one any more and takes the
  // last two, giving "12".
  const Case cases[] = {
      {"every occurrence", {{L"{VERSION}", L"6.2"}}, L"{VERSION}.{VERSION}", L"6.2.6.2"},
      {"case-sensitive", {{L"{VERSION}", L"6.2"}}, L"{version}", L"{version}"},
      {"unknown field stays", {{L"{A}", L"1"}}, L"{A}{B}", L"1{B}"},
      {"braces mean nothing", {{L"x", L"y"}}, L"{x}", L"{y}"},
      {"several keys", {{L"{A}", L"1"}, {L"{B}", L"2"}}, L"{B}-{A}-{B}", L"2-1-2"},
      // Inserted values are never searched again, for a later key or for an earlier one.
      {"value holds a later key", {{L"{A}", L"x{B}"}, {L"{B}", L"y"}}, L"{A}", L"x{B}"},
      {"value holds an earlier key", {{L"{A}", L"1"}, {L"{B}", L"{A}"}}, L"{B}", L"{A}"},
      {"value holds its own key", {{L"{A}", L"{A}{A}"}}, L"{A}", L"{A}{A}"},
      {"value completes a key", {{L"{A}", L"{"}, {L"{B}", L"x"}}, L"{A}B}", L"{B}"},
      {"empty value joins no key", {{L"{A}", L""}, {L"{B}", L"x"}}, L"{{A}B}", L"{B}"},
      // Overlapping occurrences in the original text: the key that sorts first wins.
      {"earlier key wins", {{L"ab", L"1"}, {L"bc", L"2"}}, L"abc", L"1c"},
      {"earlier key wins further right", {{L"bc", L"2"}, {L"cd", L"3"}}, L"abcd", L"a2d"},
      {"longer key sorts first", {{L"abc", L"Z"}, {L"b", L"B"}}, L"abc b", L"Z B"},
      {"prefix key sorts first", {{L"{A", L"1"}, {L"{AB}", L"2"}}, L"{AB}", L"1B}"},
      {"skipped occurrence, next one taken", {{L"ab", L"1"}, {L"bb", L"2"}}, L"abbb", L"12"},
      {"same key does not overlap itself", {{L"aa", L"X"}}, L"aaa", L"Xa"},
      // Keys order by UTF-16 code units: U+1F600 (D83D DE00) comes before U+FFFD.
      {"UTF-16 key order", {{L"\uFFFD!", L"2"}, {L"\U0001F600\uFFFD", L"1"}}, L"\U0001F600\uFFFD!", L"1!"},
      {"empty key", {{L"", L"z"}}, L"abc", L"abc"},
      {"empty key among others", {{L"", L"z"}, {L"b", L"B"}}, L"abc", L"aBc"},
      {"empty map", {}, L"{A} text", L"{A} text"},
      {"empty text", {{L"{A}", L"1"}}, L"", L""},
      {"empty value", {{L"\n", L""}, {L"\r", L""}}, L"a\r\nb\n", L"ab"},
  };
  for (const auto& c : cases) {
    // The table is const and the call edits its argument, so each row works on a copy.
    std::wstring text = c.text;
    std::wstring& returned = ReplacePlaceholders(text, c.map);
    // Comparing addresses proves that the result is the caller's string itself and not another
    // one.
    EXPECT_EQ(&returned, &text) << c.what;
    EXPECT_EQ(text, c.result) << c.what;
  }
}

}  // namespace
