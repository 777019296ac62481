/*
 * Converts between wide strings and byte strings in a chosen Windows code page, and adds integer,
 * URL and splitting helpers. MultiByteToWString and WStringToMultiByte pick the route: UTF-8 and
 * code page 437 have their own converters, and other code pages go through iconv under the name
 * from IconvName. On the iconv route a unit that cannot be converted is replaced and the work goes
 * on, while a code page that iconv does not know gives an empty string. The Split functions share
 * SplitImpl, and UrlEncode works on the UTF-8 bytes of its text.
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

// What the platform writes for a character that a code page lacks.
constexpr char kDefaultChar = '?';

// CP_ACP counts as UTF-8 here, so the Ansi functions below are UTF-8 conversions.
bool IsUtf8(unsigned code_page) { return code_page == win32::CP_ACP || code_page == win32::CP_UTF8; }
bool IsCp437(unsigned code_page) { return code_page == win32::CP_OEMCP || code_page == win32::CP_437; }

// The iconv name of a Windows code page: most are known to glibc as "CP<number>".
std::string IconvName(unsigned code_page)
{
  // 28591 to 28599 are parts 1 to 9: 28595 gives "ISO-8859-5".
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
  // A copy would close the same descriptor twice.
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
      // errno is saved before append, which may allocate and change it.
      const int error = errno;
      out.append(buffer.data(), buffer.size() - out_left);
      if (result != static_cast<std::size_t>(-1)) continue;
      // E2BIG means only that buffer is full. Its content is already in out, so the loop calls
      // iconv again for the rest.
      if (error == E2BIG) continue;
      // Puts the descriptor back in its initial state, so that the caller can skip the bad unit
      // and call Run again.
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
  std::string input = bytes;
  char* in = input.data();
  std::size_t in_left = input.size();
  const wchar_t replacement = kReplacementChar;
  // Run fails only while input is left, so in_left is at least 1 in the body and the subtraction
  // cannot wrap. The loop ends because a failure uses up one byte.
  while (!converter.Run(in, in_left, raw)) {
    // An undecodable or truncated byte becomes U+FFFD; decoding goes on after it.
    raw.append(reinterpret_cast<const char*>(&replacement), sizeof replacement);
    ++in;
    --in_left;
  }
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
  // iconv stops at the start of the unit it cannot convert, so the skip is one whole wchar_t, and
  // such a unit costs one '?'.
  while (!converter.Run(in, in_left, bytes)) {
    bytes += kDefaultChar;
    in += sizeof(wchar_t);
    in_left -= sizeof(wchar_t);
  }
  return bytes;
}

// Empty pieces are kept: "a,,b" gives three, and "a," gives "a" and an empty one. Empty text gives
// none, and an empty separator gives the whole text as one piece. The output is cleared first, so
// text and separator must not be elements of pieces.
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

// Drops one leading byte order mark, which AnsiToWString does not do although it takes the same
// decoding route.
std::wstring Utf8ToWString(const std::string& text)
{
  std::wstring result = MultiByteToWString(text, win32::CP_UTF8);
  if (!result.empty() && result.front() == L'\xFEFF') result.erase(0, 1);
  return result;
}

std::string WStringToUtf8(const std::wstring& text) { return WStringToMultiByte(text, win32::CP_UTF8); }

std::string IntToUtf8(std::int32_t value) { return WStringToUtf8(IntToWString(value)); }

// ToInt also takes hexadecimal, so "0x1F" and "#1F" give 31, and it clamps to the 32-bit range.
std::int32_t Utf8ToInt(const std::string& text) { return ToInt(Utf8ToWString(text)); }

std::string IntToStringA(std::int32_t value) { return Int64ToStringA(value); }

// Escapes byte by byte, so a character outside ASCII takes several escapes: U+00E9 is the bytes C3
// A9 and gives "%C3%A9". A space becomes "%20", not '+'. '&', '=' and '#' are escaped too, which
// AddUrlParameter needs to keep names and values apart.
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

// Appends without looking for the same name, so a repeated name appears twice. The fragment has to
// stay last: "p?a=1#top" with b and 2 gives "p?a=1&b=2#top".
std::wstring AddUrlParameter(const std::wstring& url, const std::wstring& name, const std::wstring& value)
{
  if (name.empty()) throw std::invalid_argument("Parameter name is empty");
  const std::wstring parameter = UrlEncode(name) + L"=" + UrlEncode(value);
  const std::size_t hash = url.find(L'#');
  const std::wstring base = url.substr(0, hash);
  const std::wstring fragment = hash == std::wstring::npos ? std::wstring() : url.substr(hash);
  std::wstring joiner = L"?";
  const std::size_t question = base.find(L'?');
  if (question != std::wstring::npos) {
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

}  // namespace kmtutils
