/*
 * Builds each slide class as one chain of single inheritance. The kind interface sits at the
 * bottom, CBasicSlideImpl implements the common part over it, a graded or survey layer may follow,
 * and further layers or the final class add answers, acceptance or details. For example,
 * CMultipleResponseQuestion stacks acceptance over answers over grading over the basic slide over
 * IMultipleResponseQuestion. Each layer overrides pure virtual functions that the kind interface
 * already declares, so a class that lacks a needed layer stays abstract and can't be created.
 * Media are references into the quiz's asset lists; texts and lists are embedded in the slide.
 */
#pragma once
// The classes behind the slide kinds: mixin templates that each implement one family interface
// over a kind interface, and the 24 concrete classes the factories of CQuestions create.
//
// Construction runs base first (media unset, feedback type "question", empty texts, empty
// lists, undefined optional values); destruction runs in reverse, so a matching question drops
// its matches before the responses and premises they refer to.

#include <cstdint>

#include "libquizdom/optional_value.h"
#include "libquizdom/slides.h"

namespace libquizdom {

// Implements IBasicSlide for the kind interface I, which also names the kind a visitor sees.
template <typename I>
class CBasicSlideImpl : public I {
public:
  // Has to be spelled out, because declaring the copy constructor below suppresses the implicit
  // default constructor.
  CBasicSlideImpl() = default;
  // Deleting the copy here makes every class built on this template non-copyable too.
  // CMatchingQuestion depends on that: its matches are constructed on its own two lists, and a
  // memberwise copy would not rebind them to the lists of the new object.
  CBasicSlideImpl(const CBasicSlideImpl&) = delete;
  CBasicSlideImpl& operator=(const CBasicSlideImpl&) = delete;

  void Accept(Loki::BaseVisitor& visitor) const override
  {
    // AcceptImpl deduces the visited type from its argument and looks for a visitor of exactly
    // that type. The cast makes it I, say ITrueFalseQuestion, which matches
    // SlideVisitor<ITrueFalseQuestion>. Without it the type would be CBasicSlideImpl<I>, which no
    // slide visitor names, and the slide would be skipped silently. The "this->" is needed because
    // the base class depends on I.
    return this->AcceptImpl(static_cast<const I&>(*this), visitor);
  }

  // The five media are independent slots: setting one does not remove another, so a slide may
  // carry several at once.
  bool HasImage() const override { return image_.Has(); }
  // The texts given to Get and Set also stand in the comments of IBasicSlide, so change both
  // places together.
  const IImageAsset& GetImage() const override { return image_.Get("image asset doesnt't exist"); }
  // Null is not a way to unset the medium, since it throws and leaves the old reference in place.
  // Call RemoveImage for that; the other four media work alike.
  void SetImage(const IImageAsset* image) override
  {
    image_.Set(image, "null pointer is passed to QuestionImpl::SetImage");
  }
  void RemoveImage() override { image_.Remove(); }

  bool HasSound() const override { return sound_.Has(); }
  const ISoundAsset& GetSound() const override { return sound_.Get("sound object doesn't exist"); }
  void SetSound(const ISoundAsset* sound) override
  {
    sound_.Set(sound, "Null pointer is passed to CQuestionImpl::SetSound");
  }
  void RemoveSound() override { sound_.Remove(); }

  bool HasVideo() const override { return video_.Has(); }
  const IVideoAsset& GetVideo() const override { return video_.Get("video object doesn't exist"); }
  void SetVideo(const IVideoAsset* video) override
  {
    video_.Set(video, "Null pointer is passed to CQuestionImpl::SetVideo");
  }
  void RemoveVideo() override { video_.Remove(); }

  bool HasEquation() const override { return equation_.Has(); }
  const IEquationAsset& GetEquation() const override { return equation_.Get("equation asset doesn't exist"); }
  void SetEquation(const IEquationAsset* equation) override
  {
    equation_.Set(equation, "null pointer is passed to QuestionImpl::SetEquation");
  }
  void RemoveEquation() override { equation_.Remove(); }

  // The movie is the Flash medium and has nothing to do with the video slot.
  bool HasMovie() const override { return movie_.Has(); }
  const IFlashAsset& GetMovie() const override { return movie_.Get("flash object doesn't exist"); }
  void SetMovie(const IFlashAsset* movie) override
  {
    movie_.Set(movie, "Null pointer is passed to CQuestionImpl::SetMovie");
  }
  void RemoveMovie() override { movie_.Remove(); }

