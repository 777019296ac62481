#include "pyxtal_commons/message_box_no_more.h"

#include <libi18n/global_translator.h>

#include "ui/check_box_message_box.h"
#include "ui/message_box.h"

namespace pyxtal_commons {

int CMessageBoxNoMore::Show(ui::HWND owner, const std::wstring& text, const std::wstring& caption,
                            bool& dontShowAgain, unsigned type)
{
  dontShowAgain = false;
  ui::ICheckBoxMessageBox* box = ui::GetCheckBoxMessageBox();
  if (!box)
    return ui::ShowMessageBox(owner, text, caption, type);
  std::wstring checkBoxText = libi18n::TranslateString(L"IDS_DONT_SHOW_AGAIN");
  // Before a translator is installed every text is empty; a blank box label would ask nothing.
  if (checkBoxText.empty())
    checkBoxText = L"Do not show this message again";
  const ui::CheckBoxAnswer answer = box->Show(owner, text, caption, checkBoxText, type);
  dontShowAgain = answer.button != 0 && answer.checked;
  return answer.button;
}

}  // namespace pyxtal_commons
