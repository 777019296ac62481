/*
 * Checks text conversion between wide strings and code-page bytes, along with the number, URL and
 * splitting helpers. Tables of inputs and expected results drive much of it, and valid text is
 * converted in both directions, for code page 437 also against the system's iconv. Bad input is
 * expected to yield replacement characters or an empty string, while an empty URL parameter name
 * throws. The split tests reuse their output vectors to show that old contents vanish.
 */
#include "kmtutils/encoding.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include <win32/constants.h>

namespace {

using namespace kmtutils;

// CP_ACP is expected to behave as UTF-8 and CP_OEMCP as code page 437: U+00E9 becomes C3 A9 under
// the first and the single byte 82 under the second.
TEST(Encoding, CodePagesConvertBothWays)
{
  struct Case {
    unsigned code_page;
    std::wstring text;
    std::string bytes;
  };
  const Case cases[] = {
      {win32::CP_ACP, L"a\u00E9", "a\xC3\xA9"},
      {win32::CP_UTF8, L"\u00E9", "\xC3\xA9"},
      {win32::CP_UTF8, L"\U0001F600", "\xF0\x9F\x98\x80"},
      {win32::CP_OEMCP, L"\u00C7\u00E9\u2591\u00A0", "\x80\x82\xB0\xFF"},
      {win32::CP_437, L"x\u03B1\u00DF", "x\xE0\xE1"},
      {1252, L"\u20AC\u00E9", "\x80\xE9"},
      {1251, L"\u0416", "\xC6"},
      {28591, L"\u00FF", "\xFF"},
      // Embedded zeros survive in every kind of code page.
      {win32::CP_UTF8, std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
      {win32::CP_437, std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
      {1252, std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WStringToMultiByte(c.text, c.code_page), c.bytes) << c.code_page;
    EXPECT_EQ(MultiByteToWString(c.bytes, c.code_page), c.text) << c.code_page;
  }
  for (unsigned code_page : {win32::CP_ACP, win32::CP_OEMCP, 1252u}) {
    EXPECT_EQ(MultiByteToWString("", code_page), L"");
    EXPECT_EQ(WStringToMultiByte(L"", code_page), "");
  }
}

TEST(Encoding, Cp437AgreesWithTheSystemConverterOnEveryByte)
{
  // iconv_open takes the target encoding first. WCHAR_T names the platform's own wchar_t form, so
  // the output can be compared directly.
  iconv_t cd = iconv_open("WCHAR_T", "IBM437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int byte = 0; byte < 256; ++byte) {
    // iconv moves the pointers and lowers the counts it is given, so they are set up anew for each
    // byte.
    char in = static_cast<char>(byte);
    wchar_t out = 0;
    char* in_ptr = &in;
    char* out_ptr = reinterpret_cast<char*>(&out);
    std::size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left), static_cast<std::size_t>(-1));
    const std::string bytes(1, in);
    EXPECT_EQ(MultiByteToWString(bytes, win32::CP_437), std::wstring(1, out)) << byte;
    // Decoding went through CP_437 and encoding goes through CP_OEMCP, which also shows that both
    // identifiers share one mapping.
    EXPECT_EQ(WStringToMultiByte(std::wstring(1, out), win32::CP_OEMCP), bytes) << byte;
  }
  iconv_close(cd);
}

TEST(Encoding, FailedConversionsAndUnmappableCharacters)
{
  struct Case {
    unsigned code_page;
    std::string bytes;
    std::wstring decoded;
  };
  // A cut-off sequence yields one U+FFFD in all, as E2 82 does, and text after a bad byte still
  // comes through. Some literals are split because a following b would be read as another hex
  // digit.
  const Case decoding[] = {
      {win32::CP_UTF8, "a\xFF" "b", L"a\uFFFD" "b"},
      {win32::CP_ACP, "\xE2\x82", L"\uFFFD"},
      {1252, "a\x81" "b", L"a\uFFFD" "b"},   // a byte the code page leaves undefined
      {932, "a\x82", L"a\uFFFD"},            // truncated double-byte character
      {12345, "abc", L""},                   // unknown code page
  };
  for (const auto& c : decoding) EXPECT_EQ(MultiByteToWString(c.bytes, c.code_page), c.decoded) << c.code_page;

  struct EncodeCase {
    unsigned code_page;
    std::wstring text;
    std::string bytes;
  };
  // One question mark stands for each character the code page lacks, also for U+1F600. The lone
  // surrogate D800 is not a character, so even UTF-8 replaces it, with the bytes of U+FFFD.
  const EncodeCase encoding[] = {
      {1252, L"a\u65E5b", "a?b"},
      {win32::CP_437, L"\u20AC\U0001F600", "??"},
      {1252, L"\U0001F600", "?"},
      {win32::CP_UTF8, std::wstring(1, static_cast<wchar_t>(0xD800)), "\xEF\xBF\xBD"},
      {12345, L"abc", ""},
  };
  for (const auto& c : encoding) EXPECT_EQ(WStringToMultiByte(c.text, c.code_page), c.bytes) << c.code_page;
}

// Texts longer than the converter's output buffer, with a bad unit past the first refill.
TEST(Encoding, LongTextsConvertAcrossBufferRefills)
{
  // Head and tail use different letters, so a block lost, repeated or swapped around the bad unit
  // would show in the result.
  const std::wstring wide_head(3000, L'\u00E9'), wide_tail(2000, L'\u00FC');
  const std::string head_1252(3000, '\xE9'), tail_1252(2000, '\xFC');
  EXPECT_EQ(MultiByteToWString(head_1252 + "\x81" + tail_1252, 1252), wide_head + L"\uFFFD" + wide_tail);
  EXPECT_EQ(WStringToMultiByte(wide_head + L"\u65E5" + wide_tail, 1252), head_1252 + "?" + tail_1252);

  // Double-byte: U+65E5 is 93 FA in code page 932.
  std::wstring japanese;
  std::string bytes_932;
  for (int i = 0; i < 3000; ++i) {
    japanese += L'\u65E5';
    bytes_932 += "\x93\xFA";
  }
  EXPECT_EQ(WStringToMultiByte(japanese + L"\u20AC" + japanese, 932), bytes_932 + "?" + bytes_932);
  // 6000 bytes come before FF, so the second half starts at an odd offset; skipping one byte too
  // many or too few would misread the pairs after it.
  EXPECT_EQ(MultiByteToWString(bytes_932 + "\xFF" + bytes_932, 932), japanese + L"\uFFFD" + japanese);
}

TEST(Encoding, Utf8ToWStringDropsOneLeadingByteOrderMark)
{
  EXPECT_EQ(Utf8ToWString("\xEF\xBB\xBF" "a"), L"a");
  EXPECT_EQ(Utf8ToWString("a"), L"a");
  // Only the first mark is a signature; the second is text and stays as U+FEFF.
  EXPECT_EQ(Utf8ToWString("\xEF\xBB\xBF\xEF\xBB\xBF" "a"), L"\uFEFF" "a");
  EXPECT_EQ(Utf8ToWString("a\xEF\xBB\xBF"), L"a\uFEFF");
  EXPECT_EQ(Utf8ToWString(""), L"");
  EXPECT_EQ(WStringToUtf8(L"\u00E9"), "\xC3\xA9");
  EXPECT_EQ(WStringToUtf8(L"\uFEFF"), "\xEF\xBB\xBF");  // only written when the text holds one
  EXPECT_EQ(AnsiToWString("\xC3\xA9"), L"\u00E9");
  EXPECT_EQ(WStringToAnsi(L"\u00E9"), "\xC3\xA9");
}

TEST(Encoding, NonBmpCharacterRoundTrips)
{
  const std::wstring text = L"x\U0001F600y\U00010400";
  EXPECT_EQ(Utf8ToWString(WStringToUtf8(text)), text);
  for (unsigned code_page : {win32::CP_ACP, win32::CP_UTF8, 54936u}) {
    EXPECT_EQ(MultiByteToWString(WStringToMultiByte(text, code_page), code_page), text) << code_page;
  }
}

TEST(Encoding, IntegersAsNarrowText)
{
  EXPECT_EQ(IntToStringA(-5), "-5");
  EXPECT_EQ(IntToStringA(1234567), "1234567");
  EXPECT_EQ(IntToStringA(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToUtf8(-17), "-17");
  EXPECT_EQ(IntToUtf8(0), "0");

  struct Case {
    std::string text;
    std::int32_t value;
  };
  // A leading byte order mark is skipped, # and 0x select base 16, text without a number gives 0,
  // and a value below the 32-bit range stops at its minimum.
  const Case cases[] = {
      {"42", 42}, {"\xEF\xBB\xBF" "7", 7}, {"#ff", 255}, {"0x10", 16}, {"0X10", 16},
      {"x", 0},   {"", 0},                 {"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToInt(c.text), c.value) << c.text;
}

TEST(Encoding, UrlEncodeKeepsOnlyTheUnreservedSetAndSemicolon)
{
  struct Case {
    std::wstring text, encoded;
  };
  // Escapes are made from the UTF-8 bytes, with upper-case digits: U+00E9 is C3 A9 and becomes
  // %C3%A9. A space becomes %20, not a plus sign.
  const Case cases[] = {
      {L"a b/\u00E9", L"a%20b%2F%C3%A9"},
      {L"~.-_;", L"~.-_;"},
      {L"+&=?#%", L"%2B%26%3D%3F%23%25"},
      {L"AZaz09", L"AZaz09"},
      {std::wstring(L"a\0b", 3), L"a%00b"},
      {L"\U0001F600", L"%F0%9F%98%80"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.text), c.encoded) << testing::PrintToString(c.text);
}

TEST(Encoding, AddUrlParameterJoinsBeforeTheFragment)
{
  struct Case {
    std::wstring url, name, value, result;
  };
  // The joiner depends on the part before #: ? when it has no query, none when it already ends in
  // ? or &, otherwise &. Name and value are encoded, so 1&2=3 arrives as 1%262%3D3 and cannot
  // start another parameter.
  const Case cases[] = {
      {L"http://h/p", L"n", L"v", L"http://h/p?n=v"},
      {L"http://h/p?a=1", L"n", L"v", L"http://h/p?a=1&n=v"},
      {L"x?", L"n", L"v", L"x?n=v"},
      {L"x?a=1&", L"n", L"v", L"x?a=1&n=v"},
      {L"x#f", L"n", L"v", L"x?n=v#f"},
      {L"x?a=1#f?g&", L"n", L"v", L"x?a=1&n=v#f?g&"},  // the fragment never chooses the joiner
      {L"x", L"n", L"", L"x?n="},
      {L"x", L"a b", L"1&2=3", L"x?a%20b=1%262%3D3"},
      {L"", L"n", L"v", L"?n=v"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddUrlParameter(c.url, c.name, c.value), c.result) << c.url;

  try {
    AddUrlParameter(L"x", L"", L"v");
    ADD_FAILURE() << "an empty name must throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Parameter name is empty");
  }
}

TEST(Encoding, SplitCutsAtEverySeparator)
{
  struct Case {
    std::wstring text, separator;
    std::vector<std::wstring> pieces;
  };
  // N separators give N+1 pieces, empty ones included, so a lone comma gives two; empty text is
  // the exception with none. An empty separator leaves the text whole.
  const Case cases[] = {
      {L"a,b", L",", {L"a", L"b"}},
      {L"a,,b", L",", {L"a", L"", L"b"}},
      {L",a", L",", {L"", L"a"}},
      {L"a,", L",", {L"a", L""}},
      {L"a;b;", L";", {L"a", L"b", L""}},
      {L",", L",", {L"", L""}},
      {L"abc", L",", {L"abc"}},
      {L"", L",", {}},
      {L"a, b,c, d", L", ", {L"a", L"b,c", L"d"}},  // a separator of several characters is matched whole
      {L"abc", L"", {L"abc"}},
  };
  // Starts filled and is shared by all rows, so pieces from an earlier call would show if Split
  // appended.
  std::vector<std::wstring> pieces{L"left over"};
  for (const auto& c : cases) {
    EXPECT_EQ(Split(c.text, c.separator, pieces), c.pieces.size()) << testing::PrintToString(c.text);
    EXPECT_EQ(pieces, c.pieces) << testing::PrintToString(c.text);
  }
}

TEST(Encoding, SplitAnyCutsAtEveryCharacterOfTheSet)
{
  struct Case {
    std::string text, separators;
    std::vector<std::string> pieces;
  };
  // Each character of the set cuts by itself: /a// has three separators and so four pieces,
  // whereas Split would look for the separator string as a whole.
  const Case cases[] = {
      {"a/b\\c", "/\\", {"a", "b", "c"}},
      {"/a//", "/\\", {"", "a", "", ""}},
      {"a/b", "", {"a/b"}},
      {"", "/", {}},
      {"a", "/", {"a"}},
      {"a\\", "/\\", {"a", ""}},
  };
  std::vector<std::string> narrow{"left over"};
  std::vector<std::wstring> wide{L"left over"};
  for (const auto& c : cases) {
    EXPECT_EQ(SplitAnyA(c.text, c.separators, narrow), c.pieces.size()) << c.text;
    EXPECT_EQ(narrow, c.pieces) << c.text;
    const std::wstring text(c.text.begin(), c.text.end()), separators(c.separators.begin(), c.separators.end());
    std::vector<std::wstring> expected;
    for (const auto& piece : c.pieces) expected.emplace_back(piece.begin(), piece.end());
    EXPECT_EQ(SplitAny(text, separators, wide), expected.size()) << c.text;
    EXPECT_EQ(wide, expected) << c.text;
  }
}

}  // namespace
