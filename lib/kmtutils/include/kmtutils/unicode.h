#pragma once
// The one place where wide text (UTF-32 code points in std::wstring) meets UTF-8 and UTF-16.
// Formats that count UTF-16 code units convert with ToUtf16 at that point; everything else
// keeps whole code points.

#include <string>
#include <string_view>

namespace kmtutils {

constexpr wchar_t kReplacementChar = L'\xFFFD';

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

// Orders keys by UTF-16 code units, for maps whose format says so.
struct Utf16Less {
  bool operator()(std::wstring_view a, std::wstring_view b) const { return CompareUtf16(a, b) < 0; }
};

}  // namespace kmtutils
