/*
 * Collects characters in first-seen order. Add joins surrogate pairs before it filters, so both
 * halves are judged as one character, and it appends only what the lookup sets lack.
 */
#include "kmtutils/ordered_character_set.h"

#include "kmtutils/unicode.h"

namespace kmtutils {

void COrderedCharacterSet::Add(std::wstring_view text, char32_t lowest)
{
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<char32_t>(text[i]);
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
      c = CombineSurrogates(c, static_cast<char32_t>(text[i + 1]));
      ++i;
    }
    if (!IsScalarValue(c) || c < lowest) continue;
    if (c < 0x10000) {
      if (units_.test(c)) continue;
      units_.set(c);
    } else {
      if (!supplementary_.insert(c).second) continue;
      const std::u16string pair = ToUtf16(std::wstring(1, static_cast<wchar_t>(c)));
      units_.set(pair[0]);
      units_.set(pair[1]);
    }
    characters_ += static_cast<wchar_t>(c);
  }
}

bool COrderedCharacterSet::Contains(char32_t c) const
{
  // units_ also marks the surrogates of supplementary characters, for ContainsUnit; without this
  // test such a half would pass for a collected character.
  if (!IsScalarValue(c)) return false;
  if (c < 0x10000) return units_.test(c);
  return supplementary_.count(c) != 0;
}

}  // namespace kmtutils
