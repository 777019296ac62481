#pragma once
// Details: the text of fill in the blanks, multiple choice text, word bank and which word
// questions, an ordered sequence of text items and gaps. Readers tell text items from gaps
// by a dynamic cast to the item kinds. A blank of a fill-in-the-blanks or multiple-choice-text
// question is at the same time the list of its accepted answers (or drop-down alternatives).
// Widths are stored as given and interpreted by nobody here.

#include <cstdint>
#include <string>

#include "libquizdom/answer_lists.h"
#include "libquizdom/answers.h"
#include "libquizdom/collection.h"

namespace libquizdom {

// --- Item kinds

class IFillInTheBlankDetailsItem {
public:
  virtual ~IFillInTheBlankDetailsItem() = default;
};
class IFillInTheBlankDetailsText : public IFillInTheBlankDetailsItem, public IAnswer {};
class IFillInTheBlankDetailsBlank : public IFillInTheBlankDetailsItem, public ICollection<IAnswer> {
public:
  ~IFillInTheBlankDetailsBlank() override = default;
  virtual IAnswer& AddAnswer(const std::wstring& text) = 0;
  virtual void SetWidth(float width) = 0;
  virtual float GetWidth() const = 0;
};

class IFillInTheBlankSurveyDetailsItem {
public:
  virtual ~IFillInTheBlankSurveyDetailsItem() = default;
};
class IFillInTheBlankSurveyDetailsText : public IFillInTheBlankSurveyDetailsItem, public IAnswer {};
// Its answer list stays empty: a survey blank has no accepted answers.
class IFillInTheBlankSurveyDetailsBlank : public IFillInTheBlankSurveyDetailsItem, public ICollection<IAnswer> {
public:
  ~IFillInTheBlankSurveyDetailsBlank() override = default;
  virtual void SetWidth(float width) = 0;
  virtual float GetWidth() const = 0;
};

class IMultipleChoiceTextDetailsItem {
public:
  virtual ~IMultipleChoiceTextDetailsItem() = default;
};
class IMultipleChoiceTextDetailsText : public IMultipleChoiceTextDetailsItem, public IAnswer {};
// A drop-down: its answers are the alternatives. The correct answer index is a plain value,
// never compared with the number of alternatives.
class IMultipleChoiceTextDetailsBlank : public IMultipleChoiceTextDetailsItem, public IFillInTheBlankDetailsBlank {
public:
  ~IMultipleChoiceTextDetailsBlank() override = default;
  virtual void SetCorrectAnswerIndex(std::uint32_t index) = 0;
  virtual std::uint32_t GetCorrectAnswerIndex() const = 0;
};

class IMultipleChoiceTextSurveyDetailsItem {
public:
  virtual ~IMultipleChoiceTextSurveyDetailsItem() = default;
};
class IMultipleChoiceTextSurveyDetailsText : public IMultipleChoiceTextSurveyDetailsItem, public IAnswer {};
class IMultipleChoiceTextSurveyDetailsBlank : public IMultipleChoiceTextSurveyDetailsItem,
                                              public ICollection<IAnswer> {
public:
  ~IMultipleChoiceTextSurveyDetailsBlank() override = default;
  virtual IAnswer& AddAnswer(const std::wstring& text) = 0;
};

// Every item of a word bank or which word question, gaps included, is an answer.
class IWordBankDetailsItem : public IAnswer {};
class IWordBankDetailsText : public IWordBankDetailsItem {};
// Its text is the word that belongs in the gap.
class IWordBankDetailsWord : public IWordBankDetailsItem {
public:
  virtual float GetWidth() const = 0;
  virtual void SetWidth(float width) = 0;
};

class IWhichWordDetailsItem : public IAnswer {};
class IWhichWordDetailsText : public IWhichWordDetailsItem {};
// Its text is its word.
class IWhichWordDetailsBlank : public IWhichWordDetailsItem {};

// --- Lists

class IFillInTheBlankDetails : public ICollection<IFillInTheBlankDetailsItem> {
public:
  virtual IFillInTheBlankDetailsText& AddText(const std::wstring& text) = 0;
  virtual IFillInTheBlankDetailsBlank& AddBlank(float width) = 0;
};

class IFillInTheBlankSurveyDetails : public ICollection<IFillInTheBlankSurveyDetailsItem> {
public:
  virtual IFillInTheBlankSurveyDetailsText& AddText(const std::wstring& text) = 0;
  virtual IFillInTheBlankSurveyDetailsBlank& AddBlank(float width) = 0;
};

class IMultipleChoiceTextDetails : public IShuffleAnswers<IMultipleChoiceTextDetailsItem> {
public:
  virtual IMultipleChoiceTextDetailsText& AddText(const std::wstring& text) = 0;
  virtual IMultipleChoiceTextDetailsBlank& AddBlank(std::uint32_t correct_answer_index, float width) = 0;
};

class IMultipleChoiceTextSurveyDetails : public IShuffleAnswers<IMultipleChoiceTextSurveyDetailsItem> {
public:
  virtual IMultipleChoiceTextSurveyDetailsText& AddText(const std::wstring& text) = 0;
  virtual IMultipleChoiceTextSurveyDetailsBlank& AddBlank() = 0;
};

class IWordBankDetails : public ICollection<IWordBankDetailsItem> {
public:
  virtual IWordBankDetailsText& AddText(const std::wstring& text) = 0;
  virtual IWordBankDetailsWord& AddWord(const std::wstring& text, float width) = 0;
};

class IWhichWordDetails : public ICollection<IWhichWordDetailsItem> {
public:
  virtual IWhichWordDetailsText& AddText(const std::wstring& text) = 0;
  virtual IWhichWordDetailsBlank& AddBlank(const std::wstring& text) = 0;
};

// --- Implementations

// Text items of the graded and the survey fill-in-the-blank and multiple-choice-text lists.
template <typename I>
class CFillInTheBlankDetailsTextBase : public CAnswerImpl<I> {
public:
  using CAnswerImpl<I>::CAnswerImpl;
};

template <typename I>
class CFillInTheBlankSurveyDetailsTextBase : public CAnswerImpl<I> {
public:
  using CAnswerImpl<I>::CAnswerImpl;
};

// A gap whose answers are answers of its own list.
template <typename I>
class CBlankAnswersImpl : public CCollectionImpl<I, IAnswer, CAnswerImpl<IAnswer>> {};

template <typename I>
class CFillInTheBlankDetailsBlankBase : public CBlankAnswersImpl<I> {
public:
  explicit CFillInTheBlankDetailsBlankBase(float width) : width_(width) {}
  IAnswer& AddAnswer(const std::wstring& text) override { return this->AddNew(text); }
  void SetWidth(float width) override { width_ = width; }
  float GetWidth() const override { return width_; }

private:
  float width_;
};

template <typename I>
class CFillInTheBlankSurveyDetailsBlankBase : public CBlankAnswersImpl<I> {
public:
  explicit CFillInTheBlankSurveyDetailsBlankBase(float width) : width_(width) {}
  void SetWidth(float width) override { width_ = width; }
  float GetWidth() const override { return width_; }

private:
  float width_;
};

class CMultipleChoiceTextDetailsBlank : public CFillInTheBlankDetailsBlankBase<IMultipleChoiceTextDetailsBlank> {
public:
  CMultipleChoiceTextDetailsBlank(std::uint32_t correct_answer_index, float width)
      : CFillInTheBlankDetailsBlankBase(width), correct_answer_index_(correct_answer_index)
  {
  }
  void SetCorrectAnswerIndex(std::uint32_t index) override { correct_answer_index_ = index; }
  std::uint32_t GetCorrectAnswerIndex() const override { return correct_answer_index_; }

private:
  std::uint32_t correct_answer_index_;
};

class CMultipleChoiceTextSurveyDetailsBlank : public CBlankAnswersImpl<IMultipleChoiceTextSurveyDetailsBlank> {
public:
  IAnswer& AddAnswer(const std::wstring& text) override { return AddNew(text); }
};

class CFillInTheBlankDetails
    : public CCollectionImpl<IFillInTheBlankDetails, IFillInTheBlankDetailsItem, IFillInTheBlankDetailsItem> {
public:
  IFillInTheBlankDetailsText& AddText(const std::wstring& text) override
  {
    return AddNew<CFillInTheBlankDetailsTextBase<IFillInTheBlankDetailsText>>(text);
  }
  IFillInTheBlankDetailsBlank& AddBlank(float width) override
  {
    return AddNew<CFillInTheBlankDetailsBlankBase<IFillInTheBlankDetailsBlank>>(width);
  }
};

class CFillInTheBlankSurveyDetails : public CCollectionImpl<IFillInTheBlankSurveyDetails,
                                                            IFillInTheBlankSurveyDetailsItem,
                                                            IFillInTheBlankSurveyDetailsItem> {
public:
  IFillInTheBlankSurveyDetailsText& AddText(const std::wstring& text) override
  {
    return AddNew<CFillInTheBlankSurveyDetailsTextBase<IFillInTheBlankSurveyDetailsText>>(text);
  }
  IFillInTheBlankSurveyDetailsBlank& AddBlank(float width) override
  {
    return AddNew<CFillInTheBlankSurveyDetailsBlankBase<IFillInTheBlankSurveyDetailsBlank>>(width);
  }
};

class CMultipleChoiceTextDetails : public CShuffleAnswersImpl<IMultipleChoiceTextDetails,
                                                              IMultipleChoiceTextDetailsItem,
                                                              IMultipleChoiceTextDetailsItem> {
public:
  IMultipleChoiceTextDetailsText& AddText(const std::wstring& text) override
  {
    return AddNew<CFillInTheBlankDetailsTextBase<IMultipleChoiceTextDetailsText>>(text);
  }
  IMultipleChoiceTextDetailsBlank& AddBlank(std::uint32_t correct_answer_index, float width) override
  {
    return AddNew<CMultipleChoiceTextDetailsBlank>(correct_answer_index, width);
  }
};

class CMultipleChoiceTextSurveyDetails : public CShuffleAnswersImpl<IMultipleChoiceTextSurveyDetails,
                                                                    IMultipleChoiceTextSurveyDetailsItem,
                                                                    IMultipleChoiceTextSurveyDetailsItem> {
public:
  IMultipleChoiceTextSurveyDetailsText& AddText(const std::wstring& text) override
  {
    return AddNew<CFillInTheBlankSurveyDetailsTextBase<IMultipleChoiceTextSurveyDetailsText>>(text);
  }
  IMultipleChoiceTextSurveyDetailsBlank& AddBlank() override
  {
    return AddNew<CMultipleChoiceTextSurveyDetailsBlank>();
  }
};

class CWordBankDetailsText : public CAnswerImpl<IWordBankDetailsText> {
public:
  using CAnswerImpl::CAnswerImpl;
};

class CWordBankDetailsWord : public CAnswerImpl<IWordBankDetailsWord> {
public:
  CWordBankDetailsWord(const std::wstring& text, float width) : CAnswerImpl(text), width_(width) {}
  float GetWidth() const override { return width_; }
  void SetWidth(float width) override { width_ = width; }

private:
  float width_;
};

class CWordBankDetails : public CCollectionImpl<IWordBankDetails, IWordBankDetailsItem, IWordBankDetailsItem> {
public:
  IWordBankDetailsText& AddText(const std::wstring& text) override { return AddNew<CWordBankDetailsText>(text); }
  IWordBankDetailsWord& AddWord(const std::wstring& text, float width) override
  {
    return AddNew<CWordBankDetailsWord>(text, width);
  }
};

class CWhichWordDetailsText : public CAnswerImpl<IWhichWordDetailsText> {
public:
  using CAnswerImpl::CAnswerImpl;
};

class CWhichWordDetailsBlank : public CAnswerImpl<IWhichWordDetailsBlank> {
public:
  using CAnswerImpl::CAnswerImpl;
};

class CWhichWordDetails : public CCollectionImpl<IWhichWordDetails, IWhichWordDetailsItem, IWhichWordDetailsItem> {
public:
  IWhichWordDetailsText& AddText(const std::wstring& text) override { return AddNew<CWhichWordDetailsText>(text); }
  IWhichWordDetailsBlank& AddBlank(const std::wstring& text) override
  {
    return AddNew<CWhichWordDetailsBlank>(text);
  }
};

}  // namespace libquizdom
