#pragma once
// The slides of a quiz: the 24 kind interfaces and the family interfaces they share.
//
// Graded questions carry points, attempts and three feedback texts; survey questions carry a
// skippable flag and one answer feedback; the blank slide carries a description and a feedback
// text. Every slide has a question text, a feedback type and five optional media.
//
// Readers tell kinds apart either through the visitor (slide_visitor.h), which hands each slide
// over as its own kind interface only, or by a dynamic cast of the IBasicSlide from the slide
// collection to a kind or family interface. Slides are made only by the factories of IQuestions
// (questions.h); slide_impl.h holds the classes behind them.

#include <cstdint>

#include <loki/Visitor.h>

#include "libquizdom/answer_lists.h"
#include "libquizdom/assets.h"
#include "libquizdom/details.h"
#include "libquizdom/hotspot_answers.h"
#include "libquizdom/matching.h"
#include "libquizdom/numeric_answers.h"
#include "libquizdom/text_range.h"
#include "libquizdom/word_lists.h"

namespace libquizdom {

// Feedback types, as the quiz XML's "feedbackType" names them.
constexpr std::int32_t kFeedbackTypeNone = 0;      // "none": no feedback
constexpr std::int32_t kFeedbackTypeQuestion = 1;  // "question": feedback per question (the default)

class IBasicSlide : public Loki::BaseVisitable<void, Loki::DefaultCatchAll, true> {
public:
  ~IBasicSlide() override = default;
  // Hands the slide to the visitor's Visit for its own kind; a visitor without one for this
  // kind is skipped silently.
  void Accept(Loki::BaseVisitor& visitor) const override = 0;

  // The five media refer to assets of the quiz's asset lists. Get of an unset medium throws
  // std::logic_error, Set with null throws std::invalid_argument and keeps the old reference;
  // Remove never throws.
  virtual bool HasImage() const = 0;
  // "image asset doesnt't exist"
  virtual const IImageAsset& GetImage() const = 0;
  // "null pointer is passed to QuestionImpl::SetImage"
  virtual void SetImage(const IImageAsset* image) = 0;
  virtual void RemoveImage() = 0;
  virtual bool HasSound() const = 0;
  // "sound object doesn't exist"
  virtual const ISoundAsset& GetSound() const = 0;
  // "Null pointer is passed to CQuestionImpl::SetSound"
  virtual void SetSound(const ISoundAsset* sound) = 0;
  virtual void RemoveSound() = 0;
  virtual bool HasVideo() const = 0;
  // "video object doesn't exist"
  virtual const IVideoAsset& GetVideo() const = 0;
  // "Null pointer is passed to CQuestionImpl::SetVideo"
  virtual void SetVideo(const IVideoAsset* video) = 0;
  virtual void RemoveVideo() = 0;
  virtual bool HasEquation() const = 0;
  // "equation asset doesn't exist"
  virtual const IEquationAsset& GetEquation() const = 0;
  // "null pointer is passed to QuestionImpl::SetEquation"
  virtual void SetEquation(const IEquationAsset* equation) = 0;
  virtual void RemoveEquation() = 0;
  virtual bool HasMovie() const = 0;
  // "flash object doesn't exist"
  virtual const IFlashAsset& GetMovie() const = 0;
  // "Null pointer is passed to CQuestionImpl::SetMovie"
  virtual void SetMovie(const IFlashAsset* movie) = 0;
  virtual void RemoveMovie() = 0;

