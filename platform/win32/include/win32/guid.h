/*
 * Converts GUIDs between their four numeric fields and their text, at compile time for literals
 * and at run time for other input. Both directions go through an array of 32 digit values and
 * share one table of text positions, so the dashes are dealt with in a single place. Parsing
 * reports bad input as an empty optional, and MakeGuid turns that into a compile error.
 */
#pragma once
// The GUID of class, interface and type-library identifiers, with its registry text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters, upper-case digits).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// The defaulted comparisons go through the fields in declaration order, so the fields must not be
// rearranged. Sorting by them gives the same order as sorting the upper-case texts.
struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::array<std::uint8_t, 8> Data4{};

  friend constexpr bool operator==(const GUID&, const GUID&) = default;
  friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
};
using CLSID = GUID;
using IID = GUID;

constexpr GUID GUID_NULL{};
constexpr std::size_t kGuidTextLength = 38;

namespace guid_detail {

constexpr int HexDigit(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Positions of the 32 digits in the braced form.
constexpr std::array<int, 32> kDigitPositions{1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12,
                                              13, 15, 16, 17, 18, 20, 21, 22, 23, 25, 26,
                                              27, 28, 29, 30, 31, 32, 33, 34, 35, 36};

}  // namespace guid_detail

// The GUID of a braced text, digits in either case; nothing for any other text.
template <typename Char>
constexpr std::optional<GUID> ParseGuid(std::basic_string_view<Char> text)
{
  // The length is tested first; it makes the fixed indexes here and in the digit loop valid.
  if (text.size() != kGuidTextLength || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
      text[14] != '-' || text[19] != '-' || text[24] != '-')
    return std::nullopt;
  std::array<std::uint8_t, 32> digits{};
  for (std::size_t i = 0; i < 32; ++i) {
    const Char c = text[guid_detail::kDigitPositions[i]];
    // The range test precedes the cast because narrowing a wide character could turn it into a
    // digit: U+0141 would become 0x41, an 'A'.
    const int digit = c < 0x80 ? guid_detail::HexDigit(static_cast<char>(c)) : -1;
    if (digit < 0) return std::nullopt;
    digits[i] = static_cast<std::uint8_t>(digit);
  }
  GUID guid;
  // Each step moves the value up four bits and adds a digit: 1, then A, gives 0x1A.
  for (int i = 0; i < 8; ++i) guid.Data1 = guid.Data1 << 4 | digits[i];
  for (int i = 8; i < 12; ++i) guid.Data2 = static_cast<std::uint16_t>(guid.Data2 << 4 | digits[i]);
  for (int i = 12; i < 16; ++i) guid.Data3 = static_cast<std::uint16_t>(guid.Data3 << 4 | digits[i]);
  // Two digits make one byte, high half first: byte 0 takes digits 16 and 17, byte 7 takes 30 and
  // 31.
  for (int i = 0; i < 8; ++i)
    guid.Data4[i] = static_cast<std::uint8_t>(digits[16 + 2 * i] << 4 | digits[17 + 2 * i]);
  return guid;
}

// Character type deduction fails for literals and string objects; these overloads let them convert
// to a view.
inline std::optional<GUID> ParseGuid(std::string_view text) { return ParseGuid<char>(text); }
inline std::optional<GUID> ParseGuid(std::wstring_view text) { return ParseGuid<wchar_t>(text); }

// A GUID written in the code as its text; a malformed text does not compile.
consteval GUID MakeGuid(const char* text)
{
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  const auto guid = ParseGuid<char>(std::string_view(text, length));
  // A throw cannot be part of a constant evaluation, so reaching it stops the build.
  if (!guid) throw "malformed GUID text";
  return *guid;
}

// The braced upper-case text.
template <typename String>
String FormatGuid(const GUID& guid)
{
  constexpr char kDigits[] = "0123456789ABCDEF";
  // Filled with dashes, so the four separators are already in place and only braces and digits are
  // written over them.
  String text(kGuidTextLength, '-');
  std::array<std::uint8_t, 32> digits{};
  // The highest digit comes first: for 0x1A2B3C4D the shift of 28 gives 1 and the final shift of 0
  // gives D.
  for (int i = 0; i < 8; ++i) digits[i] = guid.Data1 >> (28 - 4 * i) & 0xF;
  for (int i = 0; i < 4; ++i) digits[8 + i] = guid.Data2 >> (12 - 4 * i) & 0xF;
  for (int i = 0; i < 4; ++i) digits[12 + i] = guid.Data3 >> (12 - 4 * i) & 0xF;
  for (int i = 0; i < 8; ++i) {
    digits[16 + 2 * i] = guid.Data4[i] >> 4;
    digits[17 + 2 * i] = guid.Data4[i] & 0xF;
  }
  text.front() = '{';
  text.back() = '}';
  for (std::size_t i = 0; i < 32; ++i) text[guid_detail::kDigitPositions[i]] = kDigits[digits[i]];
  return text;
}

inline std::string GuidToText(const GUID& guid) { return FormatGuid<std::string>(guid); }
inline std::wstring GuidToWText(const GUID& guid) { return FormatGuid<std::wstring>(guid); }

}  // namespace win32
