#pragma once
// Answer-like items: a text with an optional image and an optional equation, both references
// to assets the quiz's asset lists own. The simple answer kinds add nothing; pick-one answers
// add the type-in flag; the alternatives of multiple choice and multiple response questions
// add correctness, points and percents.

#include <cstdint>
#include <string>

#include "libquizdom/assets.h"
#include "libquizdom/optional_value.h"

namespace libquizdom {

class IAnswer {
public:
  virtual std::wstring GetText() const = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual bool HasImage() const = 0;
  // std::logic_error "image asset doesn't exist" when none is set.
  virtual const IImageAsset& GetImage() const = 0;
  // std::invalid_argument "null pointer is passed to AnswerImpl::SetImage" for null.
  virtual void SetImage(const IImageAsset* image) = 0;
  virtual void RemoveImage() = 0;
  virtual bool HasEquation() const = 0;
  // std::logic_error "equation asset doesn't exist" when none is set.
  virtual const IEquationAsset& GetEquation() const = 0;
  // std::invalid_argument "null pointer is passed to AnswerImpl::SetEquation" for null.
  virtual void SetEquation(const IEquationAsset* equation) = 0;
  virtual void RemoveEquation() = 0;
  virtual ~IAnswer() = default;
};

// Implements IAnswer for an item interface I derived from it.
template <typename I>
class CAnswerImpl : public I {
public:
  explicit CAnswerImpl(const std::wstring& text) : text_(text) {}

  std::wstring GetText() const override { return text_; }
  void SetText(const std::wstring& text) override { text_ = text; }
  bool HasImage() const override { return image_.Has(); }
  const IImageAsset& GetImage() const override { return image_.Get("image asset doesn't exist"); }
  void SetImage(const IImageAsset* image) override
  {
    image_.Set(image, "null pointer is passed to AnswerImpl::SetImage");
  }
  void RemoveImage() override { image_.Remove(); }
  bool HasEquation() const override { return equation_.Has(); }
  const IEquationAsset& GetEquation() const override { return equation_.Get("equation asset doesn't exist"); }
  void SetEquation(const IEquationAsset* equation) override
  {
    equation_.Set(equation, "null pointer is passed to AnswerImpl::SetEquation");
  }
  void RemoveEquation() override { equation_.Remove(); }

private:
  std::wstring text_;
  COptionalReference<const IImageAsset> image_;
  COptionalReference<const IEquationAsset> equation_;
};

// --- Simple answers (created by their list's AddAnswer as CAnswerImpl over themselves)

// An alternative of a true/false question.
class IMultipleChoiceAnswer : public IAnswer {};
// An accepted typed answer.
class ITypeInAnswer : public IAnswer {};
class ISequenceAnswer : public IAnswer {};
class IRankingAnswer : public IAnswer {};
// A statement of a Likert scale.
class ILikertScaleAnswer : public IAnswer {};
class ILikertScaleLabel : public IAnswer {};

class IPickOneAnswerBase : public IAnswer {};
class IYesNoAnswer : public IPickOneAnswerBase {};

// An alternative of a pick one or pick many question. A type-in alternative lets the
// respondent type a free answer; the list's type-in answer label is its caption.
class IPickOneAnswer : public IPickOneAnswerBase {
public:
  virtual void SetTypeIn(bool type_in) = 0;
  virtual bool IsTypeIn() const = 0;
};

class CPickOneAnswerImpl : public CAnswerImpl<IPickOneAnswer> {
public:
  explicit CPickOneAnswerImpl(const std::wstring& text) : CAnswerImpl(text) {}
  void SetTypeIn(bool type_in) override { type_in_ = type_in; }
  bool IsTypeIn() const override { return type_in_; }

private:
  bool type_in_ = false;
};

// --- Scored alternatives. Points are those of the alternative; percents its share of the
// question's score.

// The operations both scored kinds declare after those of their base.
template <typename Base>
class IScoredAnswer : public Base {
public:
  virtual void SetCorrect(bool correct) = 0;
  virtual bool IsCorrect() const = 0;
  virtual bool HasPoints() const = 0;
  virtual void ResetPoints() = 0;
  // std::logic_error "the number of answer points is undefined".
  virtual std::uint32_t GetPoints() const = 0;
  virtual void SetPoints(std::uint32_t points) = 0;
  virtual bool HasPercents() const = 0;
  virtual void ResetPercents() = 0;
  // std::logic_error "the value of answer score percents is undefined".
  virtual std::uint32_t GetPercents() const = 0;
  virtual void SetPercents(std::uint32_t percents) = 0;
};

// An alternative of a multiple choice question.
class IMultipleChoiceAnswerEx : public IScoredAnswer<IMultipleChoiceAnswer> {};
// An alternative of a multiple response question.
class IMultipleResponseAnswer : public IScoredAnswer<IAnswer> {};

// The fields and operations both scored kinds share; points and percents start undefined.
template <typename I>
class CScoredAnswerImpl : public CAnswerImpl<I> {
public:
  CScoredAnswerImpl(const std::wstring& text, bool correct) : CAnswerImpl<I>(text), correct_(correct) {}

  void SetCorrect(bool correct) override { correct_ = correct; }
  bool IsCorrect() const override { return correct_; }
  bool HasPoints() const override { return points_.Has(); }
  void ResetPoints() override { points_.Reset(); }
  std::uint32_t GetPoints() const override { return points_.Get("the number of answer points is undefined"); }
  void SetPoints(std::uint32_t points) override { points_.Set(points); }
  bool HasPercents() const override { return percents_.Has(); }
  void ResetPercents() override { percents_.Reset(); }
  std::uint32_t GetPercents() const override
  {
    return percents_.Get("the value of answer score percents is undefined");
  }
  void SetPercents(std::uint32_t percents) override { percents_.Set(percents); }

private:
  bool correct_;
  COptionalValue<std::uint32_t> points_;
  COptionalValue<std::uint32_t> percents_;
};

// A new one is not correct.
class CMultipleChoiceAnswerEx : public CScoredAnswerImpl<IMultipleChoiceAnswerEx> {
public:
  explicit CMultipleChoiceAnswerEx(const std::wstring& text) : CScoredAnswerImpl(text, false) {}
};

// Correct or not as its factory says.
class CMultipleResponseAnswer : public CScoredAnswerImpl<IMultipleResponseAnswer> {
public:
  CMultipleResponseAnswer(const std::wstring& text, bool correct) : CScoredAnswerImpl(text, correct) {}
};

}  // namespace libquizdom
