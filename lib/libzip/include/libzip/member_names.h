#pragma once
// ZIP member names: how they are stored, which ones are safe to use as paths, and the key
// that case-insensitive lookups compare. Every reader and writer of archives goes through
// these, so all of them agree on what a name is.

#include <cstdint>
#include <string>
#include <string_view>

namespace libzip {

// General-purpose flag bit 11: the stored name (and comment) is UTF-8.
constexpr std::uint16_t kUtf8NameFlag = 1u << 11;

// The stored bytes of a name: UTF-8 (written with kUtf8NameFlag), "\" written as "/".
std::string EncodeMemberName(std::wstring_view name);
// The name of stored bytes: UTF-8 when `flags` has kUtf8NameFlag, else code page 437.
// Ill-formed UTF-8 decodes to U+FFFD.
std::wstring DecodeMemberName(std::string_view stored, std::uint32_t flags);

// Whether a name may become a path below a folder: relative ("\" and "/" both separate), no
// empty, "." or ".." component, no drive form ("C:..."), no zero character. One final
// separator (a folder entry) is allowed.
bool IsSafeMemberName(std::wstring_view name);

// The form in which member names are compared: "\" read as "/", simple case folding. Two
// names with the same key are the same member.
std::wstring MemberLookupKey(std::wstring_view name);

}  // namespace libzip
