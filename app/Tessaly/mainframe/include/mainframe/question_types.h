#pragma once
// The question kinds the Add question panel offers: one button and one menu item a kind,
// both under the same identifier, sending the editor the same command.

#include <span>

namespace mainframe {

struct QuestionType {
  const wchar_t* id;
  const wchar_t* command;  // sent with "AddNewQuestion"
  const wchar_t* captionKey;
  const wchar_t* tooltipTitleKey;
  const wchar_t* descriptionKey;
  int icon;     // 16 x 16
  int picture;  // shown at its own size in the rich tooltip
};

// In button order; the edition's kinds are the first three of each.
std::span<const QuestionType> GradedQuestionTypes();
std::span<const QuestionType> SurveyQuestionTypes();
// The survey menu lists essay last.
std::span<const QuestionType> SurveyMenuTypes();
inline constexpr int kEditionKindsPerGroup = 3;

}  // namespace mainframe