  ITextRange& GetDirection() override { return direction_; }
  const ITextRange& GetDirection() const override { return direction_; }
  std::int32_t GetFeedbackType() const override { return feedback_type_; }
  // Stored unchecked, so a number outside the kFeedbackType constants comes back as it is.
  void SetFeedbackType(std::int32_t type) override { feedback_type_ = type; }

private:
  // The slide does not own these assets and is not told when one goes away. Code that deletes an
  // asset must first call the matching Remove on the slides that use it.
  COptionalReference<const ISoundAsset> sound_;
  COptionalReference<const IImageAsset> image_;
  COptionalReference<const IVideoAsset> video_;
  COptionalReference<const IEquationAsset> equation_;
  COptionalReference<const IFlashAsset> movie_;
  std::int32_t feedback_type_ = kFeedbackTypeQuestion;
  CTextRange direction_;
};

// Implements IGradedQuestion for a graded kind interface I.
template <typename I>
class CGradedQuestionImpl : public CBasicSlideImpl<I> {
public:
  // Undefined and 0 are different states: SetPoints(0) defines the points, and only ResetPoints
  // makes them undefined again.
  bool HasPoints() const override { return points_.Has(); }
  void ResetPoints() override { points_.Reset(); }
  std::uint32_t GetPoints() const override { return points_.Get("the number of question points is undefined"); }
  void SetPoints(std::uint32_t points) override { points_.Set(points); }
  // Asks the opposite of HasPoints: true means that GetAttempts would throw.
  bool IsAttemptsUndefined() const override { return !attempts_.Has(); }
  std::uint32_t GetAttempts() const override { return attempts_.Get("Attempts number is not defined"); }
  // Passes 0 on like any other number. Unlimited attempts are expressed by ResetAttempts, not by
  // 0.
  void SetAttempts(std::uint32_t attempts) override { attempts_.Set(attempts); }
  void ResetAttempts() override { attempts_.Reset(); }
  ITextRange& GetCorrectFeedback() override { return correct_feedback_; }
  const ITextRange& GetCorrectFeedback() const override { return correct_feedback_; }
  ITextRange& GetIncorrectFeedback() override { return incorrect_feedback_; }
  const ITextRange& GetIncorrectFeedback() const override { return incorrect_feedback_; }
  // Present on every graded kind, even on those without the acceptance group, such as the sequence
  // question.
  ITextRange& GetPartialFeedback() override { return partial_feedback_; }
  const ITextRange& GetPartialFeedback() const override { return partial_feedback_; }

private:
  COptionalValue<std::uint32_t> points_;
  COptionalValue<std::uint32_t> attempts_;
  CTextRange correct_feedback_;
  CTextRange incorrect_feedback_;
  CTextRange partial_feedback_;
};

// Implements ISurveyQuestion for a survey kind interface I.
template <typename I>
class CSurveyQuestionImpl : public CBasicSlideImpl<I> {
public:
  // Three states are possible: unset, skippable and not skippable. Check this first, because
  // IsSkippable throws on an unset value and does not fall back to false.
  bool HasSkippable() const override { return skippable_.Has(); }
  bool IsSkippable() const override { return skippable_.Get("Question skippable value is not defined"); }
  void SetSkippable(bool skippable) override { skippable_.Set(skippable); }
  void ResetSkippable() override { skippable_.Reset(); }
  ITextRange& GetAnswerFeedback() override { return answer_feedback_; }
  const ITextRange& GetAnswerFeedback() const override { return answer_feedback_; }

private:
  COptionalValue<bool> skippable_;
  CTextRange answer_feedback_;
};

// Adds the answer list, an embedded CAnswers, to a graded or survey implementation.
template <typename Base, typename IAnswers, typename CAnswers>
class CSelectionQuestionImpl : public Base {
public:
  // IAnswers has to agree with the list type the kind interface names through ISelectionQuestion,
  // otherwise the override does not compile. That is why CPickManyQuestion passes IPickOneAnswers.
  IAnswers& GetAnswers() override { return answers_; }
  const IAnswers& GetAnswers() const override { return answers_; }

private:
  CAnswers answers_;
};

// Adds the acceptance group, undefined at first.
template <typename Base>
class CFuzzyLogicQuestionImpl : public Base {
public:
  // This layer fits only over kinds derived from IFuzzyLogicQuestion. Over another kind, such as
  // ISequenceQuestion, there is nothing to override and the compiler rejects it.
  bool HasAcceptCorrectAnswersOnly() const override { return accept_correct_answers_only_.Has(); }
  bool GetAcceptCorrectAnswersOnly() const override
  {
    return accept_correct_answers_only_.Get("Answer acceptance is undefined");
  }
  void SetAcceptCorrectAnswersOnly(bool only_correct) override { accept_correct_answers_only_.Set(only_correct); }
  void ResetAcceptCorrectAnswersOnly() override { accept_correct_answers_only_.Reset(); }

private:
  COptionalValue<bool> accept_correct_answers_only_;
};

// --- Graded kinds

using CTrueFalseQuestion =
    CSelectionQuestionImpl<CGradedQuestionImpl<ITrueFalseQuestion>, IMultipleChoiceAnswers, CTrueFalseAnswers>;
using CMultipleChoiceQuestion =
    CSelectionQuestionImpl<CGradedQuestionImpl<IMultipleChoiceQuestion>, IMultipleChoiceAnswersEx,
                           CMultipleChoiceAnswersExImpl<IMultipleChoiceAnswersEx>>;
using CMultipleResponseQuestion = CFuzzyLogicQuestionImpl<CSelectionQuestionImpl<
    CGradedQuestionImpl<IMultipleResponseQuestion>, IMultipleResponseAnswers, CMultipleResponseAnswers>>;
using CTypeInQuestion = CSelectionQuestionImpl<CGradedQuestionImpl<ITypeInQuestion>, ITypeInAnswers, CTypeInAnswers>;
using CNumericQuestion =
    CSelectionQuestionImpl<CGradedQuestionImpl<INumericQuestion>, INumericAnswers, CNumericAnswers>;
using CSequenceQuestion =
    CSelectionQuestionImpl<CGradedQuestionImpl<ISequenceQuestion>, ISequenceAnswers, CSequenceAnswers>;
using CHotspotQuestion = CFuzzyLogicQuestionImpl<
    CSelectionQuestionImpl<CGradedQuestionImpl<IHotspotQuestion>, IHotspotAnswers, CHotspotAnswers>>;

// Has no selection layer: its content is reached through GetDetails, so code that looks for an
// answer list finds none on this kind.
class CFillInTheBlankQuestion : public CFuzzyLogicQuestionImpl<CGradedQuestionImpl<IFillInTheBlankQuestion>> {
public:
  IFillInTheBlankDetails& GetDetails() override { return details_; }
  const IFillInTheBlankDetails& GetDetails() const override { return details_; }

private:
  CFillInTheBlankDetails details_;
};

// Built like the fill-in-the-blank question, but with its own details type and its own kind
// interface, so a visitor handles the two separately.
class CMultipleChoiceTextQuestion
    : public CFuzzyLogicQuestionImpl<CGradedQuestionImpl<IMultipleChoiceTextQuestion>> {
public:
  IMultipleChoiceTextDetails& GetDetails() override { return details_; }
  const IMultipleChoiceTextDetails& GetDetails() const override { return details_; }

private:
  CMultipleChoiceTextDetails details_;
};

class CWordBankQuestion : public CFuzzyLogicQuestionImpl<CGradedQuestionImpl<IWordBankQuestion>> {
public:
  IWordBankDetails& GetDetails() override { return details_; }
  const IWordBankDetails& GetDetails() const override { return details_; }
  // Holds only the words that belong in no gap, so this list alone is not the whole bank.
  IWordBankWords& GetExtraWords() override { return extra_words_; }
  const IWordBankWords& GetExtraWords() const override { return extra_words_; }

private:
  CWordBankDetails details_;
  CWordBankWords extra_words_;
};

class CMatchingQuestion : public CFuzzyLogicQuestionImpl<CGradedQuestionImpl<IMatchingQuestion>> {
public:
  // Members are constructed in declaration order, so both lists already exist when matches_
  // receives them.
  CMatchingQuestion() : matches_(premises_, responses_) {}
  IPremises& GetPremises() override { return premises_; }
  const IPremises& GetPremises() const override { return premises_; }
  IResponses& GetResponses() override { return responses_; }
  const IResponses& GetResponses() const override { return responses_; }
  // Matches refer to entries of the two lists above, so fill premises and responses first, and
  // drop the matches before removing entries they use.
  IMatches& GetMatches() override { return matches_; }
  const IMatches& GetMatches() const override { return matches_; }

private:
  // Declared after the lists it refers to, so it is destroyed first.
  CPremises premises_;
  CResponses responses_;
  CMatches matches_;
};

// --- Survey kinds

class CLikertScaleQuestion : public CSelectionQuestionImpl<CSurveyQuestionImpl<ILikertScaleQuestion>,
                                                           ILikertScaleAnswers, CLikertScaleAnswers> {
public:
  // The labels form one scale for the whole question and are kept beside the statements, which
  // come from GetAnswers.
  ILikertScaleLabels& GetScaleLabels() override { return scale_labels_; }
  const ILikertScaleLabels& GetScaleLabels() const override { return scale_labels_; }

private:
  CLikertScaleLabels scale_labels_;
};

using CPickOneQuestion = CSelectionQuestionImpl<CSurveyQuestionImpl<IPickOneQuestion>, IPickOneAnswers,
                                                CPickOneAnswersImpl<IPickOneAnswers, IPickOneAnswer, CPickOneAnswerImpl>>;
using CPickManyQuestion = CSelectionQuestionImpl<CSurveyQuestionImpl<IPickManyQuestion>, IPickOneAnswers,
                                                 CPickOneAnswersImpl<IPickOneAnswers, IPickOneAnswer, CPickOneAnswerImpl>>;
using CYesNoQuestion = CSelectionQuestionImpl<CSurveyQuestionImpl<IYesNoQuestion>, IYesNoAnswers, CYesNoAnswers>;
using CRankingQuestion =
    CSelectionQuestionImpl<CSurveyQuestionImpl<IRankingQuestion>, IRankingAnswers, CRankingAnswers>;

// This class and the two after it add no members. They differ only in the kind interface, which is
// enough for a visitor or a dynamic cast to tell them apart.
class CEssayQuestion : public CSurveyQuestionImpl<IEssayQuestion> {};
class CShortAnswerQuestion : public CSurveyQuestionImpl<IShortAnswerQuestion> {};
class CNumericSurveyQuestion : public CSurveyQuestionImpl<INumericSurveyQuestion> {};

// A survey has no correct pairs, so there is no match list. Nothing here refers to the two lists,
// and the implicit constructor is enough.
class CMatchingSurveyQuestion : public CSurveyQuestionImpl<IMatchingSurveyQuestion> {
public:
  IPremises& GetPremises() override { return premises_; }
  const IPremises& GetPremises() const override { return premises_; }
  IResponses& GetResponses() override { return responses_; }
  const IResponses& GetResponses() const override { return responses_; }

private:
  CPremises premises_;
  CResponses responses_;
};

// The details and the words are separate members, and neither is constructed with a reference to
// the other.
class CWhichWordQuestion : public CSurveyQuestionImpl<IWhichWordQuestion> {
public:
  IWhichWordDetails& GetDetails() override { return details_; }
  const IWhichWordDetails& GetDetails() const override { return details_; }
  IWhichWordWords& GetWords() override { return words_; }
  const IWhichWordWords& GetWords() const override { return words_; }

private:
  CWhichWordDetails details_;
  CWhichWordWords words_;
};

// Carries no acceptance group, unlike the graded fill-in-the-blank question, because its interface
// derives straight from ISurveyQuestion.
class CFillInTheBlankSurveyQuestion : public CSurveyQuestionImpl<IFillInTheBlankSurveyQuestion> {
public:
  IFillInTheBlankSurveyDetails& GetDetails() override { return details_; }
  const IFillInTheBlankSurveyDetails& GetDetails() const override { return details_; }

private:
  CFillInTheBlankSurveyDetails details_;
};

// A visitor for IMultipleChoiceTextQuestion does not receive this slide; it needs its own handler.
class CMultipleChoiceTextSurveyQuestion : public CSurveyQuestionImpl<IMultipleChoiceTextSurveyQuestion> {
public:
  IMultipleChoiceTextSurveyDetails& GetDetails() override { return details_; }
  const IMultipleChoiceTextSurveyDetails& GetDetails() const override { return details_; }

private:
  CMultipleChoiceTextSurveyDetails details_;
};

// --- The blank slide

class CBlankSlide : public CBasicSlideImpl<IBlankSlide> {
public:
  // The description is kept in addition to the direction that every slide has, so a blank slide
  // carries both texts.
  ITextRange& GetDescription() override { return description_; }
  const ITextRange& GetDescription() const override { return description_; }
  // Same name as in ISurveyQuestion but declared by IBlankSlide itself. A cast to ISurveyQuestion
  // fails on a blank slide, so code that gathers answer feedback has to treat this kind on its
  // own.
  ITextRange& GetAnswerFeedback() override { return answer_feedback_; }
  const ITextRange& GetAnswerFeedback() const override { return answer_feedback_; }

private:
  CTextRange description_;
  CTextRange answer_feedback_;
};

}  // namespace libquizdom
