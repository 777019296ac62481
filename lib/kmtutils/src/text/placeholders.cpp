#include "kmtutils/placeholders.h"

#include <cstddef>
#include <iterator>
#include <map>
#include <utility>

#include "kmtutils/text.h"

namespace kmtutils {

std::wstring ReplaceAllOccurrences(const std::wstring& text, const std::wstring& pattern,
                                   const std::wstring& replacement)
{
  // The same scan as ReplaceAll; both names are in use.
  return ReplaceAll(text, pattern, replacement);
}

std::wstring& ReplacePlaceholders(std::wstring& text, const PlaceholderMap& placeholders)
{
  // Claimed ranges of the original text by start: end and the value that replaces them.
  struct Claim {
    std::size_t end;
    const std::wstring* value;
  };
  std::map<std::size_t, Claim> claims;
  const auto overlaps_claim = [&claims](std::size_t start, std::size_t end) {
    auto next = claims.lower_bound(start);
    if (next != claims.end() && next->first < end) return true;
    return next != claims.begin() && std::prev(next)->second.end > start;
  };

  // Keys in ascending order each take their own non-overlapping occurrences, skipping any
  // that a key before them already holds.
  for (const auto& [key, value] : placeholders) {
    if (key.empty()) continue;
    std::size_t position = 0;
    for (std::size_t match = text.find(key); match != std::wstring::npos; match = text.find(key, position)) {
      if (overlaps_claim(match, match + key.size())) {
        position = match + 1;
        continue;
      }
      claims.emplace(match, Claim{match + key.size(), &value});
      position = match + key.size();
    }
  }
  if (claims.empty()) return text;

  std::wstring result;
  result.reserve(text.size());
  std::size_t position = 0;
  for (const auto& [start, claim] : claims) {
    result.append(text, position, start - position);
    result += *claim.value;
    position = claim.end;
  }
  result.append(text, position, std::wstring::npos);
  text = std::move(result);
  return text;
}

}  // namespace kmtutils
