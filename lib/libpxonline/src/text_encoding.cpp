/*
 * Converts text between wide strings, UTF-8, percent-encoding and lowercase hex, and takes https
 * URLs apart. Wide text passes through WideToUtf8 before it is encoded or split, and ByteToHex
 * supplies the digits for the percent-encoder, the random string and the digest. GetHostFromUrl
 * and GetPathFromUrl cut the string themselves, while SplitUrl and SplitRequestUrl hand it to the
 * internet library and convert the parts back.
 */
#include "libpxonline/text_encoding.h"

#include <internet/transfer.h>
#include <kmtutils/encoding.h>
#include <kmtutils/random.h>
#include <win32/constants.h>

#include "libpxonline/sha1.h"

namespace libpxonline {
namespace {

const std::wstring kHttps = L"https://";

}  // namespace

std::string WideToUtf8(const std::wstring& text)
{
  return kmtutils::WStringToMultiByte(text, win32::CP_UTF8);
}

std::wstring Utf8ToWide(const std::string& text)
{
  return kmtutils::MultiByteToWString(text, win32::CP_UTF8);
}

std::string PercentEncode(const std::string& bytes)
{
  std::string result;
  result.reserve(bytes.size());
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Line feed and carriage return pass through as they are; a space becomes %20, not a plus
    // sign, and even '-', '_', '.' and '~' are escaped.
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == 10 ||
        byte == 13) {
      result += c;
    } else {
      result += '%';
      result += ByteToHex(byte);
    }
  }
  return result;
}

std::string UrlEncodeUtf8(const std::wstring& text)
{
  return PercentEncode(WideToUtf8(text));
}

std::string ByteToHex(unsigned char byte)
{
  static const char digits[] = "0123456789abcdef";
  return {digits[byte >> 4], digits[byte & 15]};
}

std::string UInt32ToHex(std::uint32_t value)
{
  std::string result;
  // Highest byte first, leading zeros kept: 0x00ab01ff gives "00ab01ff". The cast drops the bits
  // above the low eight.
  for (int shift = 24; shift >= 0; shift -= 8) result += ByteToHex(static_cast<unsigned char>(value >> shift));
  return result;
}

std::string RandomHex40()
{
  std::string result;
  // Five words of eight digits make the 40 characters.
  for (int word = 0; word < 5; ++word) result += UInt32ToHex(kmtutils::GetRandom());
  return result;
}

std::string Sha1Hex(const std::string& bytes)
{
  Sha1Context context;
  Sha1Init(&context);
  Sha1Update(&context, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
  unsigned char digest[kSha1DigestSize];
  Sha1Final(&context, digest);
  std::string result;
  for (const unsigned char byte : digest) result += ByteToHex(byte);
  return result;
}

std::wstring GetHostFromUrl(const std::wstring& url)
{
  // The match is case-sensitive. A string shorter than the prefix compares unequal rather than
  // throwing.
  if (url.compare(0, kHttps.size(), kHttps) != 0) return {};
  const auto start = kHttps.size();
  const auto slash = url.find(L'/', start);
  return url.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
}

std::wstring GetPathFromUrl(const std::wstring& url)
{
  if (url.compare(0, kHttps.size(), kHttps) != 0) return L"/";
  const auto slash = url.find(L'/', kHttps.size());
  return slash == std::wstring::npos ? L"/" : url.substr(slash);
}

namespace {

using NarrowSplit = bool (*)(const std::string&, unsigned, std::string&, std::string&);

bool SplitHttpsUrl(NarrowSplit split, const std::wstring& url, std::wstring& host, std::wstring& path)
{
  std::string narrow_host;
  std::string narrow_path;
  // The outputs are assigned only after a successful split, so on failure the caller's host and
  // path keep their old values.
  if (!split(WideToUtf8(url), internet::kHttps, narrow_host, narrow_path)) return false;
  host = Utf8ToWide(narrow_host);
  path = Utf8ToWide(narrow_path);
  return true;
}

}  // namespace

bool SplitUrl(const std::wstring& url, std::wstring& host, std::wstring& path)
{
  return SplitHttpsUrl(&internet::SplitUrl, url, host, path);
}

bool SplitRequestUrl(const std::wstring& url, std::wstring& host, std::wstring& path)
{
  return SplitHttpsUrl(&internet::SplitRequestUrl, url, host, path);
}

std::wstring RemoveLineBreaks(const std::wstring& text)
{
  std::wstring result;
  for (const wchar_t c : text)
    if (c != L'\r' && c != L'\n') result += c;
  return result;
}

}  // namespace libpxonline
