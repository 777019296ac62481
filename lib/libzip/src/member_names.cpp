/*
 * Converts member names between their wide form and the stored bytes, tests whether one can serve
 * as a relative path, and builds the key that lookups compare. The functions keep no state, so
 * each result depends only on its arguments.
 */
#include "libzip/member_names.h"

#include "kmtutils/unicode.h"

namespace libzip {

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

}  // namespace

std::string EncodeMemberName(std::wstring_view name)
{
  std::string stored = kmtutils::EncodeUtf8(name);
  for (char& c : stored)
    if (c == '\\') c = '/';
  return stored;
}

std::wstring DecodeMemberName(std::string_view stored, std::uint32_t flags)
{
  return (flags & kUtf8NameFlag) ? kmtutils::DecodeUtf8(stored) : kmtutils::DecodeCp437(stored);
}

bool IsSafeMemberName(std::wstring_view name)
{
  if (name.empty() || IsSeparator(name.front()) || name.find(L'\0') != std::wstring_view::npos) return false;
  // "C:x" names a drive where the archive may be unpacked by other tools.
  if (name.size() >= 2 && name[1] == L':') return false;
  // Only one separator is dropped: "a/" passes as "a", while "a//" becomes "a/", whose last part
  // is empty, and is refused.
  if (IsSeparator(name.back())) name.remove_suffix(1);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::wstring_view part = name.substr(start, end - start);
    if (part.empty() || part == L"." || part == L"..") return false;
    if (end == name.size()) return true;
    start = end + 1;
  }
}

std::wstring MemberLookupKey(std::wstring_view name)
{
  std::wstring key = kmtutils::FoldCase(name);
  for (wchar_t& c : key)
    if (c == L'\\') c = L'/';
  return key;
}

}  // namespace libzip
