/*
 * Gives ribbon items the keyboard tips that pick them, then matches typed keys against such tips.
 * AssignKeyTips keeps the tips that items name themselves and fills in the others, with one
 * character each while enough are free and with two otherwise. CKeyTipInput holds the keys typed
 * so far and narrows the shown tips until one is complete. Both work in upper case.
 */
#include "libribbon/key_tips.h"

#include <set>


namespace libribbon {

namespace {

bool IsTipCharacter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'); }

wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

std::wstring UpperText(const std::wstring& text)
{
  std::wstring upper;
  for (const wchar_t c : text)
    upper += Upper(c);
  return upper;
}

// The characters of the caption a tip may come from: initials first, then the rest in order.
std::wstring Candidates(const std::wstring& caption)
{
  // Digits never count as initials, and any other character outside A to Z starts a new word:
  // "Save As 2" gives SA, then AVES2.
  std::wstring initials, rest;
  bool wordStart = true;
  for (const wchar_t raw : caption) {
    const wchar_t c = Upper(raw);
    if (!IsTipCharacter(c)) {
      wordStart = true;
      continue;
    }
    (wordStart && c >= L'A' ? initials : rest) += c;
    wordStart = false;
  }
  return initials + rest;
}

}  // namespace

std::vector<std::wstring> AssignKeyTips(const std::vector<KeyTipItem>& items)
{
  std::vector<std::wstring> tips(items.size());
  std::set<wchar_t> taken;
  std::size_t unnamed = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    tips[i] = UpperText(items[i].named);
    if (!tips[i].empty())
      taken.insert(tips[i].front());
    else
      ++unnamed;
  }
  static const std::wstring kDigits = L"1234567890";
  static const std::wstring kLetters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // With 4 of the 36 characters taken, 32 unnamed items still get one each; a 33rd moves them all
  // to two.
  const std::size_t free = kDigits.size() + kLetters.size() - taken.size();
  if (unnamed > free) {
    // Two characters each: a letter no single tip uses, then a digit.
    std::size_t next = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!tips[i].empty())
        continue;
      // The quotient by ten picks the letter and the remainder the digit: 12 gives B3. A taken
      // letter is skipped with its ten digits because a named tip already starts with it.
      while (next / kDigits.size() < kLetters.size() && taken.count(kLetters[next / kDigits.size()]) != 0)
        next += kDigits.size();
      if (next / kDigits.size() >= kLetters.size())
        break;  // more items than any two characters can tell apart: the rest show none
      tips[i] = std::wstring{kLetters[next / kDigits.size()], kDigits[next % kDigits.size()]};
      ++next;
    }
    return tips;
  }
  const auto takeFirstFree = [&taken](const std::wstring& from) -> wchar_t {
    for (const wchar_t c : from)
      if (taken.insert(c).second)
        return c;
    return 0;
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!tips[i].empty())
      continue;
    wchar_t c = takeFirstFree(Candidates(items[i].caption));
    if (c == 0)
      c = takeFirstFree(kDigits);
    if (c == 0)
      c = takeFirstFree(kLetters);
    tips[i] = std::wstring(1, c);
  }
  return tips;
}

int CKeyTipInput::Type(wchar_t key)
{
  const std::wstring typed = m_typed + Upper(key);
  bool partial = false;
  for (std::size_t i = 0; i < m_tips.size(); ++i) {
    if (m_tips[i].empty() || m_tips[i].compare(0, typed.size(), typed) != 0)
      continue;
    if (m_tips[i].size() == typed.size()) {
      m_typed.clear();
      return static_cast<int>(i);
    }
    partial = true;
  }
  // m_typed stays as it was, so another key can be tried after a wrong one.
  if (!partial)
    return kNoMatch;
  m_typed = typed;
  return kPartial;
}

bool CKeyTipInput::IsShown(std::size_t index) const
{
  // Before the first key m_typed is empty and matches the start of any tip.
  return index < m_tips.size() && !m_tips[index].empty() && m_tips[index].compare(0, m_typed.size(), m_typed) == 0;
}

}  // namespace libribbon
