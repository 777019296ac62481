#pragma once
// Filling "{NAME}" fields of templates, message texts and links from a map of values.

#include <map>
#include <string>

#include "kmtutils/unicode.h"

namespace kmtutils {

// Keys carry their own braces ("{PRODUCT}"); they are ordered by UTF-16 code units.
using PlaceholderMap = std::map<std::wstring, std::wstring, Utf16Less>;

// Every occurrence of the pattern, left to right and without overlaps; the inserted text is
// never searched again. An empty pattern returns the text unchanged.
std::wstring ReplaceAllOccurrences(const std::wstring& text, const std::wstring& pattern,
                                   const std::wstring& replacement);

// Replaces every occurrence of every key, matched case-sensitively as plain text, in one
// pass over the original text: an inserted value is never searched for other keys, so text
// from authors or servers cannot smuggle in fields. Where occurrences of two keys overlap,
// the key that sorts first wins. Rewrites `text` and returns it.
std::wstring& ReplacePlaceholders(std::wstring& text, const PlaceholderMap& placeholders);

}  // namespace kmtutils