  // The question text.
  virtual ITextRange& GetDirection() = 0;
  virtual const ITextRange& GetDirection() const = 0;
  // One of the kFeedbackType values; a new slide has kFeedbackTypeQuestion.
  virtual std::int32_t GetFeedbackType() const = 0;
  virtual void SetFeedbackType(std::int32_t type) = 0;
};

class IGradedQuestion : public IBasicSlide {
public:
  virtual bool HasPoints() const = 0;
  virtual void ResetPoints() = 0;
  // std::logic_error "the number of question points is undefined".
  virtual std::uint32_t GetPoints() const = 0;
  virtual void SetPoints(std::uint32_t points) = 0;
  // True when no number is set, which readers take as unlimited attempts.
  virtual bool IsAttemptsUndefined() const = 0;
  // std::logic_error "Attempts number is not defined".
  virtual std::uint32_t GetAttempts() const = 0;
  virtual void SetAttempts(std::uint32_t attempts) = 0;
  virtual void ResetAttempts() = 0;
  virtual ITextRange& GetCorrectFeedback() = 0;
  virtual const ITextRange& GetCorrectFeedback() const = 0;
  virtual ITextRange& GetIncorrectFeedback() = 0;
  virtual const ITextRange& GetIncorrectFeedback() const = 0;
  virtual ITextRange& GetPartialFeedback() = 0;
  virtual const ITextRange& GetPartialFeedback() const = 0;
};

class ISurveyQuestion : public IBasicSlide {
public:
  virtual bool HasSkippable() const = 0;
  // Whether the learner may skip the question; std::logic_error "Question skippable value is
  // not defined".
  virtual bool IsSkippable() const = 0;
  virtual void SetSkippable(bool skippable) = 0;
  virtual void ResetSkippable() = 0;
  // The feedback shown after an answer.
  virtual ITextRange& GetAnswerFeedback() = 0;
  virtual const ITextRange& GetAnswerFeedback() const = 0;
};

class IBlankSlide : public IBasicSlide {
public:
  // The slide's body text.
  virtual ITextRange& GetDescription() = 0;
  virtual const ITextRange& GetDescription() const = 0;
  virtual ITextRange& GetAnswerFeedback() = 0;
  virtual const ITextRange& GetAnswerFeedback() const = 0;
};

// A question whose answers form one list. Base is IGradedQuestion or ISurveyQuestion.
template <typename Base, typename IAnswers>
class ISelectionQuestion : public Base {
public:
  using AnswersType = IAnswers;
  virtual IAnswers& GetAnswers() = 0;
  virtual const IAnswers& GetAnswers() const = 0;
};

// A graded question that may accept partly correct answers.
template <typename Base>
class IFuzzyLogicQuestion : public Base {
public:
  virtual bool HasAcceptCorrectAnswersOnly() const = 0;
  // True: only a fully correct answer is accepted. std::logic_error "Answer acceptance is
  // undefined".
  virtual bool GetAcceptCorrectAnswersOnly() const = 0;
  virtual void SetAcceptCorrectAnswersOnly(bool only_correct) = 0;
  virtual void ResetAcceptCorrectAnswersOnly() = 0;
};

// --- Graded kinds

class ITrueFalseQuestion : public ISelectionQuestion<IGradedQuestion, IMultipleChoiceAnswers> {};
class IMultipleChoiceQuestion : public ISelectionQuestion<IGradedQuestion, IMultipleChoiceAnswersEx> {};
class IMultipleResponseQuestion
    : public IFuzzyLogicQuestion<ISelectionQuestion<IGradedQuestion, IMultipleResponseAnswers>> {};
// The learner types the answer; any of the accepted answers counts.
class ITypeInQuestion : public ISelectionQuestion<IGradedQuestion, ITypeInAnswers> {};
class INumericQuestion : public ISelectionQuestion<IGradedQuestion, INumericAnswers> {};
// No acceptance group: an order is right or wrong.
class ISequenceQuestion : public ISelectionQuestion<IGradedQuestion, ISequenceAnswers> {};
class IHotspotQuestion : public IFuzzyLogicQuestion<ISelectionQuestion<IGradedQuestion, IHotspotAnswers>> {};

class IFillInTheBlankQuestion : public IFuzzyLogicQuestion<IGradedQuestion> {
public:
  virtual IFillInTheBlankDetails& GetDetails() = 0;
  virtual const IFillInTheBlankDetails& GetDetails() const = 0;
};

class IMultipleChoiceTextQuestion : public IFuzzyLogicQuestion<IGradedQuestion> {
public:
  virtual IMultipleChoiceTextDetails& GetDetails() = 0;
  virtual const IMultipleChoiceTextDetails& GetDetails() const = 0;
};

class IWordBankQuestion : public IFuzzyLogicQuestion<IGradedQuestion> {
public:
  virtual IWordBankDetails& GetDetails() = 0;
  virtual const IWordBankDetails& GetDetails() const = 0;
  // Words offered in the bank that belong in no gap.
  virtual IWordBankWords& GetExtraWords() = 0;
  virtual const IWordBankWords& GetExtraWords() const = 0;
};

class IMatchingQuestion : public IFuzzyLogicQuestion<IGradedQuestion> {
public:
  virtual IPremises& GetPremises() = 0;
  virtual const IPremises& GetPremises() const = 0;
  virtual IResponses& GetResponses() = 0;
  virtual const IResponses& GetResponses() const = 0;
  // The correct pairs, referring to this question's premises and responses.
  virtual IMatches& GetMatches() = 0;
  virtual const IMatches& GetMatches() const = 0;
};

// --- Survey kinds

// Its answers are the statements rated on the scale.
class ILikertScaleQuestion : public ISelectionQuestion<ISurveyQuestion, ILikertScaleAnswers> {
public:
  virtual ILikertScaleLabels& GetScaleLabels() = 0;
  virtual const ILikertScaleLabels& GetScaleLabels() const = 0;
};

class IPickOneQuestion : public ISelectionQuestion<ISurveyQuestion, IPickOneAnswers> {};
// Shares the answer list of pick one.
class IPickManyQuestion : public ISelectionQuestion<ISurveyQuestion, IPickOneAnswers> {};
class IYesNoQuestion : public ISelectionQuestion<ISurveyQuestion, IYesNoAnswers> {};
class IRankingQuestion : public ISelectionQuestion<ISurveyQuestion, IRankingAnswers> {};
class IEssayQuestion : public ISurveyQuestion {};
class IShortAnswerQuestion : public ISurveyQuestion {};
class INumericSurveyQuestion : public ISurveyQuestion {};

class IMatchingSurveyQuestion : public ISurveyQuestion {
public:
  virtual IPremises& GetPremises() = 0;
  virtual const IPremises& GetPremises() const = 0;
  virtual IResponses& GetResponses() = 0;
  virtual const IResponses& GetResponses() const = 0;
};

class IWhichWordQuestion : public ISurveyQuestion {
public:
  virtual IWhichWordDetails& GetDetails() = 0;
  virtual const IWhichWordDetails& GetDetails() const = 0;
  virtual IWhichWordWords& GetWords() = 0;
  virtual const IWhichWordWords& GetWords() const = 0;
};

class IFillInTheBlankSurveyQuestion : public ISurveyQuestion {
public:
  virtual IFillInTheBlankSurveyDetails& GetDetails() = 0;
  virtual const IFillInTheBlankSurveyDetails& GetDetails() const = 0;
};

class IMultipleChoiceTextSurveyQuestion : public ISurveyQuestion {
public:
  virtual IMultipleChoiceTextSurveyDetails& GetDetails() = 0;
  virtual const IMultipleChoiceTextSurveyDetails& GetDetails() const = 0;
};

}  // namespace libquizdom
