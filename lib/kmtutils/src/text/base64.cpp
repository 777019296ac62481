/*
 * Converts bytes to Base64 text in lines of 76 characters and back. The decoder looks characters
 * up in kTable, which is built from the encoder's kAlphabet at compile time, so the two agree.
 * Decoding gives an empty string for malformed text as well as for empty text, so the result alone
 * does not tell them apart.
 */
#include "kmtutils/base64.h"

#include <array>
#include <cstdint>

namespace kmtutils {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kInvalid = -1;
constexpr int kPad = 64;

constexpr std::array<int, 256> MakeTable()
{
  std::array<int, 256> table{};
  for (auto& value : table) value = kInvalid;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  table['='] = kPad;
  return table;
}

constexpr std::array<int, 256> kTable = MakeTable();

}  // namespace

std::string Base64EncodeA(const std::string& bytes)
{
  constexpr std::size_t kGroupsPerLine = 19;  // 76 characters
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 * 2);
  // Going through unsigned char keeps bytes from 0x80 up from being sign-extended over the other
  // bits.
  const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  std::size_t i = 0;
  std::size_t groups = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t bits = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(bits >> shift) & 0x3F];
    // The break follows a full line even at the end of the data: 57 bytes give 76 characters plus
    // CR LF, the 78 that reserve asks for.
    if (++groups % kGroupsPerLine == 0) out += "\r\n";
  }
  const std::size_t left = bytes.size() - i;
  if (left > 0) {
    // Absent bytes count as zero bits: the single byte 0x41 gives the digits 16 and 16, so "QQ==".
    const std::uint32_t bits = at(i) << 16 | (left == 2 ? at(i + 1) << 8 : 0);
    out += kAlphabet[(bits >> 18) & 0x3F];
    out += kAlphabet[(bits >> 12) & 0x3F];
    out += left == 2 ? kAlphabet[(bits >> 6) & 0x3F] : '=';
    out += '=';
  }
  return out;
}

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
    // "QUI=" has the digits 16, 20 and 8: 16 << 2 | 1 is 65, then (20 << 4 | 2) & 255 is 66.
    out += static_cast<char>((a << 2) | ((b >> 4) & 3));
    if (c == kPad) break;
    out += static_cast<char>(((b << 4) | ((c >> 2) & 15)) & 255);
    if (d == kPad) break;
    out += static_cast<char>(((c << 6) | d) & 255);
  }
  return out;
}

}  // namespace kmtutils
