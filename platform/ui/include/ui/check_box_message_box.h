#pragma once
// A message box with a check box under its text ("Don't show this message again"), which
// answers the button pressed and whether the box was ticked. One is installed per process.

#include <string>

#include "ui/installed.h"
#include "ui/owner_window.h"

namespace ui {

struct CheckBoxAnswer {
  int button = 0;  // IDOK, IDYES, ...; 0 when no box could be shown
  bool checked = false;
};

class ICheckBoxMessageBox {
public:
  virtual ~ICheckBoxMessageBox() = default;
  // A modal box over owner (null for none); type as for IMessageBox.
  virtual CheckBoxAnswer Show(HWND owner, const std::wstring& text, const std::wstring& caption,
                              const std::wstring& checkBoxText, unsigned type) = 0;
};

ICheckBoxMessageBox* Install(ICheckBoxMessageBox* box);
// The installed box; null in a process without a display.
ICheckBoxMessageBox* GetCheckBoxMessageBox();

}  // namespace ui
