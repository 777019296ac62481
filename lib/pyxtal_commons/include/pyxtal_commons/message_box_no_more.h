#pragma once
// A message box with a "do not show this message again" check box. The caller keeps the
// user's choice in its own settings: nothing is recorded anywhere else, so a later box is
// never suppressed behind the caller's back.

#include <string>

#include "ui/owner_window.h"

namespace pyxtal_commons {

class CMessageBoxNoMore {
public:
  CMessageBoxNoMore() = default;
  virtual ~CMessageBoxNoMore() = default;

  // Shows the box through the installed check-box box and answers the button pressed
  // (IDYES, IDNO, ...), with dontShowAgain telling whether the box was ticked. Without a
  // check-box box it falls back to a plain box and dontShowAgain is false; a box that cannot
  // be shown at all answers 0.
  int Show(ui::HWND owner, const std::wstring& text, const std::wstring& caption, bool& dontShowAgain,
           unsigned type);
};

}  // namespace pyxtal_commons
