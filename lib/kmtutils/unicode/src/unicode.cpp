/*
 * Converts between wide text, UTF-8 and UTF-16, and compares wide text in UTF-16 order. The
 * conversions go one character at a time and share the surrogate helpers and AppendUtf8. They do
 * not fail on bad input: EncodeUtf8, DecodeUtf8, ToUtf16 and FromUtf16 put U+FFFD in its place,
 * while EncodeUtf8Units and JoinSurrogatePairs keep lone surrogates, so the choice of function
 * decides whether a half survives.
 */
#include "kmtutils/unicode.h"
#include "kmtutils/utf16_units.h"

#include <cstdint>

namespace kmtutils {

namespace {

// Units of a UTF-16 pair, for a code point above U+FFFF.
char16_t HighSurrogate(char32_t c) { return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)); }
// For U+1F600 the offset is 0xF600: its upper bits 0x3D give the high unit 0xD83D, its lower ten
// bits 0x200 the low unit 0xDE00.
char16_t LowSurrogate(char32_t c) { return static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)); }

// One to four bytes; a surrogate value takes the three-byte form like any other below U+10000.
void AppendUtf8(std::string& out, char32_t c)
{
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string EncodeUtf8(std::wstring_view text)
{
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) AppendUtf8(out, ToScalar(wc));
  return out;
}

std::string EncodeUtf8Units(std::u16string_view units)
{
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      AppendUtf8(out, CombineSurrogates(units[i], units[i + 1]));
      ++i;
    } else {
      // A lone half skips ToScalar on purpose, or it would become U+FFFD: 0xD83D is written as ED
      // A0 BD.
      AppendUtf8(out, units[i]);
    }
  }
  return out;
}

std::wstring DecodeUtf8(std::string_view bytes)
{
  std::wstring out;
  out.reserve(bytes.size());
  // Where char is signed, bytes from 0x80 up would be negative and fail the range tests below,
  // hence the unsigned type.
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = at(i);
    if (lead < 0x80) {
      out += static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    // Length and the allowed range of the second byte (which rules out overlong forms,
    // surrogates and values above U+10FFFF).
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      value = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      // Leads 0x80 to 0xC1 and 0xF5 to 0xFF end up here: stray continuation bytes, starts of
      // overlong two-byte forms, and leads that could only give values above U+10FFFF.
      out += kReplacementChar;
      ++i;
      continue;
    }
    std::size_t used = 1;
    bool complete = true;
    for (; used < length; ++used) {
      if (i + used >= bytes.size()) {
        complete = false;
        break;
      }
      const std::uint8_t next = at(i + used);
      const std::uint8_t min = used == 1 ? low : 0x80;
      const std::uint8_t max = used == 1 ? high : 0xBF;
      if (next < min || next > max) {
        complete = false;
        break;
      }
      // Each further byte adds six bits: E2 82 AC goes from 0x2 over 0x82 to 0x20AC.
      value = (value << 6) | (next & 0x3F);
    }
    // A broken sequence is replaced as a whole and decoding resumes at the offending byte.
    out += complete ? static_cast<wchar_t>(value) : kReplacementChar;
    // used counts the lead and the accepted bytes, so it is at least 1 and the loop moves on. For
    // E2 82 41 it is 2: one U+FFFD is written, and 41 is then read as "A".
    i += used;
  }
  return out;
}

std::u16string ToUtf16(std::wstring_view text)
{
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    const char32_t c = ToScalar(wc);
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      out += HighSurrogate(c);
      out += LowSurrogate(c);
    }
  }
  return out;
}

std::wstring FromUtf16(std::u16string_view units)
{
  std::wstring out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      out += static_cast<wchar_t>(CombineSurrogates(unit, units[i + 1]));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      out += kReplacementChar;
    } else {
      out += static_cast<wchar_t>(unit);
    }
  }
  return out;
}

std::wstring JoinSurrogatePairs(std::wstring_view text)
{
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<char32_t>(text[i]);
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
      const auto second = static_cast<char32_t>(text[++i]);
      out += static_cast<wchar_t>(CombineSurrogates(c, second));
    } else {
      out += text[i];
    }
  }
  return out;
}

int CompareUtf16(std::wstring_view a, std::wstring_view b)
{
  // Code points order like UTF-16 units except that non-BMP characters (surrogates
  // D800..DFFF in UTF-16) sort before U+E000..U+FFFF; remap to compare without converting.
  const auto key = [](wchar_t wc) -> std::uint32_t {
    // Every character above U+FFFF gets a key between 0xD800 and 0xDBFF, so U+1F600 (0xD83D) sorts
    // before U+E000, although its code point is larger.
    const auto c = static_cast<std::uint32_t>(ToScalar(wc));
    if (c >= 0x10000) return HighSurrogate(c);
    return c;
  };
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t ka = key(a[i]), kb = key(b[i]);
    if (ka != kb) return ka < kb ? -1 : 1;
    // Equal keys do not prove equal characters: U+1F600 and U+1F601 both have the key 0xD83D.
    // Values that are no scalar share the key of U+FFFD and are likewise ordered by their raw
    // value.
    if (a[i] != b[i]) {
      // Same high surrogate: the low surrogates order like the code points.
      return static_cast<std::uint32_t>(a[i]) < static_cast<std::uint32_t>(b[i]) ? -1 : 1;
    }
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace kmtutils
