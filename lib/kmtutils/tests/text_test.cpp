/*
 * Checks the text helpers against tables of inputs and exact results: numbers to and from text,
 * comparison, trimming, replacing, XML and script escaping, and case mapping. The number checks
 * are plain functions and not tests, so that one parameterised test can run the same tables under
 * two numeric locales. Texts that hold a zero are built with an explicit length, because a bare
 * literal would end at it. Many rows count on a wide character holding a whole code point, so
 * surrogate halves are added by cast.
 */
#include "kmtutils/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "kmtutils/unicode.h"
#include "testsupport/locale_guard.h"

namespace {

using namespace kmtutils;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

TEST(TextNumbers, IntegersToText)
{
  EXPECT_EQ(IntToWString(0), L"0");
  EXPECT_EQ(IntToWString(-42), L"-42");
  // The minimum has no positive counterpart in 32 bits, so a formatter that negates first would
  // overflow here.
  EXPECT_EQ(IntToWString(kIntMin), L"-2147483648");
  EXPECT_EQ(IntToWString(kIntMax), L"2147483647");
  EXPECT_EQ(ToWString(4294967295u), L"4294967295");
  EXPECT_EQ(ToStringA(0), "0");
  EXPECT_EQ(ToStringA(1234567u), "1234567");
  EXPECT_EQ(Int64ToStringA(kInt64Min), "-9223372036854775808");
  EXPECT_EQ(Int64ToStringA(kInt64Max), "9223372036854775807");
  // Whole numbers give lower-case hex without padding, whereas ByteToHexA below gives two
  // upper-case digits.
  EXPECT_EQ(ToHexWString(255), L"ff");
  EXPECT_EQ(ToHexWString(0), L"0");
  EXPECT_EQ(ToHexWString(0xDEADBEEF), L"deadbeef");
  EXPECT_EQ(UInt64ToHexWString(0xFFFFFFFFFFFFFFFFull), L"ffffffffffffffff");
  EXPECT_EQ(UInt64ToHexWString(0x100000000ull), L"100000000");
  EXPECT_EQ(ToHexStringA(0xABCu), "abc");
  EXPECT_EQ(ByteToHexA(5), "05");
  EXPECT_EQ(ByteToHexA(0x0A), "0A");
  EXPECT_EQ(ByteToHexA(0xFF), "FF");
  EXPECT_EQ(ByteToHexA(0), "00");
}

// The number tables, run once in the "C" locale and once under a comma-decimal LC_NUMERIC,
// which the UI toolkit may set behind the program's back.
void CheckTextToInt()
{
  // rest tells whether characters are left after the number. The space in "12 " counts, leading
  // white space does not, and an empty text leaves nothing over.
  struct Case {
    std::wstring text;
    std::int32_t value;
    bool rest;
  };
  // A leading # or 0x switches to base 16 only if a number follows it. "0x1G" stops at the G and
  // gives 1 with a rest, and "#-a" takes its sign after the prefix and gives -10. "-0x10" begins
  // with the sign, so it is read as decimal: 0, with the x left over. "#FFFFFFFF" is 4294967295
  // and is clamped to the maximum; it does not wrap to -1.
  const Case cases[] = {
      {L"", 0, false},
      {L"12 ", 12, true},
      {L" 12", 12, false},
      {L"\t\n-7", -7, false},
      {L"+7", 7, false},
      {L"1.5", 1, true},
      {L"abc", 0, true},
      {L"-", 0, true},
      {L"#ff", 255, false},
      {L"0x1F", 31, false},
      {L"0X1F", 31, false},
      {L"#1F", 31, false},
      {L"#FF0000", 16711680, false},
      {L"0x1G", 1, true},
      {L"#-a", -10, false},
      // The prefix test is made on the text itself, so these stay decimal.
      {L"0x", 0, true},
      {L"#", 0, true},
      {L"-0x10", 0, true},
      {L" 0x10", 0, true},
      // Clamped to the 32-bit range.
      {L"2147483647", kIntMax, false},
      {L"-2147483648", kIntMin, false},
      {L"2147483648", kIntMax, false},
      {L"99999999999", kIntMax, false},
      {L"-99999999999", kIntMin, false},
      {L"99999999999999999999999", kIntMax, false},
      {L"#FFFFFFFF", kIntMax, false},
      {L"#-FFFFFFFF", kIntMin, false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected flag, so a parser that never writes it fails the row.
    bool rest = !c.rest;
    EXPECT_EQ(ToInt(c.text, &rest), c.value) << testing::PrintToString(c.text);
    EXPECT_EQ(rest, c.rest) << testing::PrintToString(c.text);
    // The flag is optional, and leaving it out must not change the value.
    EXPECT_EQ(ToInt(c.text), c.value);
  }
}

void CheckTextToDouble()
{
  struct Case {
    std::wstring text;
    double value;
    bool rest;
  };
  // Out-of-range values still count as fully read. Size is judged on digits and exponent together:
  // "0.00001e315" is 1e310, above the largest double of about 1.8e308, and "100000e-330" is
  // 1e-325, which rounds to zero. "0x1.8p1" is 1.5 times 2. In "1e" the exponent has no digits, so
  // the number ends before the e.
  const Case cases[] = {
      {L"", 0, false},
      {L"1.5x", 1.5, true},
      {L"1,5", 1, true},  // the comma is never a decimal point
      {L"  -2.25", -2.25, false},
      {L"+3", 3, false},
      {L".5", 0.5, false},
      {L"1e3", 1000, false},
      {L"1E+2", 100, false},
      {L"1e", 1, true},
      {L"abc", 0, true},
      {L"--1", 0, true},
      {L"- 1", 0, true},
      {L"0x1.8p1", 3, false},
      {L"1e400", kInf, false},
      {L"-1e400", -kInf, false},
      {L"123456789e305", kInf, false},
      {L"0.00001e315", kInf, false},
      {L"100000e-330", 0, false},
      {L"0x1p2000", kInf, false},
      {L"0.000001e-400", 0, false},
      {L"1e-400", 0, false},
      {L"inf", kInf, false},
  };
  for (const auto& c : cases) {
    bool rest = !c.rest;
    EXPECT_EQ(ToDouble(c.text, &rest), c.value) << testing::PrintToString(c.text);
    EXPECT_EQ(rest, c.rest) << testing::PrintToString(c.text);
  }
  bool rest = false;
  // NaN is unequal even to itself, so it cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(ToDouble(L"nan", &rest)));
  EXPECT_FALSE(rest);
}

void CheckTextToFloat()
{
  struct Case {
    std::wstring text;
    float value;
    bool rest;
  };
  const float float_inf = std::numeric_limits<float>::infinity();
  // 1e39 and 1e-50 are ordinary doubles but lie outside the range of float, so the narrowing has
  // to give infinity and zero. 3.4028235e38 rounds to the largest float and must not tip over into
  // infinity.
  const Case cases[] = {
      {L"0.25", 0.25f, false},
      {L"1.5x", 1.5f, true},
      {L"2,5", 2.0f, true},
      {L"3.4028235e38", std::numeric_limits<float>::max(), false},
      {L"1e39", float_inf, false},
      {L"-1e39", -float_inf, false},
      {L"1e-50", 0.0f, false},
  };
  for (const auto& c : cases) {
    bool rest = !c.rest;
    EXPECT_EQ(ToFloat(c.text, &rest), c.value) << testing::PrintToString(c.text);
    EXPECT_EQ(rest, c.rest) << testing::PrintToString(c.text);
  }
}

void CheckTextToInt64()
{
  struct Case {
    std::string text;
    std::int64_t value;
  };
  // No prefix is known here: "0x10" stops at the x and gives 0, where ToInt would give 16. Values
  // out of range go to the nearer limit.
  const Case cases[] = {
      {"", 0},
      {" -42abc", -42},
      {"9223372036854775807", kInt64Max},
      {"-9223372036854775808", kInt64Min},
      {"99999999999999999999", kInt64Max},
      {"-99999999999999999999", kInt64Min},
      {"0x10", 0},
      {"12.9", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(ToInt64A(c.text), c.value) << c.text;
}

void CheckNumbersToFixedText()
{
  EXPECT_EQ(FloatToWString(0.25f, 2), L"0.25");
  EXPECT_EQ(FloatToWString(-1.5f, 1), L"-1.5");
  // 1e10 is exact as a float, so its digits are all true, and no exponent form may appear.
  EXPECT_EQ(FloatToWString(1e10f, 1), L"10000000000.0");
  EXPECT_EQ(FloatToWString(0.1f, 9), L"0.100000001");  // widened to double first

  struct Case {
    double value;
    unsigned precision;
    bool trim;
    std::wstring text;
  };
  // Trimming drops trailing zeros after the point and then a bare point: 0.001 at two digits is
  // "0.00" and becomes "0". The result is empty when the text would need more than 199 characters.
  // One with 198 decimals needs 200, and 1e300 with two needs 304.
  const Case cases[] = {
      {2.5, 3, true, L"2.5"},
      {2.5, 3, false, L"2.500"},
      {3, 3, true, L"3"},
      {100, 2, true, L"100"},
      {100, 2, false, L"100.00"},
      {0, 2, true, L"0"},
      {-0.5, 2, true, L"-0.5"},
      {10.1, 2, true, L"10.1"},
      {0.001, 2, true, L"0"},
      {1234.5678, 2, false, L"1234.57"},
      {2.25, 0, true, L"2"},
      {120, 0, true, L"120"},  // no point, so its zeros stay
      {1, 197, false, L"1." + std::wstring(197, L'0')},  // 199 characters, the most there is room for
      {1, 198, false, L""},
      {1e300, 2, false, L""},
      {1, 4294967295u, false, L""},
      // Infinity is written as such at any precision: its text always fits.
      {kInf, 250, false, L"inf"},
      {-kInf, 4294967295u, true, L"-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DoubleToWString(c.value, c.precision, c.trim), c.text)
        << c.value << " precision " << c.precision << " trim " << c.trim;
  }
}

// The parameter is false for the "C" locale and true for a comma-decimal one.
class TextNumbersInLocale : public testing::TestWithParam<bool> {};

void CheckNumberTables()
{
  CheckTextToInt();
  CheckTextToDouble();
  CheckTextToFloat();
  CheckTextToInt64();
  CheckNumbersToFixedText();
}

TEST_P(TextNumbersInLocale, GiveTheSameResultsWhateverTheNumericLocale)
{
  // Nothing is set for the false case, as a program starts in the "C" locale.
  if (!GetParam()) {
    CheckNumberTables();
    return;
  }
  // The guard has to stay in scope until the tables have run.
  testsupport::LocaleGuard guard(LC_NUMERIC, TESSALY_COMMA_LOCALES);
  // Without a comma really in force the tables would prove nothing, so the test fails here before
  // it reaches them.
  ASSERT_TRUE(guard.active());
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  CheckNumberTables();
}

INSTANTIATE_TEST_SUITE_P(Locales, TextNumbersInLocale, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           // Names the two runs in the test output, which would otherwise show
                           // only an index.
                           return info.param ? std::string("CommaDecimal") : std::string("C");
                         });

TEST(Text, CompareNoCaseFoldsSimpleCaseAndOrdersOrdinally)
{
  // order is exactly -1, 0 or 1, not just a sign.
  struct Case {
    std::wstring a, b;
    int order;
  };
  // Letters are folded before they are compared: "a" comes before "B", although the raw code of B
  // is the smaller one. The first unit of U+1F600 is D83D, which puts it below FFFD.
  const Case cases[] = {
      {L"abc", L"ABC", 0},
      {L"", L"", 0},
      {L"", L"a", -1},
      {L"a", L"B", -1},
      {L"b", L"A", 1},
      {L"abc", L"ab", 1},
      {L"\u00C4\u00D6", L"\u00E4\u00F6", 0},
      {L"\u03A3", L"\u03C2", 0},             // capital and final sigma fold alike
      {L"stra\u00DFe", L"STRASSE", 1},      // no full folding: sharp s stays one letter
      {L"\U00010400", L"\U00010428", 0},     // non-BMP letters fold too
      {L"I", L"\u0131", -1},                 // no Turkish rules
      // Ordinal by UTF-16 units: a non-BMP character sorts before U+FFFD.
      {L"\U0001F600", L"\uFFFD", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareNoCase(c.a, c.b), c.order) << testing::PrintToString(c.a) << " " << testing::PrintToString(c.b);
    // Swapping the sides must flip the sign, which catches folding applied to one side only.
    EXPECT_EQ(CompareNoCase(c.b, c.a), -c.order);
  }
}

TEST(Text, JoinPutsTheSeparatorBetweenNeighboursOnly)
{
  EXPECT_EQ(Join({}, L", "), L"");
  EXPECT_EQ(Join({L"a"}, L", "), L"a");
  // An empty part keeps its place, so two separators follow each other.
  EXPECT_EQ(Join({L"a", L"", L"c"}, L", "), L"a, , c");
  EXPECT_EQ(Join({L"x", L"y"}, L""), L"xy");
}

TEST(Text, TrimCopyDropsWhiteSpaceAtBothEndsOnly)
{
  struct Case {
    std::wstring text;
    std::wstring trimmed;
  };
  // White space here goes beyond ASCII: the ideographic and no-break spaces and the line and
  // paragraph separators are trimmed too. A hex escape takes in every hex digit after it, so the
  // letters that follow one are x, v and z.
  const Case cases[] = {
      {L"", L""},
      {L" \t\r\n", L""},
      {L"  a b  ", L"a b"},
      {L"\x3000\xA0x\x2028\x2029", L"x"},
      {L"\x0Bv\x0C", L"v"},
      {L"a\n\nb", L"a\n\nb"},
      {L"\x200Bz", L"\x200Bz"},  // zero width space is no white space
  };
  for (const Case& c : cases) EXPECT_EQ(TrimCopy(c.text), c.trimmed) << testing::PrintToString(c.text);
}

TEST(Text, ReplaceAllReplacesLeftToRightWithoutRescanning)
{
  struct Case {
    std::wstring text, pattern, replacement, result;
  };
  // In "aaa" the first two letters match and the search goes on behind them, so one a is left and
  // the result is "ba". An empty pattern changes nothing.
  const Case cases[] = {
      {L"aaa", L"aa", L"b", L"ba"},
      {L"abc", L"", L"x", L"abc"},
      {L"", L"a", L"x", L""},
      {L"a.b.", L".", L"::", L"a::b::"},  // a match at the very end
      {L"xx", L"x", L"xx", L"xxxx"},       // the inserted text is not searched again
      {L"abab", L"ab", L"", L""},
      {L"abc", L"abcd", L"x", L"abc"},
      {L"a\U0001F600b\U0001F600", L"\U0001F600", L"-", L"a-b-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.result) << testing::PrintToString(c.text);
    // The narrow version must agree on the same rows in UTF-8, where a whole encoded pattern can
    // only match at a character boundary.
    EXPECT_EQ(ReplaceAllA(EncodeUtf8(c.text), EncodeUtf8(c.pattern), EncodeUtf8(c.replacement)),
              EncodeUtf8(c.result));
  }
}

TEST(Text, EscapeAndUnescapeXml)
{
  struct Case {
    std::wstring plain, escaped;
  };
  // Each row is checked in both directions. "&amp;lt;" must come back as "&lt;" and not as "<", so
  // the result of one replacement may not be decoded again.
  const Case cases[] = {
      {L"a<b&c", L"a&lt;b&amp;c"},
      {L"\"q\" 'a' >", L"&quot;q&quot; &apos;a&apos; &gt;"},
      {L"&lt;", L"&amp;lt;"},
      {L"&quot;", L"&amp;quot;"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeXml(c.plain), c.escaped);
    EXPECT_EQ(UnescapeXml(c.escaped), c.plain);
  }
  // Numeric and unknown entities are left alone.
  EXPECT_EQ(UnescapeXml(L"&#65;&nbsp;&amp"), L"&#65;&nbsp;&amp");
}

TEST(Text, RemoveInvalidXmlCharsKeepsTabAndLineBreaksOnly)
{
  std::wstring controls;
  // Appending one by one also puts in the zero. The loop ends at the space, the first character
  // that is not a control.
  for (wchar_t c = 0; c <= 0x20; ++c) controls += c;
  EXPECT_EQ(RemoveInvalidXmlChars(controls), L"\t\n\r ");
  // U+FFFF stays here, while RemoveXmlForbiddenChars takes it out.
  std::wstring kept = L"a\u007F\uFFFF\U0001F600";
  kept += static_cast<wchar_t>(0xD800);  // a lone surrogate is kept as it stands
  EXPECT_EQ(RemoveInvalidXmlChars(kept), kept);
  EXPECT_EQ(RemoveInvalidXmlChars(L"a\fb\vc"), L"abc");
}

TEST(Text, EscapeXmlAttributeKeepsWhiteSpaceAsReferences)
{
  // The apostrophe stays as it is, unlike in EscapeXml, so the result belongs between double
  // quotes.
  EXPECT_EQ(EscapeXmlAttribute(L"a \"b\" & 'c' <d>"), L"a &quot;b&quot; &amp; 'c' &lt;d&gt;");
  // An XML parser turns a raw tab or line break in an attribute into a space; a character
  // reference survives.
  EXPECT_EQ(EscapeXmlAttribute(L"\t\r\n"), L"&#9;&#13;&#10;");
  EXPECT_EQ(EscapeXmlAttribute(L"&amp;\U0001F600"), L"&amp;amp;\U0001F600");
}

TEST(Text, RemoveXmlForbiddenCharsKeepsOnlyWhatXmlCarries)
{
  std::wstring text = L"a\x01\tb\uFFFE\uFFFFc\U0001F600";
  // The two halves come out joined as one character, which is why the expected text holds U+1F600
  // twice. The lone half and the value beyond Unicode are dropped.
  text += static_cast<wchar_t>(0xD83D);  // a pair held as two units
  text += static_cast<wchar_t>(0xDE00);
  text += static_cast<wchar_t>(0xDC00);  // a lone half
  text += static_cast<wchar_t>(0x110000);  // beyond Unicode
  text += L"\r\n\uFFFD";
  EXPECT_EQ(RemoveXmlForbiddenChars(text), L"a\tbc\U0001F600\U0001F600\r\n\uFFFD");
}

TEST(Text, ToUnicodeEscapesWritesUtf16Units)
{
  EXPECT_EQ(ToUnicodeEscapes(L"AB"), L"00410042");
  EXPECT_EQ(ToUnicodeEscapes(L""), L"");
  EXPECT_EQ(ToUnicodeEscapes(L"\u00E9\uABCD"), L"00E9ABCD");
  // Four upper-case digits for each unit: 1F600 less 10000 is F600, whose upper ten bits 3D give
  // D83D and whose lower ten bits 200 give DE00.
  EXPECT_EQ(ToUnicodeEscapes(L"\U0001F600"), L"D83DDE00");
  EXPECT_EQ(ToUnicodeEscapes(std::wstring(L"\0a", 2)), L"00000061");
}

TEST(Text, FromUnicodeEscapesReadsWhatToUnicodeEscapesWrote)
{
  for (const std::wstring& text : {std::wstring(L"C:\\a"), std::wstring(L""), std::wstring(L"\u00E9 \U0001F600 \u4E2D"),
                                   std::wstring(L"\0a", 2)}) {
    // Not empty at the start, so the row with the empty text shows that the result is overwritten.
    std::wstring back = L"unchanged";
    ASSERT_TRUE(FromUnicodeEscapes(ToUnicodeEscapes(text), back));
    EXPECT_EQ(back, text);
  }
  std::wstring text;
  // Lower-case digits are read as well, though they are never written.
  ASSERT_TRUE(FromUnicodeEscapes(L"0043003a005C0061", text));
  EXPECT_EQ(text, L"C:\\a");
  // "-041" and the text with a full-width zero have the right length, so each character must be
  // checked as an ASCII hex digit. A number parser would let the sign through.
  for (const wchar_t* bad : {L"004", L"00G1", L"0041 ", L"-041", L"\uFF10041"}) {
    text = L"kept";
    EXPECT_FALSE(FromUnicodeEscapes(bad, text)) << bad;
    // A failed call leaves the output untouched.
    EXPECT_EQ(text, L"kept");
  }
}

TEST(Text, ColorToHtmlWritesRedGreenBlue)
{
  // 16744448 is 0xFF8000. Red is the lowest byte, so the parts are 00, 80 and FF.
  EXPECT_EQ(ColorToHtml(16744448), L"#0080ff");
  EXPECT_EQ(ColorToHtml(0x000000FF), L"#ff0000");
  EXPECT_EQ(ColorToHtml(0xFF00FF00), L"#00ff00");  // top byte ignored
  EXPECT_EQ(ColorToHtml(0), L"#000000");
}

TEST(Text, CaseMappingIsSimpleAndStopsAtZero)
{
  struct Case {
    std::wstring text, lower, upper;
  };
  const Case cases[] = {
      {L"Abc 1-Z", L"abc 1-z", L"ABC 1-Z"},
      {L"\u00C4\u00F6\u00DC", L"\u00E4\u00F6\u00FC", L"\u00C4\u00D6\u00DC"},
      {L"I\u0131", L"i\u0131", L"II"},  // no Turkish rules
      {L"\u00DF", L"\u00DF", L"\u00DF"},  // simple mapping keeps one character
      {L"\U00010400\U00010428", L"\U00010428\U00010428", L"\U00010400\U00010400"},
      {std::wstring(L"Ab\0Cd", 5), L"ab", L"AB"},
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToLower(c.text), c.lower) << testing::PrintToString(c.text);
    EXPECT_EQ(ToUpper(c.text), c.upper) << testing::PrintToString(c.text);
  }
}

}  // namespace

namespace {

TEST(TextScriptStrings, EscapeForADoubleQuotedLiteral)
{
  struct Case {
    std::wstring text;
    std::wstring escaped;
  };
  // Tab, line breaks, quote and backslash get short escapes; other controls up to U+009F, the two
  // Unicode line separators and lone halves get four upper-case digits. The apostrophe stays, so
  // the result suits double quotes only. The literal with U+2028 is split because b and c are hex
  // digits and would join the escape. The bar keeps the two halves from forming a pair.
  const Case cases[] = {
      {L"a\tb\"\\", L"a\\tb\\\"\\\\"},
      {L"line\nfeed\rreturn", L"line\\nfeed\\rreturn"},
      {L"it's \x00E9\x4E00\x1F600", L"it's \x00E9\x4E00\x1F600"},
      {std::wstring(L"nul\0bell\a", 9), L"nul\\u0000bell\\u0007"},
      {L"\v\x1F\x7F\x85\x9F\xA0", L"\\u000B\\u001F\\u007F\\u0085\\u009F\xA0"},
      {L"a\x2028" L"b\x2029" L"c", L"a\\u2028b\\u2029c"},
      {std::wstring(1, wchar_t(0xD83D)) + L"|" + std::wstring(1, wchar_t(0xDE00)), L"\\uD83D|\\uDE00"},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(kmtutils::EscapeScriptString(c.text), c.escaped) << testing::PrintToString(c.text);
}

}  // namespace
