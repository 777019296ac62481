/*
 * Turns byte arrays into padded base64 and back, three bytes to four characters at a time, with a
 * separate step for a last group of one or two bytes. The decoding table is built at compile time
 * from the same alphabet the encoder uses, so the two cannot drift apart.
 */
#include "base64.h"

#include <array>

namespace localserver {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable()
{
  std::array<std::int8_t, 256> table{};
  // -1 marks every character outside the alphabet, "=" included, so padding in the middle of a
  // text is refused like any other stray character.
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}

constexpr auto kDecode = MakeDecodeTable();

}  // namespace

void AppendBase64(std::string& text, const Bytes& bytes)
{
  std::size_t out = text.size();
  const std::size_t length = (bytes.size() + 2) / 3 * 4;
  // Room for the rest of the message too, so closing it does not copy the whole text again.
  if (text.capacity() < out + length + 256) text.reserve(out + length + 256);
  // The new room is filled with "=", so the last group writes just its real characters and the
  // padding is already there.
  text.resize(out + length, '=');
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The bytes 4D 61 6E form 0x4D616E, whose four 6-bit groups 19, 22, 5 and 46 give "TWFu".
    const std::uint32_t n = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    text[out++] = kAlphabet[n >> 18];
    text[out++] = kAlphabet[n >> 12 & 63];
    text[out++] = kAlphabet[n >> 6 & 63];
    text[out++] = kAlphabet[n & 63];
  }
  if (i < bytes.size()) {
    // A single last byte 4D gives 0x4D0000, groups 19 and 16, and so "TQ==". With two bytes left a
    // third character is written too.
    std::uint32_t n = std::uint32_t{bytes[i]} << 16;
    if (i + 1 < bytes.size()) n |= std::uint32_t{bytes[i + 1]} << 8;
    text[out++] = kAlphabet[n >> 18];
    text[out++] = kAlphabet[n >> 12 & 63];
    if (i + 1 < bytes.size()) text[out] = kAlphabet[n >> 6 & 63];
  }
}

std::optional<Bytes> DecodeBase64(std::string_view text)
{
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  const std::size_t whole = text.size() - (padding ? 4 : 0);
  Bytes bytes(whole / 4 * 3);
  std::uint8_t* out = bytes.data();
  for (std::size_t i = 0; i < whole; i += 4) {
    const int a = kDecode[static_cast<unsigned char>(text[i])], b = kDecode[static_cast<unsigned char>(text[i + 1])];
    const int c = kDecode[static_cast<unsigned char>(text[i + 2])], d = kDecode[static_cast<unsigned char>(text[i + 3])];
    // An entry of -1 has all bits set, so the OR of the four is negative as soon as one of them is
    // invalid.
    if ((a | b | c | d) < 0) return std::nullopt;
    const std::uint32_t n = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6 | d);
    *out++ = static_cast<std::uint8_t>(n >> 16);
    *out++ = static_cast<std::uint8_t>(n >> 8);
    *out++ = static_cast<std::uint8_t>(n);
  }
  if (padding) {
    const std::string_view tail = text.substr(whole);
    const int a = kDecode[static_cast<unsigned char>(tail[0])], b = kDecode[static_cast<unsigned char>(tail[1])];
    // In a text such as "AB=C" the padding count is 1 as well, but then this third character is
    // the "=" itself and its -1 refuses the text.
    const int c = padding == 1 ? kDecode[static_cast<unsigned char>(tail[2])] : 0;
    if ((a | b | c) < 0) return std::nullopt;
    const std::uint32_t n = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6);
    // Bits below the last whole byte must be zero, so each array has one text.
    if (padding == 2 ? (n & 0xFFFF) != 0 : (n & 0xFF) != 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(n >> 16));
    if (padding == 1) bytes.push_back(static_cast<std::uint8_t>(n >> 8));
  }
  return bytes;
}

}  // namespace localserver
