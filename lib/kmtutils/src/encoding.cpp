/*
 * Converts between wide strings and the bytes of a Windows code page, and builds URL, splitting
 * and Base64 helpers on top. The two general converters choose one of three routes by code page
 * number: the UTF-8 functions, the built-in table for code page 437, or iconv for the rest. The
 * named wrappers fix the code page and go through the same choice. Characters that the table or
 * iconv cannot convert are replaced rather than reported, while a code page that iconv does not
 * know gives an empty string.
 */
#include "kmtutils/encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <string_view>

#include <win32/constants.h>

#include "kmtutils/text.h"
#include "kmtutils/unicode.h"

namespace kmtutils {

namespace {

// Bytes 0x80..0xFF of code page 437; the lower half is ASCII.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// What the platform writes for a character that a code page lacks.
constexpr char kDefaultChar = '?';

// CP_ACP counts as UTF-8 here, so the Ansi functions below read and write UTF-8, not a regional
// code page.
bool IsUtf8(unsigned code_page) { return code_page == win32::CP_ACP || code_page == win32::CP_UTF8; }
bool IsCp437(unsigned code_page) { return code_page == win32::CP_OEMCP || code_page == win32::CP_437; }

std::wstring DecodeCp437(const std::string& bytes)
{
  std::wstring text;
  text.reserve(bytes.size());
  for (char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    text += static_cast<wchar_t>(value < 0x80 ? value : kCp437High[value - 0x80]);
  }
  return text;
}

// Searches the upper half of the table for each character outside ASCII; the index plus 0x80 is
// the byte. U+00E9 stands at index 2 and so becomes 0x82.
std::string EncodeCp437(const std::wstring& text)
{
  std::string bytes;
  bytes.reserve(text.size());
  for (wchar_t c : text) {
    // wchar_t is signed on some platforms, where a negative value would pass a bare "< 0x80" test
    // and be cut down to an arbitrary byte.
    if (c >= 0 && c < 0x80) {
      bytes += static_cast<char>(c);
      continue;
    }
    char byte = kDefaultChar;
    for (std::size_t i = 0; i < kCp437High.size(); ++i) {
      if (static_cast<wchar_t>(kCp437High[i]) == c) {
        byte = static_cast<char>(0x80 + i);
        break;
      }
    }
    bytes += byte;
  }
  return bytes;
}

// The iconv name of a Windows code page: most are known to glibc as "CP<number>".
std::string IconvName(unsigned code_page)
{
  // The last digit is the part number: 28592 - 28590 gives "ISO-8859-2".
  if (code_page >= 28591 && code_page <= 28599) return "ISO-8859-" + std::to_string(code_page - 28590);
  if (code_page == 28603) return "ISO-8859-13";
  if (code_page == 28605) return "ISO-8859-15";
  if (code_page == 20127) return "ASCII";
  if (code_page == 20866) return "KOI8-R";
  if (code_page == 21866) return "KOI8-U";
  if (code_page == 51932) return "EUC-JP";
  if (code_page == 51949) return "EUC-KR";
  if (code_page == 54936) return "GB18030";
  return "CP" + std::to_string(code_page);
}

// One iconv conversion descriptor, closed on every path.
class Converter {
public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter()
  {
    if (valid()) iconv_close(cd_);
  }
  // A copy would hold the same descriptor, and both destructors would close it.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can; returns false at an unconvertible or truncated unit, with
  // `in`/`in_left` at that unit. Output is appended to `out`.
  bool Run(char*& in, std::size_t& in_left, std::string& out)
  {
    std::array<char, 4096> buffer{};
    while (in_left > 0) {
      char* out_ptr = buffer.data();
      std::size_t out_left = buffer.size();
      const std::size_t result = iconv(cd_, &in, &in_left, &out_ptr, &out_left);
      // Saved at once, because the append below may allocate and change errno.
      const int error = errno;
      out.append(buffer.data(), buffer.size() - out_left);
      if (result != static_cast<std::size_t>(-1)) continue;
      // E2BIG only means that the buffer is full. The output so far is already appended, so the
      // loop goes on with an empty buffer.
      if (error == E2BIG) continue;
      // Puts the descriptor back in its initial state, so that the caller can step over the bad
      // unit and call Run again.
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      return false;
    }
    // Flush any shift state (stateful encodings).
    char* out_ptr = buffer.data();
    std::size_t out_left = buffer.size();
    iconv(cd_, nullptr, nullptr, &out_ptr, &out_left);
    out.append(buffer.data(), buffer.size() - out_left);
    return true;
  }

private:
  iconv_t cd_;
};

std::wstring DecodeWithIconv(const std::string& bytes, unsigned code_page)
{
  Converter converter("WCHAR_T", IconvName(code_page).c_str());
  if (!converter.valid()) return {};
  std::string raw;  // wchar_t units as bytes
  // iconv takes a pointer to non-const input, so it works on a copy.
  std::string input = bytes;
  char* in = input.data();
  std::size_t in_left = input.size();
  const wchar_t replacement = kReplacementChar;
  while (!converter.Run(in, in_left, raw)) {
    // An undecodable or truncated byte becomes U+FFFD; decoding goes on after it.
    raw.append(reinterpret_cast<const char*>(&replacement), sizeof replacement);
    // Run fails only while input is left, so this count cannot drop below zero. Just one byte is
    // skipped, since the next one may start a valid character.
    ++in;
    --in_left;
  }
  // The units are copied out, not read in place, because the bytes of a std::string need not be
  // aligned for wchar_t.
  std::wstring text(raw.size() / sizeof(wchar_t), L'\0');
  raw.copy(reinterpret_cast<char*>(text.data()), text.size() * sizeof(wchar_t));
  return text;
}

std::string EncodeWithIconv(const std::wstring& text, unsigned code_page)
{
  Converter converter(IconvName(code_page).c_str(), "WCHAR_T");
  if (!converter.valid()) return {};
  std::wstring input = text;
  char* in = reinterpret_cast<char*>(input.data());
  std::size_t in_left = input.size() * sizeof(wchar_t);
  std::string bytes;
  while (!converter.Run(in, in_left, bytes)) {
    bytes += kDefaultChar;
    in += sizeof(wchar_t);
    // The input is made of whole wchar_t units, so a step of any other size would misalign
    // everything after it. Each skipped unit leaves one '?'.
    in_left -= sizeof(wchar_t);
  }
  return bytes;
}

// Cuts the text at each separator and keeps empty pieces: "a,b," at "," gives "a", "b" and "".
// Empty text gives no pieces, and an empty separator gives the whole text as one. With any_of,
// each character of the separator string separates on its own.
template <typename String>
std::size_t SplitImpl(const String& text, const String& separator, bool any_of, std::vector<String>& pieces)
{
  pieces.clear();
  if (text.empty()) return 0;
  if (separator.empty()) {
    pieces.push_back(text);
    return 1;
  }
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t found = any_of ? text.find_first_of(separator, position) : text.find(separator, position);
    if (found == String::npos) break;
    pieces.push_back(text.substr(position, found - position));
    position = found + (any_of ? 1 : separator.size());
  }
  if (position < text.size()) {
    pieces.push_back(text.substr(position));
  } else {
    pieces.emplace_back();  // the text ended with a separator
  }
  return pieces.size();
}

// Characters that UrlEncode leaves as they are. '&', '=', '#', '%', '+' and the space are not
// among them, so they are escaped inside a name or value.
constexpr std::string_view kUrlKept = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~;";

}  // namespace

