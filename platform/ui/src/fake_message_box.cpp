/*
 * Maps message box types to their buttons and scripts a message box that records each call and
 * answers from a queue, checked against those buttons.
 */
#include "ui/fake_message_box.h"

#include <stdexcept>

#include "win32/constants.h"

namespace ui {

std::vector<int> MessageBoxButtons(unsigned type)
{
  // The mask leaves just the button set, so icon and default-button bits don't matter: MB_YESNO
  // with any icon gives IDYES, IDNO.
  switch (type & win32::MB_TYPEMASK) {
  case win32::MB_OK:
    return {win32::IDOK};
  case win32::MB_OKCANCEL:
    return {win32::IDOK, win32::IDCANCEL};
  case win32::MB_ABORTRETRYIGNORE:
    return {win32::IDABORT, win32::IDRETRY, win32::IDIGNORE};
  case win32::MB_YESNOCANCEL:
    return {win32::IDYES, win32::IDNO, win32::IDCANCEL};
  case win32::MB_YESNO:
    return {win32::IDYES, win32::IDNO};
  case win32::MB_RETRYCANCEL:
    return {win32::IDRETRY, win32::IDCANCEL};
  default:
    throw std::logic_error("message box type has no known button set");
  }
}

void CFakeMessageBox::QueueAnswer(int answer) { answers_.push_back(answer); }

int CFakeMessageBox::Show(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type)
{
  calls_.push_back({owner, text, caption, type});
  // An unknown type throws here, before the queue is touched, so the answer stays for the next
  // box.
  const std::vector<int> buttons = MessageBoxButtons(type);
  if (answers_.empty())
    return buttons.front();
  const int answer = answers_.front();
  // Taken off before the check, so a mismatched answer is used up even though Show throws.
  answers_.pop_front();
  for (const int button : buttons) {
    if (button == answer)
      return answer;
  }
  throw std::logic_error("queued answer is no button of the message box");
}

}  // namespace ui
