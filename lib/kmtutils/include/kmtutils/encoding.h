#pragma once
// Wide text to and from byte text in a code page, URL encoding and splitting.
// The code pages CP_ACP and CP_UTF8 are UTF-8 here; CP_OEMCP and 437 are CP437.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kmtutils {

// Empty text when the code page is unknown. Bytes that the code page cannot decode become
// U+FFFD; characters it cannot encode become "?". Zero bytes and characters are kept.
std::wstring MultiByteToWString(const std::string& text, unsigned code_page);
std::string WStringToMultiByte(const std::wstring& text, unsigned code_page);

std::wstring AnsiToWString(const std::string& text);
std::string WStringToAnsi(const std::wstring& text);
// Drops one leading byte-order mark.
std::wstring Utf8ToWString(const std::string& text);
// Writes no byte-order mark.
std::string WStringToUtf8(const std::wstring& text);

std::string IntToUtf8(std::int32_t value);
// Decimal, or hexadecimal after "0x", "0X" or "#"; no number gives 0.
std::int32_t Utf8ToInt(const std::string& text);
std::string IntToStringA(std::int32_t value);

// The UTF-8 bytes of the text, each outside letters, digits and "-_.~;" as "%XX".
std::wstring UrlEncode(const std::wstring& text);
// Adds "name=value" (both URL-encoded) to the query, before any fragment.
// Throws std::invalid_argument for an empty name.
std::wstring AddUrlParameter(const std::wstring& url, const std::wstring& name, const std::wstring& value);

// Each empties `pieces`, cuts the text and returns the number of pieces. Empty text gives
// none; a separator at the end gives a last empty piece. Split cuts at the whole separator
// string (an empty separator gives the text as one piece); SplitAny and SplitAnyA cut at
// any character of the set.
std::size_t Split(const std::wstring& text, const std::wstring& separator, std::vector<std::wstring>& pieces);
std::size_t SplitAny(const std::wstring& text, const std::wstring& separators, std::vector<std::wstring>& pieces);
std::size_t SplitAnyA(const std::string& text, const std::string& separators, std::vector<std::string>& pieces);

}  // namespace kmtutils