std::wstring MultiByteToWString(const std::string& text, unsigned code_page)
{
  if (IsUtf8(code_page)) return DecodeUtf8(text);
  if (IsCp437(code_page)) return DecodeCp437(text);
  return DecodeWithIconv(text, code_page);
}

std::string WStringToMultiByte(const std::wstring& text, unsigned code_page)
{
  if (text.empty()) return {};
  if (IsUtf8(code_page)) return EncodeUtf8(text);
  if (IsCp437(code_page)) return EncodeCp437(text);
  return EncodeWithIconv(text, code_page);
}

std::wstring AnsiToWString(const std::string& text) { return MultiByteToWString(text, win32::CP_ACP); }
std::string WStringToAnsi(const std::wstring& text) { return WStringToMultiByte(text, win32::CP_ACP); }

// Drops one leading U+FEFF byte order mark from the result, a step that AnsiToWString does not add
// although it decodes the same UTF-8.
std::wstring Utf8ToWString(const std::string& text)
{
  std::wstring result = MultiByteToWString(text, win32::CP_UTF8);
  if (!result.empty() && result.front() == L'\xFEFF') result.erase(0, 1);
  return result;
}

std::string WStringToUtf8(const std::wstring& text) { return WStringToMultiByte(text, win32::CP_UTF8); }

