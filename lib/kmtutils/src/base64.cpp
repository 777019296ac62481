/*
 * Decodes Base64 text into raw bytes through a lookup table built at compile time. CR and LF are
 * dropped first, and the remaining digits are taken in groups of four. Malformed text gives an
 * empty string, which is also the result for empty text, so the caller cannot tell the two apart.
 */
#include "kmtutils/base64.h"

#include <array>

namespace kmtutils {

namespace {

constexpr int kInvalid = -1;
// The index of '=' in the alphabet string, one past the digit values 0 to 63, so padding passes
// the character check below.
constexpr int kPad = 64;

constexpr std::array<int, 256> MakeTable()
{
  std::array<int, 256> table{};
  for (auto& value : table) value = kInvalid;
  constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
  for (int i = 0; i < 65; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
  return table;
}

constexpr std::array<int, 256> kTable = MakeTable();

}  // namespace

std::string Base64Decode(const std::string& text)
{
  std::string digits;
  digits.reserve(text.size());
  for (const char c : text) {
    if (c == '\r' || c == '\n') continue;
    if (kTable[static_cast<unsigned char>(c)] == kInvalid) return {};
    digits += c;
  }
  if (digits.size() % 4 != 0) return {};

  std::string out;
  out.reserve(digits.size() / 4 * 3);
  for (std::size_t i = 0; i < digits.size(); i += 4) {
    const int a = kTable[static_cast<unsigned char>(digits[i])];
    const int b = kTable[static_cast<unsigned char>(digits[i + 1])];
    const int c = kTable[static_cast<unsigned char>(digits[i + 2])];
    const int d = kTable[static_cast<unsigned char>(digits[i + 3])];
    const bool last = i + 4 == digits.size();
    // Padding may only end the text, and only after at least two digits: "QQ==", "QUI=".
    if (a == kPad || b == kPad || (c == kPad && d != kPad) || (!last && (c == kPad || d == kPad))) return {};
    // "QUI=" has the digits 16, 20, 8: 16 << 2 | 1 gives 65 'A', then (320 | 2) & 255 gives 66
    // 'B'.
    out += static_cast<char>((a << 2) | ((b >> 4) & 3));
    if (c == kPad) break;
    out += static_cast<char>(((b << 4) | ((c >> 2) & 15)) & 255);
    if (d == kPad) break;
    out += static_cast<char>(((c << 6) | d) & 255);
  }
  return out;
}

}  // namespace kmtutils
