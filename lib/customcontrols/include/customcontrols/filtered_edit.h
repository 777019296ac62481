#pragma once
// An edit field that refuses a set of characters, typed or pasted (the file-name box forbids
// < > | ? * \ / : and the double quote). Its toolkit view (CFilteredEditView) asks it about
// each typed character and hands it each paste.

#include <set>
#include <string>

#include <ui/owner_window.h>

namespace customcontrols {

// The edit field as the filter sees it.
class ITextField {
public:
  virtual ~ITextField() = default;
  // Replaces the selection (or inserts at the caret) as one step the user can undo.
  virtual void ReplaceSelection(const std::wstring& text) = 0;
  virtual ui::HWND GetWindow() const = 0;
};

class CFilteredEdit {
public:
  static constexpr wchar_t kBackspace = 8;

  // The set becomes exactly the characters of the text.
  void SetForbiddenChars(const std::wstring& chars) { forbidden_ = {chars.begin(), chars.end()}; }
  bool IsCharAllowed(wchar_t ch) const { return !forbidden_.contains(ch); }
  // Whether a typed character reaches the field: allowed ones, and backspace always.
  bool OnChar(wchar_t ch) const { return ch == kBackspace || IsCharAllowed(ch); }
  // The text without any forbidden character.
  std::wstring Filter(const std::wstring& text) const;
  void InsertFiltered(ITextField& field, const std::wstring& text) const;
  // Pastes the clipboard's text without the forbidden characters; false when it has none.
  bool OnPaste(ITextField& field) const;

private:
  std::set<wchar_t> forbidden_;
};

}  // namespace customcontrols
