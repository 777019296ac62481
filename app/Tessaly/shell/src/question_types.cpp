/*
 * Classifies a slide by the interfaces it implements, using dynamic casts held as function
 * pointers in two constant tables. One table gives each kind its number, the other lists the kinds
 * that count as graded, and the collection test asks the second for slide after slide. The tables
 * are separate, so a new graded kind needs an entry in both.
 */
#include "shell/question_types.h"

#include <stdexcept>

namespace {

using namespace libquizdom;

template <typename I>
bool Is(const IBasicSlide* slide)
{
  // A dynamic_cast of a null pointer yields null, so no slide matches no kind: GetQuestionTypeCode
  // then throws and IsGradedQuestion returns false.
  return dynamic_cast<const I*>(slide) != nullptr;
}

struct KindCode {
  bool (*is)(const IBasicSlide*);
  int code;
};

// In the order the kinds are tested: the first kind the slide implements gives its code.
// The blank slide keeps 0 although it comes after the word question.
constexpr KindCode kKindCodes[] = {
    {Is<ITrueFalseQuestion>, 1},
    {Is<IMultipleChoiceTextQuestion>, 2},
    {Is<IFillInTheBlankQuestion>, 3},
    {Is<ITypeInQuestion>, 4},
    {Is<IMatchingQuestion>, 5},
    {Is<IMultipleChoiceQuestion>, 6},
    {Is<IMultipleResponseQuestion>, 7},
    {Is<INumericQuestion>, 8},
    {Is<ISequenceQuestion>, 9},
    {Is<IWordBankQuestion>, 10},
    {Is<IEssayQuestion>, 11},
    {Is<IHotspotQuestion>, 12},
    {Is<ILikertScaleQuestion>, 13},
    {Is<IPickOneQuestion>, 14},
    {Is<IYesNoQuestion>, 15},
    {Is<IPickManyQuestion>, 16},
    {Is<IShortAnswerQuestion>, 17},
    {Is<INumericSurveyQuestion>, 18},
    {Is<IRankingQuestion>, 19},
    {Is<IMatchingSurveyQuestion>, 20},
    {Is<IWhichWordQuestion>, 21},
    {Is<IBlankSlide>, 0},
    {Is<IMultipleChoiceTextSurveyQuestion>, 22},
    {Is<IFillInTheBlankSurveyQuestion>, 23},
};

// These are the kinds numbered 1 to 10 and 12 in kKindCodes. The order has no effect on the
// answer, since a single match is enough.
constexpr bool (*kGradedKinds[])(const IBasicSlide*) = {
    Is<ITrueFalseQuestion>,  Is<IMultipleChoiceQuestion>, Is<IMultipleResponseQuestion>,   Is<ITypeInQuestion>,
    Is<IMatchingQuestion>,   Is<ISequenceQuestion>,       Is<INumericQuestion>,            Is<IFillInTheBlankQuestion>,
    Is<IMultipleChoiceTextQuestion>, Is<IWordBankQuestion>, Is<IHotspotQuestion>,
};

}  // namespace

int GetQuestionTypeCode(const IBasicSlide* slide)
{
  for (const auto& kind : kKindCodes)
    if (kind.is(slide)) return kind.code;
  throw std::logic_error("unknown question type");
}

bool IsGradedQuestion(const IBasicSlide* slide)
{
  for (const auto is : kGradedKinds)
    if (is(slide)) return true;
  return false;
}

bool HasGradedQuestion(const IQuestions& questions)
{
  for (std::uint32_t i = 0; i < questions.GetCount(); ++i)
    if (IsGradedQuestion(&questions.GetItem(i))) return true;
  return false;
}
