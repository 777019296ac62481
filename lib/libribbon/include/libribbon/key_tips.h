#pragma once

#include <string>
#include <vector>

namespace libribbon {

// One item that shows a key tip: its caption, and the tip the layout names for it (empty when
// it names none).
struct KeyTipItem {
  std::wstring caption;
  std::wstring named;
};

// The key tips of the items of one level (the tabs, the controls of a tab, a menu), in layout
// order. Named tips are kept, in upper case. Every other item takes, in layout order, the first
// free letter among the initials of its caption's words, else the first free letter or digit
// of its caption, else the first free digit 1-9 then 0, else the first free letter. When more
// items are left than free characters, each of them takes a letter and a digit ("A1") whose
// letter is no single tip, so no tip is the beginning of another.
std::vector<std::wstring> AssignKeyTips(const std::vector<KeyTipItem>& items);

// The keys typed at one level. A key is taken in upper case; a tip is reached once the keys
// typed spell it.
class CKeyTipInput {
 public:
  static constexpr int kNoMatch = -1;  // no tip begins so; what was typed before stays
  static constexpr int kPartial = -2;  // a tip begins so: more keys are needed

  explicit CKeyTipInput(std::vector<std::wstring> tips = {}) : m_tips(std::move(tips)) {}

  // The index of the tip the key completes, kPartial or kNoMatch.
  int Type(wchar_t key);
  // Whether the tip still shows: it begins with what was typed.
  bool IsShown(std::size_t index) const;
  const std::wstring& Typed() const { return m_typed; }
  const std::vector<std::wstring>& Tips() const { return m_tips; }
  void Reset() { m_typed.clear(); }

 private:
  std::vector<std::wstring> m_tips;
  std::wstring m_typed;
};

}  // namespace libribbon
