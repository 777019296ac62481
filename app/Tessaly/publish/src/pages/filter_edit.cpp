/*
 * Decides which characters an edit box takes, whether typed, pasted or set by code, and shows a
 * hint in an empty tags box. The rules hold no text of their own, so the caller passes it in and
 * puts back what is returned.
 */
#include "publish/filter_edit.h"

#include <ui/beep.h>

namespace publish {

void CFilterEditRules::Reset()
{
  options_ = 0;
  allowed_.clear();
  forbidden_.clear();
  separator_ = 0;
}

bool CFilterEditRules::Refused(wchar_t ch, bool separatorFree) const
{
  // The forbidden set wins over everything else. With digits allowed and '.' as separator, "1.5"
  // passes, but in "1.5.2" the second '.' is refused.
  if ((options_ & kFilterForbiddenSet) != 0 && forbidden_.find(ch) != std::wstring::npos) return true;
  if ((options_ & kFilterAllowedSet) != 0 && allowed_.find(ch) == std::wstring::npos)
    return !(separator_ != 0 && ch == separator_ && separatorFree);
  return false;
}

bool CFilterEditRules::AcceptChar(wchar_t ch, bool ctrlOrAltDown, const std::wstring& text) const
{
  // Shortcuts and control characters such as Backspace (8) are not text; pasted text is judged in
  // AfterPaste.
  if (ctrlOrAltDown || ch < 32) return true;
  const bool separatorFree = text.find(separator_) == std::wstring::npos;
  if (!Refused(ch, separatorFree)) return true;
  ui::Beep();
  return false;
}

bool CFilterEditRules::IsTextAllowed(const std::wstring& text) const
{
  bool separatorFree = true;
  for (const wchar_t ch : text) {
    if (Refused(ch, separatorFree)) return false;
    if (separator_ != 0 && ch == separator_) separatorFree = false;
  }
  return true;
}

bool CFilterEditRules::AcceptSetText(const std::wstring& text) const
{
  if (IsTextAllowed(text)) return true;
  ui::Beep();
  return false;
}

std::wstring CFilterEditRules::AfterPaste(const std::wstring& before, const std::wstring& after) const
{
  if (IsTextAllowed(after)) return after;
  ui::Beep();
  return before;
}

std::optional<std::uint32_t> CFilterEditRules::KeyNotification(Key key)
{
  switch (key) {
  case Key::Enter:
    return kFilterEditEnter;
  case Key::Escape:
    return kFilterEditEscape;
  default:
    return std::nullopt;
  }
}

std::optional<std::wstring> CTagsHint::OnSetFocus(bool tagsEmpty)
{
  focused_ = true;
  if (!tagsEmpty) return std::nullopt;
  return std::wstring();
}

std::optional<std::wstring> CTagsHint::OnKillFocus(bool tagsEmpty, const std::wstring& hint)
{
  focused_ = false;
  if (!tagsEmpty) return std::nullopt;
  swallow_ = true;
  return hint;
}

std::wstring CTagsHint::OnSetTags(const std::wstring& tags, const std::wstring& hint)
{
  if (!tags.empty() || focused_) return tags;
  swallow_ = true;
  return hint;
}

bool CTagsHint::StoreChange()
{
  // The flag covers one change: after a hint is shown the next call returns false, the one after
  // it true.
  const bool store = !swallow_;
  swallow_ = false;
  return store;
}

}  // namespace publish
