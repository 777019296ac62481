#pragma once
// The answer lists of choice, type-in, sequence, ranking and Likert scale questions. They
// share three template layers: the plain answer list, the list with the optional "shuffle"
// flag (the player presents the alternatives in random order), and the multiple-choice list
// with its optional correct answer index.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "libquizdom/answers.h"
#include "libquizdom/collection.h"
#include "libquizdom/optional_value.h"

namespace libquizdom {

template <typename I>
class IAnswersCollection : public ICollection<I> {};

template <typename I>
class IShuffleAnswers : public IAnswersCollection<I> {
public:
  virtual bool HasShuffle() const = 0;
  // std::logic_error "shuffle property is undefined".
  virtual bool GetShuffle() const = 0;
  virtual void SetShuffle(bool shuffle) = 0;
  virtual void ResetShuffle() = 0;
};

template <typename I>
class IMultipleChoiceAnswersBase : public IShuffleAnswers<I> {
public:
  // std::logic_error "correct answer index is undefined".
  virtual std::uint32_t GetCorrectAnswerIndex() const = 0;
  // The answers come first: an index not below the count throws std::out_of_range
  // "The correct answer index is out of range" and changes nothing. Later additions or a
  // Clear leave a stored index as it is.
  virtual void SetCorrectAnswerIndex(std::uint32_t index) = 0;
  virtual void ResetCorrectAnswerIndex() = 0;
  virtual bool HasCorrectAnswerIndex() const = 0;
};

// The two alternatives of a true/false question.
class IMultipleChoiceAnswers : public IMultipleChoiceAnswersBase<IMultipleChoiceAnswer> {
public:
  // std::logic_error "True-false answers must have only 2 alternatives" for a third.
  virtual IMultipleChoiceAnswer& AddAnswer(const std::wstring& text) = 0;
};

class IMultipleChoiceAnswersEx : public IMultipleChoiceAnswersBase<IMultipleChoiceAnswerEx> {
public:
  // Whether the question has more than one correct alternative.
  virtual bool HasHasMultipleCorrectAnswers() const = 0;
  // std::logic_error "hasMultipleCorrectAnswers property is undefined".
  virtual bool GetHasMultipleCorrectAnswers() const = 0;
  virtual void SetHasMultipleCorrectAnswers(bool multiple) = 0;
  virtual void ResetHasMultipleCorrectAnswers() = 0;
  // Not correct, points and percents undefined.
  virtual IMultipleChoiceAnswerEx& AddAnswer(const std::wstring& text) = 0;
};

class IMultipleResponseAnswers : public IShuffleAnswers<IMultipleResponseAnswer> {
public:
  virtual IMultipleResponseAnswer& AddCorrectAnswer(const std::wstring& text) = 0;
  virtual IMultipleResponseAnswer& AddIncorrectAnswer(const std::wstring& text) = 0;
};

template <typename I>
class IPickOneAnswersBase : public IShuffleAnswers<I> {
public:
  virtual I& AddAnswer(const std::wstring& text) = 0;
};

// The alternatives of pick one and pick many questions.
class IPickOneAnswers : public IPickOneAnswersBase<IPickOneAnswer> {
public:
  virtual bool HasTypeInAnswerLabel() const = 0;
  // std::logic_error "the type in answer label is undefined".
  virtual std::wstring GetTypeInAnswerLabel() const = 0;
  // An empty label leaves the label undefined and then throws std::logic_error
  // "the type in answer label must contain at least one symbol".
  virtual void SetTypeInAnswerLabel(const std::wstring& label) = 0;
  virtual void ResetTypeInAnswerLabel() = 0;
};

class IYesNoAnswers : public IPickOneAnswersBase<IYesNoAnswer> {
  // AddAnswer: std::logic_error "Yes-no answers must have only 2 alternatives" for a third.
};

// A list whose only addition is AddAnswer (text).
template <typename I>
class ISimpleAnswers : public IAnswersCollection<I> {
public:
  virtual I& AddAnswer(const std::wstring& text) = 0;
};

class ITypeInAnswers : public ISimpleAnswers<ITypeInAnswer> {};
class ISequenceAnswers : public ISimpleAnswers<ISequenceAnswer> {};
class IRankingAnswers : public ISimpleAnswers<IRankingAnswer> {};
// The statements of a Likert scale.
class ILikertScaleAnswers : public ISimpleAnswers<ILikertScaleAnswer> {};

class ILikertScaleLabels : public IAnswersCollection<ILikertScaleLabel> {
public:
  // Whether the scale shows numbers.
  virtual bool HasShowNumbersOnScale() const = 0;
  virtual void ResetShowNumbersOnScale() = 0;
  // std::logic_error "showNumbersOnScale param is undefined".
  virtual bool GetShowNumbersOnScale() const = 0;
  virtual void SetShowNumbersOnScale(bool show) = 0;
  virtual ILikertScaleLabel& AddLabel(const std::wstring& text) = 0;
};

// --- Implementation layers

template <typename IList, typename IItem, typename CItem>
class CAnswersCollectionImpl : public CCollectionImpl<IList, IItem, CItem> {};

template <typename IList, typename IItem, typename CItem>
class CShuffleAnswersImpl : public CAnswersCollectionImpl<IList, IItem, CItem> {
public:
  bool HasShuffle() const override { return shuffle_.Has(); }
  bool GetShuffle() const override { return shuffle_.Get("shuffle property is undefined"); }
  void SetShuffle(bool shuffle) override { shuffle_.Set(shuffle); }
  void ResetShuffle() override { shuffle_.Reset(); }

private:
  COptionalValue<bool> shuffle_;
};

template <typename IList, typename IItem, typename CItem>
class CMultipleChoiceAnswersImpl : public CShuffleAnswersImpl<IList, IItem, CItem> {
public:
  std::uint32_t GetCorrectAnswerIndex() const override
  {
    return correct_answer_index_.Get("correct answer index is undefined");
  }
  void SetCorrectAnswerIndex(std::uint32_t index) override
  {
    if (index >= this->GetCount()) throw std::out_of_range("The correct answer index is out of range");
    correct_answer_index_.Set(index);
  }
  void ResetCorrectAnswerIndex() override { correct_answer_index_.Reset(); }
  bool HasCorrectAnswerIndex() const override { return correct_answer_index_.Has(); }

private:
  COptionalValue<std::uint32_t> correct_answer_index_;
};

// The factory of a list that holds at most two alternatives.
template <typename Base, typename IItem>
class CTwoAlternativesImpl : public Base {
protected:
  IItem& AddAlternative(const std::wstring& text, const char* third_message)
  {
    if (this->GetCount() >= 2) throw std::logic_error(third_message);
    return this->AddNew(text);
  }
};

class CTrueFalseAnswers
    : public CTwoAlternativesImpl<
          CMultipleChoiceAnswersImpl<IMultipleChoiceAnswers, IMultipleChoiceAnswer, CAnswerImpl<IMultipleChoiceAnswer>>,
          IMultipleChoiceAnswer> {
public:
  IMultipleChoiceAnswer& AddAnswer(const std::wstring& text) override
  {
    return AddAlternative(text, "True-false answers must have only 2 alternatives");
  }
};

template <typename IList = IMultipleChoiceAnswersEx>
class CMultipleChoiceAnswersExImpl
    : public CMultipleChoiceAnswersImpl<IList, IMultipleChoiceAnswerEx, CMultipleChoiceAnswerEx> {
public:
  bool HasHasMultipleCorrectAnswers() const override { return multiple_correct_.Has(); }
  bool GetHasMultipleCorrectAnswers() const override
  {
    return multiple_correct_.Get("hasMultipleCorrectAnswers property is undefined");
  }
  void SetHasMultipleCorrectAnswers(bool multiple) override { multiple_correct_.Set(multiple); }
  void ResetHasMultipleCorrectAnswers() override { multiple_correct_.Reset(); }
  IMultipleChoiceAnswerEx& AddAnswer(const std::wstring& text) override { return this->AddNew(text); }

private:
  COptionalValue<bool> multiple_correct_;
};

class CMultipleResponseAnswers
    : public CShuffleAnswersImpl<IMultipleResponseAnswers, IMultipleResponseAnswer, CMultipleResponseAnswer> {
public:
  IMultipleResponseAnswer& AddCorrectAnswer(const std::wstring& text) override { return AddNew(text, true); }
  IMultipleResponseAnswer& AddIncorrectAnswer(const std::wstring& text) override { return AddNew(text, false); }
};

template <typename IList, typename IItem, typename CItem>
class CPickOneAnswersBaseImpl : public CShuffleAnswersImpl<IList, IItem, CItem> {
public:
  IItem& AddAnswer(const std::wstring& text) override { return this->AddNew(text); }
};

template <typename IList = IPickOneAnswers, typename IItem = IPickOneAnswer, typename CItem = CPickOneAnswerImpl>
class CPickOneAnswersImpl : public CPickOneAnswersBaseImpl<IList, IItem, CItem> {
public:
  bool HasTypeInAnswerLabel() const override { return type_in_answer_label_.Has(); }
  std::wstring GetTypeInAnswerLabel() const override
  {
    return type_in_answer_label_.Get("the type in answer label is undefined");
  }
  void SetTypeInAnswerLabel(const std::wstring& label) override
  {
    if (label.empty()) {
      type_in_answer_label_.Reset();
      throw std::logic_error("the type in answer label must contain at least one symbol");
    }
    type_in_answer_label_.Set(label);
  }
  void ResetTypeInAnswerLabel() override { type_in_answer_label_.Reset(); }

private:
  COptionalValue<std::wstring> type_in_answer_label_;
};

class CYesNoAnswers
    : public CTwoAlternativesImpl<CPickOneAnswersBaseImpl<IYesNoAnswers, IYesNoAnswer, CAnswerImpl<IYesNoAnswer>>,
                                  IYesNoAnswer> {
public:
  IYesNoAnswer& AddAnswer(const std::wstring& text) override
  {
    return AddAlternative(text, "Yes-no answers must have only 2 alternatives");
  }
};

template <typename IList, typename IItem>
class CSimpleAnswersImpl : public CAnswersCollectionImpl<IList, IItem, CAnswerImpl<IItem>> {
public:
  IItem& AddAnswer(const std::wstring& text) override { return this->AddNew(text); }
};

class CTypeInAnswers : public CSimpleAnswersImpl<ITypeInAnswers, ITypeInAnswer> {};
class CSequenceAnswers : public CSimpleAnswersImpl<ISequenceAnswers, ISequenceAnswer> {};
class CRankingAnswers : public CSimpleAnswersImpl<IRankingAnswers, IRankingAnswer> {};
class CLikertScaleAnswers : public CSimpleAnswersImpl<ILikertScaleAnswers, ILikertScaleAnswer> {};

class CLikertScaleLabels
    : public CAnswersCollectionImpl<ILikertScaleLabels, ILikertScaleLabel, CAnswerImpl<ILikertScaleLabel>> {
public:
  bool HasShowNumbersOnScale() const override { return show_numbers_.Has(); }
  void ResetShowNumbersOnScale() override { show_numbers_.Reset(); }
  bool GetShowNumbersOnScale() const override { return show_numbers_.Get("showNumbersOnScale param is undefined"); }
  void SetShowNumbersOnScale(bool show) override { show_numbers_.Set(show); }
  ILikertScaleLabel& AddLabel(const std::wstring& text) override { return AddNew(text); }

private:
  COptionalValue<bool> show_numbers_;
};

}  // namespace libquizdom
