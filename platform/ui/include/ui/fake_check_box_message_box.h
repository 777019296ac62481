#pragma once
// A check-box box for tests: records what would have been shown and answers from a queue.

#include <deque>
#include <string>
#include <vector>

#include "ui/check_box_message_box.h"

namespace ui {

struct CheckBoxMessageBoxCall {
  HWND owner = nullptr;
  std::wstring text;
  std::wstring caption;
  std::wstring checkBoxText;
  unsigned type = 0;
};

class CFakeCheckBoxMessageBox : public ICheckBoxMessageBox {
public:
  // Answers for the next boxes, in order. Once they run out a box answers its first button,
  // unticked.
  void QueueAnswer(int button, bool checked);
  // Throws std::logic_error when the queued button is no button of the box's type.
  CheckBoxAnswer Show(HWND owner, const std::wstring& text, const std::wstring& caption,
                      const std::wstring& checkBoxText, unsigned type) override;

  const std::vector<CheckBoxMessageBoxCall>& Calls() const { return calls_; }

private:
  std::deque<CheckBoxAnswer> answers_;
  std::vector<CheckBoxMessageBoxCall> calls_;
};

}  // namespace ui
