#pragma once
// Tool tips of a dialog from the string table: the dialog's tip is the string numbered like
// the dialog, each control's the string numbered like the control.

#include <cstddef>
#include <string>

namespace pyxtal_commons {

// A window as the tips see it: its identifier and its children, in the toolkit's order.
class IToolTipWindow {
public:
  virtual ~IToolTipWindow() = default;
  virtual int GetId() const = 0;
  virtual void SetToolTip(const std::wstring& text) = 0;
  virtual std::size_t GetChildCount() const = 0;
  // Valid while the window is; index below GetChildCount.
  virtual IToolTipWindow& GetChild(std::size_t index) = 0;
};

// The dialog gets string `dialogId`, and every window below it whose identifier is not -1
// the string of its identifier (kmtutils::LoadStringResource). A window without a string
// gets no tip.
void AddToolTipsFromStrings(IToolTipWindow& dialog, int dialogId);

}  // namespace pyxtal_commons
