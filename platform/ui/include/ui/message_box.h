#pragma once
// The message box: one installed per process, every box of the program goes through it.

#include <string>

#include "ui/installed.h"
#include "ui/owner_window.h"

namespace ui {

class IMessageBox {
public:
  virtual ~IMessageBox() = default;

  // A modal box over owner (null for none). type is a Win32 box type: button set (MB_OK,
  // MB_YESNO, ...), icon and default button. Returns the button pressed (IDOK, IDYES, ...),
  // or 0 when no box could be shown.
  virtual int Show(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) = 0;
};

// Installs the process's box (not owned; null removes it) and returns the one it replaces.
IMessageBox* SetMessageBox(IMessageBox* box);
inline IMessageBox* Install(IMessageBox* box) { return SetMessageBox(box); }

// Shows a box through the installed one. A process without one (no display) writes the
// caption and text to standard error instead, so the message is not lost, and returns 0 as a
// box that could not be shown.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type);

// Installs a box for its own lifetime and puts the earlier one back.
class CScopedMessageBox {
public:
  explicit CScopedMessageBox(IMessageBox& box) : previous_(SetMessageBox(&box)) {}
  ~CScopedMessageBox() { SetMessageBox(previous_); }
  CScopedMessageBox(const CScopedMessageBox&) = delete;
  CScopedMessageBox& operator=(const CScopedMessageBox&) = delete;

private:
  IMessageBox* previous_;
};

}  // namespace ui
