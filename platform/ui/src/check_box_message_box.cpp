/*
 * Holds the process's check-box message box in an atomic pointer, which Install swaps for the new
 * one while handing back the old, and scripts a box for tests. The scripted box records each
 * request, gets the valid buttons from MessageBoxButtons and answers from its queue.
 */
#include "ui/check_box_message_box.h"

#include <atomic>
#include <stdexcept>

#include "ui/fake_check_box_message_box.h"
#include "ui/fake_message_box.h"

namespace ui {

namespace {

std::atomic<ICheckBoxMessageBox*> installedBox{nullptr};

}  // namespace

ICheckBoxMessageBox* Install(ICheckBoxMessageBox* box) { return installedBox.exchange(box); }
ICheckBoxMessageBox* GetCheckBoxMessageBox() { return installedBox.load(); }

void CFakeCheckBoxMessageBox::QueueAnswer(int button, bool checked) { answers_.push_back({button, checked}); }

CheckBoxAnswer CFakeCheckBoxMessageBox::Show(HWND owner, const std::wstring& text, const std::wstring& caption,
                                             const std::wstring& checkBoxText, unsigned type)
{
  // Recorded before anything can throw, so a box of unknown type or with a mismatched answer still
  // appears in Calls().
  calls_.push_back({owner, text, caption, checkBoxText, type});
  const std::vector<int> buttons = MessageBoxButtons(type);
  if (answers_.empty())
    return {buttons.front(), false};
  const CheckBoxAnswer answer = answers_.front();
  answers_.pop_front();
  for (const int button : buttons) {
    if (button == answer.button)
      return answer;
  }
  throw std::logic_error("queued answer is no button of the message box");
}

}  // namespace ui
