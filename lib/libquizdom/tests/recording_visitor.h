#pragma once
// A visitor of all 24 slide kinds that logs which Visit ran, and with which object.

#include <typeindex>
#include <typeinfo>
#include <vector>

#include "libquizdom/slide_visitor.h"

namespace quizdom_test {

using namespace libquizdom;

class CRecordingVisitor : public Loki::BaseVisitor, public AllSlidesVisitor {
public:
  struct Visit {
    std::type_index kind;
    const void* slide;
  };
  std::vector<Visit> visits;

// The slide is logged as its whole object, whatever interface it came through.
#define RECORD_VISIT(K) \
  void Visit(const K& slide) override { visits.push_back({typeid(K), dynamic_cast<const void*>(&slide)}); }
  RECORD_VISIT(IMultipleChoiceTextQuestion)
  RECORD_VISIT(IFillInTheBlankQuestion)
  RECORD_VISIT(ITypeInQuestion)
  RECORD_VISIT(IMatchingQuestion)
  RECORD_VISIT(IMultipleChoiceQuestion)
  RECORD_VISIT(IMultipleResponseQuestion)
  RECORD_VISIT(INumericQuestion)
  RECORD_VISIT(ISequenceQuestion)
  RECORD_VISIT(ITrueFalseQuestion)
  RECORD_VISIT(IWordBankQuestion)
  RECORD_VISIT(IEssayQuestion)
  RECORD_VISIT(IHotspotQuestion)
  RECORD_VISIT(ILikertScaleQuestion)
  RECORD_VISIT(IPickOneQuestion)
  RECORD_VISIT(IYesNoQuestion)
  RECORD_VISIT(IPickManyQuestion)
  RECORD_VISIT(IShortAnswerQuestion)
  RECORD_VISIT(INumericSurveyQuestion)
  RECORD_VISIT(IRankingQuestion)
  RECORD_VISIT(IMatchingSurveyQuestion)
  RECORD_VISIT(IWhichWordQuestion)
  RECORD_VISIT(IBlankSlide)
  RECORD_VISIT(IMultipleChoiceTextSurveyQuestion)
  RECORD_VISIT(IFillInTheBlankSurveyQuestion)
#undef RECORD_VISIT
};

}  // namespace quizdom_test
