/*
 * Hands the path to the editor before asking it to open; without a view or editor nothing is
 * asked.
 */
#include "shell_app/quiz_doc_template.h"

namespace shell_app {

std::unique_ptr<CQuizDoc> CQuizDocTemplate::OpenDocumentFile(const std::wstring& path)
{
  if (childView_ != nullptr) {
    if (const auto editor = childView_->GetEditQuizWnd()) {
      editor->SetPendingOpenPath(path);
      editor->CallOpenQuiz();
    }
  }
  return std::make_unique<CQuizDoc>();
}

}  // namespace shell_app
