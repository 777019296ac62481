/*
 * Finds a slide's export index by testing it against a list of kind interfaces, where the position
 * in the list is the index. The list must keep the order of the enumeration, since the number
 * found is returned as it is.
 */
#include "publish/word_export_kind.h"

#include <tuple>

namespace {

using namespace libquizdom;

// In index order: the position of an interface here is its index.
using Kinds = std::tuple<ITrueFalseQuestion, IMultipleChoiceQuestion, IMultipleResponseQuestion, ITypeInQuestion,
                         IMatchingQuestion, ISequenceQuestion, INumericQuestion, IFillInTheBlankQuestion,
                         IMultipleChoiceTextQuestion, IWordBankQuestion, IEssayQuestion, IHotspotQuestion,
                         ILikertScaleQuestion, IYesNoQuestion, IPickOneQuestion, IPickManyQuestion,
                         IShortAnswerQuestion, INumericSurveyQuestion, IRankingQuestion, IMatchingSurveyQuestion,
                         IWhichWordQuestion, IBlankSlide, IFillInTheBlankSurveyQuestion,
                         IMultipleChoiceTextSurveyQuestion>;
// Catches a kind added on one side only. It compares counts, so two swapped entries would still
// compile.
static_assert(std::tuple_size_v<Kinds> == kWordExportKindCount);

// Each dynamic_cast that succeeds stores its position and ends the || chain. A slide implementing
// both ITrueFalseQuestion and IYesNoQuestion gets 0, not 13.
template <std::size_t... I>
int FirstKind(const IBasicSlide& slide, std::index_sequence<I...>)
{
  int kind = -1;
  // Left to right, stopping at the first interface the slide implements.
  (void)((dynamic_cast<const std::tuple_element_t<I, Kinds>*>(&slide) != nullptr ? (kind = static_cast<int>(I), true)
                                                                                  : false) ||
         ...);
  return kind;
}

}  // namespace

int GetWordExportQuestionKind(const IBasicSlide& slide)
{
  const int kind = FirstKind(slide, std::make_index_sequence<std::tuple_size_v<Kinds>>());
  // The -1 of an unmatched slide must not get out, because callers use the result as an index.
  return kind < 0 ? kWordExportBlankSlide : kind;
}
