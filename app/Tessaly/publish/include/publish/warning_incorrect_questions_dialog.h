#pragma once
// The warning that lists the questions that are not ready (template 2078), without its
// window: a warning icon, a fixed explanation, the list read-only and a Close button. It
// decides nothing; its end code is not used.

#include <string>

#include "ui/owner_window.h"

namespace publish {

constexpr int kWarningIncorrectQuestionsTemplate = 2078;
constexpr int kWarningIncorrectQuestionsIcon = 225;
constexpr int kWarningIncorrectQuestionsText = 226;
constexpr int kWarningIncorrectQuestionsList = 227;

class IWarningIncorrectQuestionsView {
public:
  virtual ~IWarningIncorrectQuestionsView() = default;
  // The toolkit's own warning icon in the icon control.
  virtual void ShowWarningIcon(int id) = 0;
  virtual void SetControlText(int id, const std::wstring& text) = 0;
  virtual void EndDialog(int code) = 0;
};

class CWarningIncorrectQuestionsDialog {
public:
  // One line per question, as the editor builds it.
  explicit CWarningIncorrectQuestionsDialog(std::wstring list) : list_(std::move(list)) {}
  const std::wstring& GetList() const { return list_; }

  // After the texts are translated: the icon and the list. False: no control gets the focus.
  bool OnInitDialog(IWarningIncorrectQuestionsView& view);
  // Close and Escape (IDCANCEL) end the dialog with 0; there is no OK, so Enter does nothing.
  void OnCommand(IWarningIncorrectQuestionsView& view, int id);

private:
  std::wstring list_;
};

// Runs the dialog over the owner through the installed publish dialog views.
void ShowWarningIncorrectQuestions(ui::HWND owner, const std::wstring& list);

}  // namespace publish
