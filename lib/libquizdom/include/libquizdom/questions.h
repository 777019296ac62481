/*
 * Declares how a quiz's slides are created and held: as one sequence of the common base type,
 * filled by one factory per kind. A caller picks the kind by the factory it calls, then fills in
 * the slide through the returned reference, since no factory takes arguments. That reference
 * doesn't own the slide, so it must not be used after the collection has dropped it.
 */
#pragma once
// The slide collection of a quiz. Slides enter it only through its 24 factories, each of which
// makes a slide of one kind in its initial state, appends it and returns it as its own kind.

#include "libquizdom/collection.h"
#include "libquizdom/slides.h"

namespace libquizdom {

// Iteration yields the base type, so the precise kind is known statically only from a factory's
// return value; later readers need a cast.
class IQuestions : public ICollection<IBasicSlide> {
public:
  virtual IMultipleChoiceTextQuestion& AddMultipleChoiceTextQuestion() = 0;
  virtual IFillInTheBlankQuestion& AddFillInTheBlankQuestion() = 0;
  virtual ITypeInQuestion& AddTypeInQuestion() = 0;
  virtual IMatchingQuestion& AddMatchingQuestion() = 0;
  virtual IMultipleChoiceQuestion& AddMultipleChoiceQuestion() = 0;
  virtual IMultipleResponseQuestion& AddMultipleResponseQuestion() = 0;
  virtual INumericQuestion& AddNumericQuestion() = 0;
  virtual ISequenceQuestion& AddSequenceQuestion() = 0;
  virtual ITrueFalseQuestion& AddTrueFalseQuestion() = 0;
  virtual IWordBankQuestion& AddWordBankQuestion() = 0;
  virtual IEssayQuestion& AddEssayQuestion() = 0;
  virtual IHotspotQuestion& AddHotspotQuestion() = 0;
  virtual ILikertScaleQuestion& AddLikertScaleQuestion() = 0;
  virtual IPickOneQuestion& AddPickOneQuestion() = 0;
  virtual IYesNoQuestion& AddYesNoQuestion() = 0;
  virtual IPickManyQuestion& AddPickManyQuestion() = 0;
  virtual IShortAnswerQuestion& AddShortAnswerQuestion() = 0;
  // Survey kinds have factories and types of their own, so whether a slide is a survey is settled
  // by the call that creates it, not by a flag passed here.
  virtual INumericSurveyQuestion& AddNumericSurveyQuestion() = 0;
  virtual IRankingQuestion& AddRankingQuestion() = 0;
  virtual IMatchingSurveyQuestion& AddMatchingSurveyQuestion() = 0;
  virtual IWhichWordQuestion& AddWhichWordQuestion() = 0;
  virtual IBlankSlide& AddBlankSlide() = 0;
  virtual IMultipleChoiceTextSurveyQuestion& AddMultipleChoiceTextSurveyQuestion() = 0;
  // A further kind needs a pure virtual here and an override in CQuestions, which otherwise
  // becomes abstract and can't be instantiated.
  virtual IFillInTheBlankSurveyQuestion& AddFillInTheBlankSurveyQuestion() = 0;
};

// The factories live in questions.cpp, the one place that needs every slide class.
class CQuestions : public CCollectionImpl<IQuestions, IBasicSlide, IBasicSlide> {
public:
  // The overrides return the interface types, so callers need no concrete slide class; a covariant
  // concrete return type would have to be complete at this point.
  IMultipleChoiceTextQuestion& AddMultipleChoiceTextQuestion() override;
  IFillInTheBlankQuestion& AddFillInTheBlankQuestion() override;
  ITypeInQuestion& AddTypeInQuestion() override;
  IMatchingQuestion& AddMatchingQuestion() override;
  IMultipleChoiceQuestion& AddMultipleChoiceQuestion() override;
  IMultipleResponseQuestion& AddMultipleResponseQuestion() override;
  INumericQuestion& AddNumericQuestion() override;
  ISequenceQuestion& AddSequenceQuestion() override;
  ITrueFalseQuestion& AddTrueFalseQuestion() override;
  IWordBankQuestion& AddWordBankQuestion() override;
  IEssayQuestion& AddEssayQuestion() override;
  IHotspotQuestion& AddHotspotQuestion() override;
  ILikertScaleQuestion& AddLikertScaleQuestion() override;
  IPickOneQuestion& AddPickOneQuestion() override;
  IYesNoQuestion& AddYesNoQuestion() override;
  IPickManyQuestion& AddPickManyQuestion() override;
  IShortAnswerQuestion& AddShortAnswerQuestion() override;
  INumericSurveyQuestion& AddNumericSurveyQuestion() override;
  IRankingQuestion& AddRankingQuestion() override;
  IMatchingSurveyQuestion& AddMatchingSurveyQuestion() override;
  IWhichWordQuestion& AddWhichWordQuestion() override;
  IBlankSlide& AddBlankSlide() override;
  IMultipleChoiceTextSurveyQuestion& AddMultipleChoiceTextSurveyQuestion() override;
  IFillInTheBlankSurveyQuestion& AddFillInTheBlankSurveyQuestion() override;
};

}  // namespace libquizdom
