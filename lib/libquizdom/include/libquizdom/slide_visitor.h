#pragma once
// Visiting slides by kind (an acyclic visitor).
//
// A reader derives from Loki::BaseVisitor and from SlideVisitor<K> for each kind K it handles,
// and passes itself to IBasicSlide::Accept. Each slide is handed over only as its own kind
// interface: a multiple response question never reaches a multiple choice handler, and a slide
// whose kind the visitor does not handle is skipped without error.
//
//   class CEssayCounter : public Loki::BaseVisitor, public SlideVisitor<IEssayQuestion> {
//   public:
//     void Visit(const IEssayQuestion&) override { ++essays; }
//     int essays = 0;
//   };
//
// A visitor of every kind derives from Loki::BaseVisitor and AllSlidesVisitor, and overrides
// the 24 Visit functions.

#include <loki/Typelist.h>
#include <loki/Visitor.h>

#include "libquizdom/slides.h"

namespace libquizdom {

// The visitor interface of one kind: a virtual destructor and Visit(const K&).
template <typename Kind>
using SlideVisitor = Loki::Visitor<Kind, void, true>;

// The 24 kinds, in the declaration order of the factories of IQuestions.
using SlideKinds =
    LOKI_TYPELIST_24(IMultipleChoiceTextQuestion, IFillInTheBlankQuestion, ITypeInQuestion, IMatchingQuestion,
              IMultipleChoiceQuestion, IMultipleResponseQuestion, INumericQuestion, ISequenceQuestion,
              ITrueFalseQuestion, IWordBankQuestion, IEssayQuestion, IHotspotQuestion, ILikertScaleQuestion,
              IPickOneQuestion, IYesNoQuestion, IPickManyQuestion, IShortAnswerQuestion, INumericSurveyQuestion,
              IRankingQuestion, IMatchingSurveyQuestion, IWhichWordQuestion, IBlankSlide,
              IMultipleChoiceTextSurveyQuestion, IFillInTheBlankSurveyQuestion);

// SlideVisitor of every kind at once.
using AllSlidesVisitor = Loki::Visitor<SlideKinds, void, true>;

}  // namespace libquizdom
