/*
 * Creates the slides of a quiz, one Add method for each kind. Each method picks the concrete
 * class, leaves the creation to the shared AddNew template and returns the new object as its
 * interface, so callers never name a concrete class. No Add method takes arguments; the caller
 * sets up the slide afterwards through the returned reference.
 */
#include "libquizdom/questions.h"

#include "libquizdom/slide_impl.h"

namespace libquizdom {

// The template argument is the only place where this interface is tied to its class. A new kind
// needs its own pair of types and a method of this form, and the return type makes the compiler
// refuse a class that doesn't implement the interface.
IMultipleChoiceTextQuestion& CQuestions::AddMultipleChoiceTextQuestion()
{
  return AddNew<CMultipleChoiceTextQuestion>();
}
IFillInTheBlankQuestion& CQuestions::AddFillInTheBlankQuestion() { return AddNew<CFillInTheBlankQuestion>(); }
ITypeInQuestion& CQuestions::AddTypeInQuestion() { return AddNew<CTypeInQuestion>(); }
IMatchingQuestion& CQuestions::AddMatchingQuestion() { return AddNew<CMatchingQuestion>(); }
IMultipleChoiceQuestion& CQuestions::AddMultipleChoiceQuestion() { return AddNew<CMultipleChoiceQuestion>(); }
IMultipleResponseQuestion& CQuestions::AddMultipleResponseQuestion() { return AddNew<CMultipleResponseQuestion>(); }
INumericQuestion& CQuestions::AddNumericQuestion() { return AddNew<CNumericQuestion>(); }
ISequenceQuestion& CQuestions::AddSequenceQuestion() { return AddNew<CSequenceQuestion>(); }
ITrueFalseQuestion& CQuestions::AddTrueFalseQuestion() { return AddNew<CTrueFalseQuestion>(); }
IWordBankQuestion& CQuestions::AddWordBankQuestion() { return AddNew<CWordBankQuestion>(); }
IEssayQuestion& CQuestions::AddEssayQuestion() { return AddNew<CEssayQuestion>(); }
IHotspotQuestion& CQuestions::AddHotspotQuestion() { return AddNew<CHotspotQuestion>(); }
ILikertScaleQuestion& CQuestions::AddLikertScaleQuestion() { return AddNew<CLikertScaleQuestion>(); }
IPickOneQuestion& CQuestions::AddPickOneQuestion() { return AddNew<CPickOneQuestion>(); }
IYesNoQuestion& CQuestions::AddYesNoQuestion() { return AddNew<CYesNoQuestion>(); }
IPickManyQuestion& CQuestions::AddPickManyQuestion() { return AddNew<CPickManyQuestion>(); }
IShortAnswerQuestion& CQuestions::AddShortAnswerQuestion() { return AddNew<CShortAnswerQuestion>(); }
INumericSurveyQuestion& CQuestions::AddNumericSurveyQuestion() { return AddNew<CNumericSurveyQuestion>(); }
IRankingQuestion& CQuestions::AddRankingQuestion() { return AddNew<CRankingQuestion>(); }
IMatchingSurveyQuestion& CQuestions::AddMatchingSurveyQuestion() { return AddNew<CMatchingSurveyQuestion>(); }
IWhichWordQuestion& CQuestions::AddWhichWordQuestion() { return AddNew<CWhichWordQuestion>(); }
// A blank slide goes through the same AddNew as the questions.
IBlankSlide& CQuestions::AddBlankSlide() { return AddNew<CBlankSlide>(); }
// The survey form has an interface and class of its own, so the choice between it and
// AddMultipleChoiceTextQuestion is made at creation, not by a flag passed here.
IMultipleChoiceTextSurveyQuestion& CQuestions::AddMultipleChoiceTextSurveyQuestion()
{
  return AddNew<CMultipleChoiceTextSurveyQuestion>();
}
IFillInTheBlankSurveyQuestion& CQuestions::AddFillInTheBlankSurveyQuestion()
{
  return AddNew<CFillInTheBlankSurveyQuestion>();
}

}  // namespace libquizdom
