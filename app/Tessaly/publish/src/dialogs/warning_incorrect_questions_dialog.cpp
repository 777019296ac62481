/*
 * Shows a list of incorrect questions beside a warning icon, in a dialog that closes on the Cancel
 * command and ignores other ones.
 */
#include "publish/warning_incorrect_questions_dialog.h"

#include "publish/publish_dialog_views.h"
#include "win32/constants.h"

namespace publish {

bool CWarningIncorrectQuestionsDialog::OnInitDialog(IWarningIncorrectQuestionsView& view)
{
  view.ShowWarningIcon(kWarningIncorrectQuestionsIcon);
  view.SetControlText(kWarningIncorrectQuestionsList, list_);
  return false;
}

void CWarningIncorrectQuestionsDialog::OnCommand(IWarningIncorrectQuestionsView& view, int id)
{
  if (id == win32::IDCANCEL) view.EndDialog(0);
}

void ShowWarningIncorrectQuestions(ui::HWND owner, const std::wstring& list)
{
  CWarningIncorrectQuestionsDialog dialog(list);
  // Without views no warning appears, and the caller is not told.
  if (IPublishDialogViews* views = GetPublishDialogViews()) views->RunWarningIncorrectQuestionsDialog(owner, dialog);
}

}  // namespace publish
