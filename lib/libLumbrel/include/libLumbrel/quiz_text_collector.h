#pragma once
// Gathers the characters that a published quiz draws in the fonts of its text styles, so that
// each embedded font carries only those.
//
// Both texts collections of the quiz (the quiz settings' and the skin settings') are walked in
// turn: their static texts, their message texts, then every slide, each text going to the fonts
// that the collection's quiz-text list gives its type. The quiz title comes last. The order of
// the walk is the order of the characters in each set.

#include <cstdint>
#include <string>
#include <vector>

#include "libLumbrel/publishing_interfaces.h"
#include "libquizdom/quiz.h"
#include "libquizdom/settings.h"
#include "libquizdom/slide_visitor.h"
#include "libquizdom/texts.h"

namespace libLumbrel {

class CQuizTextCollector : public IQuizTextCollector,
                           public Loki::BaseVisitor,
                           public libquizdom::SlideVisitor<libquizdom::ITrueFalseQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::ITypeInQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::ISequenceQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IMultipleChoiceQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IMultipleResponseQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::INumericQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IMatchingQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IFillInTheBlankQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IMultipleChoiceTextQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IWordBankQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IEssayQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IHotspotQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::ILikertScaleQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IPickOneQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IYesNoQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IPickManyQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IShortAnswerQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::INumericSurveyQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IRankingQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IMatchingSurveyQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IWhichWordQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IBlankSlide>,
                           public libquizdom::SlideVisitor<libquizdom::IFillInTheBlankSurveyQuestion>,
                           public libquizdom::SlideVisitor<libquizdom::IMultipleChoiceTextSurveyQuestion> {
public:
  CQuizTextCollector() = default;
  CQuizTextCollector(const CQuizTextCollector&) = delete;
  CQuizTextCollector& operator=(const CQuizTextCollector&) = delete;

  // A details item of a fill-in-the-blanks, multiple-choice-text, word-bank or which-word
  // question that is neither a text nor that kind's gap raises std::logic_error
  // "Invalid question details item in xml!"; what was added before stays in the sets.
  void Collect(const libquizdom::IQuiz& quiz, IQuizCharsets& charsets) override;

  // What a slide pass does for one slide: its texts go to the fonts of the quiz-text list.
  void CollectSlide(const libquizdom::IBasicSlide& slide, const libquizdom::IQuizTexts& quizTexts,
                    IQuizCharsets& charsets);

  void Visit(const libquizdom::ITrueFalseQuestion& question) override;
  void Visit(const libquizdom::ITypeInQuestion& question) override;
  void Visit(const libquizdom::ISequenceQuestion& question) override;
  void Visit(const libquizdom::IMultipleChoiceQuestion& question) override;
  void Visit(const libquizdom::IMultipleResponseQuestion& question) override;
  void Visit(const libquizdom::INumericQuestion& question) override;
  void Visit(const libquizdom::IMatchingQuestion& question) override;
  void Visit(const libquizdom::IFillInTheBlankQuestion& question) override;
  void Visit(const libquizdom::IMultipleChoiceTextQuestion& question) override;
  void Visit(const libquizdom::IWordBankQuestion& question) override;
  void Visit(const libquizdom::IEssayQuestion& question) override;
  void Visit(const libquizdom::IHotspotQuestion& question) override;
  void Visit(const libquizdom::ILikertScaleQuestion& question) override;
  void Visit(const libquizdom::IPickOneQuestion& question) override;
  void Visit(const libquizdom::IYesNoQuestion& question) override;
  void Visit(const libquizdom::IPickManyQuestion& question) override;
  void Visit(const libquizdom::IShortAnswerQuestion& question) override;
  void Visit(const libquizdom::INumericSurveyQuestion& question) override;
  void Visit(const libquizdom::IRankingQuestion& question) override;
  void Visit(const libquizdom::IMatchingSurveyQuestion& question) override;
  void Visit(const libquizdom::IWhichWordQuestion& question) override;
  void Visit(const libquizdom::IBlankSlide& slide) override;
  void Visit(const libquizdom::IFillInTheBlankSurveyQuestion& question) override;
  void Visit(const libquizdom::IMultipleChoiceTextSurveyQuestion& question) override;

private:
  void CollectTexts(const libquizdom::IQuestions& slides, const libquizdom::ITexts& texts, IQuizCharsets& charsets);
  void CollectStaticTexts(const libquizdom::IStaticTexts& texts, IQuizCharsets& charsets);
  void CollectMessageTexts(const libquizdom::IMessageTexts& texts, IQuizCharsets& charsets);
  void VisitSlides(const libquizdom::IQuestions& slides, const libquizdom::IQuizTexts& quizTexts,
                   IQuizCharsets& charsets);
  void CollectTitle(const std::wstring& title, const libquizdom::IQuizTexts& quizTexts, IQuizCharsets& charsets);

  // Within a slide pass, to the fonts of the current quiz-text list.
  void CollectSlideTexts(const libquizdom::IBasicSlide& slide);
  template <typename Question>
  void CollectSelection(const Question& question);
  template <typename Question>
  void CollectMatching(const Question& question);
  void CollectWords(const libquizdom::IWordBankWords& words);
  void CollectDirectionText(const libquizdom::ITextRange& text);
  void CollectFeedback(const libquizdom::IBasicSlide& slide);
  void CollectAnswerText(const std::wstring& text);
  void CollectAnswerTexts(const std::vector<std::wstring>& texts);
  void CollectSelectionAnswers(const libquizdom::IPickOneAnswers& answers);
  template <typename Text, typename Gap, typename Details>
  void CollectDetails(const Details& details);
  void FindFontsOfType(std::int32_t type, const std::wstring& text);

  // The context of the current slide pass; both null outside one.
  const libquizdom::IQuizTexts* quizTexts_ = nullptr;
  IQuizCharsets* charsets_ = nullptr;
};

}  // namespace libLumbrel
