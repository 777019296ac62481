#pragma once
// A set of characters that keeps the order in which they were first added, for text that is
// counted in UTF-16 code units (the characters an embedded font must carry).
//
// Membership of a character of the Basic Multilingual Plane is one test in a map of 65,536 bits,
// one per UTF-16 code unit, so adding text never searches the collected string. A character
// beyond it is two code units in UTF-16; it is kept and looked up whole, so the set never holds
// one half of a pair without the other.

#include <bitset>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace kmtutils {

class COrderedCharacterSet {
public:
  // Appends each character of the text that the set does not hold yet, in text order.
  // A surrogate pair held as two units counts as the one character it stands for; a lone
  // surrogate and a value beyond U+10FFFF are no character and are dropped, and so is every
  // character below `lowest`.
  void Add(std::wstring_view text, char32_t lowest = 0);
  bool Contains(char32_t c) const;
  // Whether the UTF-16 code unit appears in the UTF-16 form of the collected characters.
  bool ContainsUnit(char16_t unit) const { return units_.test(unit); }
  // The collected characters, in the order first added.
  const std::wstring& GetCharacters() const { return characters_; }
  bool IsEmpty() const { return characters_.empty(); }

private:
  std::bitset<0x10000> units_;
  // Characters beyond U+FFFF; their two units are marked in units_ as well.
  std::set<char32_t> supplementary_;
  std::wstring characters_;
};

}  // namespace kmtutils
