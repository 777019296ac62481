#pragma once
// The rules of the filtering edit boxes of the General page (width, height, frame rate): which
// typed, pasted and set texts they take, when the focus jumps on at the length limit and what
// Enter and Escape tell the parent. A refused input sounds the beep (ui::Beep). The toolkit box
// applies these rules; this part needs no window.

#include <cstdint>
#include <optional>
#include <string>

namespace publish {

enum FilterEditOption : unsigned {
  kFilterJumpAtLimit = 1,  // the focus moves on once the caret stands at the length limit
  kFilterAllowedSet = 2,   // only characters of the allowed set (and one separator) are taken
  kFilterForbiddenSet = 4, // characters of the forbidden set are refused
};

// The notification codes the parent gets for Enter and Escape.
constexpr std::uint32_t kFilterEditEnter = 0xF0000000;
constexpr std::uint32_t kFilterEditEscape = 0xF0000001;

// Each set holds at most this many characters; the rest of a longer set is dropped.
constexpr std::size_t kFilterSetLimit = 63;

class CFilterEditRules {
public:
  // Empties both sets and clears the separator and the options, as subclassing a box does.
  void Reset();
  void SetOptions(unsigned options) { options_ = options; }
  unsigned GetOptions() const { return options_; }
  void SetAllowedSet(const std::wstring& set) { allowed_ = set.substr(0, kFilterSetLimit); }
  void SetForbiddenSet(const std::wstring& set) { forbidden_ = set.substr(0, kFilterSetLimit); }
  // 0 for none. The separator may occur once even when the allowed set lacks it.
  void SetSeparator(wchar_t separator) { separator_ = separator; }
  void SetWantAllKeys(bool want) { wantAllKeys_ = want; }
  bool GetWantAllKeys() const { return wantAllKeys_; }

  // A typed character, with the box's text before it. Characters typed with Ctrl or Alt, and
  // control characters, always pass. False, after a beep, when it is refused.
  bool AcceptChar(wchar_t ch, bool ctrlOrAltDown, const std::wstring& text) const;
  // Whether a whole text is allowed, without a beep.
  bool IsTextAllowed(const std::wstring& text) const;
  // A text to be set: false, after a beep, when it is refused (the box keeps its text).
  bool AcceptSetText(const std::wstring& text) const;
  // The text after a paste: the pasted result when allowed, else the text before it, after a
  // beep.
  std::wstring AfterPaste(const std::wstring& before, const std::wstring& after) const;
  // Whether the focus moves on with the caret at the position.
  bool ShouldJump(std::size_t caret, std::size_t limit) const
  {
    return (options_ & kFilterJumpAtLimit) != 0 && limit != 0 && caret >= limit;
  }
  // The parent's notification for a key, if any: Enter and Escape.
  enum class Key { Enter, Escape, Other };
  static std::optional<std::uint32_t> KeyNotification(Key key);

private:
  bool Refused(wchar_t ch, bool separatorFree) const;

  unsigned options_ = 0;
  std::wstring allowed_;
  std::wstring forbidden_;
  wchar_t separator_ = 0;
  bool wantAllKeys_ = false;
};

// The tags box's grey hint: shown while the tags are empty and the box has no focus, and
// never stored as tags. The page writes what these answer into the box and asks StoreChange
// on each change notification.
class CTagsHint {
public:
  // Text for the box, when it is to change.
  std::optional<std::wstring> OnSetFocus(bool tagsEmpty);
  std::optional<std::wstring> OnKillFocus(bool tagsEmpty, const std::wstring& hint);
  // The text the view's SetTags writes: the hint for empty tags.
  std::wstring OnSetTags(const std::wstring& tags, const std::wstring& hint);
  // Whether a change notification of the box is stored; the one that follows writing the
  // hint is not.
  bool StoreChange();
  bool UseHintColour(bool tagsEmpty) const { return tagsEmpty && !focused_; }
  bool HasFocus() const { return focused_; }

private:
  bool focused_ = false;
  bool swallow_ = false;
};

}  // namespace publish
