#pragma once
// A message box for tests: records what would have been shown and answers without a display.

#include <deque>
#include <string>
#include <vector>

#include "ui/message_box.h"

namespace ui {

struct MessageBoxCall {
  HWND owner = nullptr;
  std::wstring text;
  std::wstring caption;
  unsigned type = 0;
};

// The buttons of a box type, the first one being what Enter presses; std::logic_error for a
// type without a known button set.
std::vector<int> MessageBoxButtons(unsigned type);

class CFakeMessageBox : public IMessageBox {
public:
  // Answers for the next boxes, in order. Once they run out, a box answers its first button
  // (IDOK, IDABORT, IDYES or IDRETRY), as pressing Enter on it would.
  void QueueAnswer(int answer);

  // Throws std::logic_error when the queued answer is no button of the box's type, which
  // means a test scripted the wrong box.
  int Show(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) override;

  const std::vector<MessageBoxCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

private:
  std::deque<int> answers_;
  std::vector<MessageBoxCall> calls_;
};

}  // namespace ui