std::string IntToUtf8(std::int32_t value) { return WStringToUtf8(IntToWString(value)); }

// Goes through Utf8ToWString, so a leading byte order mark is gone before the number is read.
std::int32_t Utf8ToInt(const std::string& text) { return ToInt(Utf8ToWString(text)); }

std::string IntToStringA(std::int32_t value) { return Int64ToStringA(value); }

// Escapes the UTF-8 bytes, not the characters: U+00E9 is the bytes C3 and A9 and so becomes two
// escapes. The result is plain ASCII, which is why AnsiToWString can widen it.
std::wstring UrlEncode(const std::wstring& text)
{
  std::string encoded;
  for (char byte : WStringToUtf8(text)) {
    if (kUrlKept.find(byte) != std::string_view::npos) {
      encoded += byte;
    } else {
      encoded += '%';
      encoded += ByteToHexA(static_cast<std::uint8_t>(byte));
    }
  }
  return AnsiToWString(encoded);
}

// Inserts the parameter before any fragment, as text after '#' is not part of the query:
// "page?a=1#top" with b and 2 gives "page?a=1&b=2#top". A parameter of the same name already in
// the URL stays, and the new one is added after it. An empty name throws.
std::wstring AddUrlParameter(const std::wstring& url, const std::wstring& name, const std::wstring& value)
{
  if (name.empty()) throw std::invalid_argument("Parameter name is empty");
  const std::wstring parameter = UrlEncode(name) + L"=" + UrlEncode(value);
  const std::size_t hash = url.find(L'#');
  // Without a '#', hash is npos and this takes the whole URL.
  const std::wstring base = url.substr(0, hash);
  const std::wstring fragment = hash == std::wstring::npos ? std::wstring() : url.substr(hash);
  std::wstring joiner = L"?";
  const std::size_t question = base.find(L'?');
  if (question != std::wstring::npos) {
    // "page?" and "page?a=1&" are ready for the next parameter, so nothing is put between.
    joiner = (question + 1 == base.size() || base.back() == L'&') ? L"" : L"&";
  }
  return base + joiner + parameter + fragment;
}

std::size_t Split(const std::wstring& text, const std::wstring& separator, std::vector<std::wstring>& pieces)
{
  return SplitImpl(text, separator, false, pieces);
}

std::size_t SplitAny(const std::wstring& text, const std::wstring& separators, std::vector<std::wstring>& pieces)
{
  return SplitImpl(text, separators, true, pieces);
}

std::size_t SplitAnyA(const std::string& text, const std::string& separators, std::vector<std::string>& pieces)
{
  return SplitImpl(text, separators, true, pieces);
}

// Encodes three bytes to four digits and pads the last group with '='. A line break follows every
// 19 full groups, even when the text ends there: 57 bytes give 76 characters and then CR LF. The
// decoder above in this library skips these breaks.
std::string Base64EncodeA(const std::string& bytes)
{
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  constexpr std::size_t kGroupsPerLine = 19;  // 76 characters
  std::string out;
  // Exactly the final length: four characters for each started group, and two for each 57 bytes,
  // which is 19 groups of three.
  out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 * 2);
  // The step through unsigned char stops a byte of 0x80 or more from being sign-extended over its
  // neighbours in the 24-bit group.
  const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  std::size_t i = 0;
  std::size_t groups = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t bits = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(bits >> shift) & 0x3F];
    if (++groups % kGroupsPerLine == 0) out += "\r\n";
  }
  const std::size_t left = bytes.size() - i;
  if (left > 0) {
    // The bytes "AB" give 0x414200, whose first three digits are 16, 20 and 8, hence "QUI=".
    const std::uint32_t bits = at(i) << 16 | (left == 2 ? at(i + 1) << 8 : 0);
    out += kAlphabet[(bits >> 18) & 0x3F];
    out += kAlphabet[(bits >> 12) & 0x3F];
    out += left == 2 ? kAlphabet[(bits >> 6) & 0x3F] : '=';
    out += '=';
  }
  return out;
}

}  // namespace kmtutils
