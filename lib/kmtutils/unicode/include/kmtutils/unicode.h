#pragma once
// The one place where wide text (UTF-32 code points in std::wstring) meets UTF-8 and UTF-16.
// Formats that count UTF-16 code units convert with ToUtf16 at that point; everything else
// keeps whole code points.

#include <string>
#include <string_view>

namespace kmtutils {

constexpr wchar_t kReplacementChar = L'\xFFFD';

// UTF-16 surrogates, for code that meets them one unit at a time.
constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr char32_t CombineSurrogates(char32_t high, char32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }
// A Unicode scalar value: no surrogate, nothing above U+10FFFF.
constexpr bool IsScalarValue(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }
// The character, or U+FFFD when a wide character holds no scalar value.
constexpr char32_t ToScalar(wchar_t c)
{
  return IsScalarValue(static_cast<char32_t>(c)) ? static_cast<char32_t>(c) : static_cast<char32_t>(kReplacementChar);
}

// UTF-8 bytes of the text. Values that are no Unicode scalar (lone surrogates, above
// U+10FFFF) are written as U+FFFD.
std::string EncodeUtf8(std::wstring_view text);

// The code points of UTF-8 bytes. Each ill-formed subsequence (overlong forms, surrogates,
// truncated sequences, stray bytes) becomes one U+FFFD, as the Unicode standard recommends.
std::wstring DecodeUtf8(std::string_view bytes);

// UTF-16 code units of the text; non-BMP characters become surrogate pairs.
std::u16string ToUtf16(std::wstring_view text);

// Code points of UTF-16 code units; an unpaired surrogate becomes U+FFFD.
std::wstring FromUtf16(std::u16string_view units);

// Each high surrogate directly followed by a low one (a pair from UTF-16 text, held as two
// units) becomes the one character it stands for; every other unit stays as it is.
std::wstring JoinSurrogatePairs(std::wstring_view text);

// Ordinal comparison by UTF-16 code units (-1, 0, 1). Differs from comparing code points
// only for non-BMP characters against U+E000..U+FFFF.
int CompareUtf16(std::wstring_view a, std::wstring_view b);

// Simple Unicode case mapping of one character, without locale rules. Values that are no
// scalar come back unchanged.
wchar_t FoldCase(wchar_t c);
wchar_t LowerCase(wchar_t c);
wchar_t UpperCase(wchar_t c);
// Simple case folding of a text: the form in which names that ignore case are compared.
std::wstring FoldCase(std::wstring_view text);

// Code page 437, the code page of ZIP member names written without the UTF-8 flag. Every
// byte decodes; characters the code page lacks encode as "?".
std::wstring DecodeCp437(std::string_view bytes);
std::string EncodeCp437(std::wstring_view text);

// Orders keys by UTF-16 code units, for maps whose format says so.
struct Utf16Less {
  bool operator()(std::wstring_view a, std::wstring_view b) const { return CompareUtf16(a, b) < 0; }
};

}  // namespace kmtutils
