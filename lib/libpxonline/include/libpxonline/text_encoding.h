#pragma once
// Text helpers of the online clients: UTF-8, percent-encoding, hexadecimal digests, URL parts.

#include <cstdint>
#include <string>

namespace libpxonline {

// The program-wide conversions between wide text and UTF-8.
std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

// Letters, digits, CR and LF stay; every other byte becomes "%" and two lower-case digits.
std::string PercentEncode(const std::string& bytes);
std::string UrlEncodeUtf8(const std::wstring& text);

std::string ByteToHex(unsigned char byte);
// Eight lower-case digits, most significant byte first.
std::string UInt32ToHex(std::uint32_t value);
// 40 lower-case digits of the process's one random source (160 bits).
std::string RandomHex40();
// The SHA-1 of the bytes as 40 lower-case digits.
std::string Sha1Hex(const std::string& bytes);

// The online services are reached over https only: the host (with any port) and the path of
// an "https://" URL; any other URL gives an empty host and the path "/".
std::wstring GetHostFromUrl(const std::wstring& url);
std::wstring GetPathFromUrl(const std::wstring& url);
// The host (without port) and the decoded path with query of an https URL; false otherwise.
bool SplitUrl(const std::wstring& url, std::wstring& host, std::wstring& path);
// What a request to an https URL connects to (the host, with its port when the URL names one)
// and the path with query as written; false where SplitUrl fails and for a URL that carries
// credentials.
bool SplitRequestUrl(const std::wstring& url, std::wstring& host, std::wstring& path);

std::wstring RemoveLineBreaks(const std::wstring& text);

}  // namespace libpxonline
