#pragma once
// The conditions of a numeric question. Each kind names the relation between an entered
// number and its value or values; the model stores kind and values and evaluates nothing.
// Readers tell the kinds apart by a dynamic cast.

#include <string>

#include "libquizdom/answer_lists.h"

namespace libquizdom {

class INumericAnswer {
public:
  virtual ~INumericAnswer() = default;
};

class INumericAnswerUnaryCondition : public INumericAnswer {
public:
  virtual double GetValue() const = 0;
  virtual void SetValue(double value) = 0;
};

class INumericAnswerEqual : public INumericAnswerUnaryCondition {};
class INumericAnswerNotEqual : public INumericAnswerUnaryCondition {};
class INumericAnswerLessThan : public INumericAnswerUnaryCondition {};
class INumericAnswerLessThanOrEqual : public INumericAnswerUnaryCondition {};
class INumericAnswerGreaterThan : public INumericAnswerUnaryCondition {};
class INumericAnswerGreaterThanOrEqual : public INumericAnswerUnaryCondition {};

class INumericAnswerBinaryCondition : public INumericAnswer {
public:
  virtual double GetLeftHandOperand() const = 0;
  virtual void SetLeftHandOperand(double value) = 0;
  virtual double GetRightHandOperand() const = 0;
  virtual void SetRightHandOperand(double value) = 0;
  virtual void SetOperands(double left, double right) = 0;
};

// The entered number lies between the operands; left <= right always holds.
class INumericAnswerBetween : public INumericAnswerBinaryCondition {};

class INumericAnswers : public IAnswersCollection<INumericAnswer> {
public:
  virtual INumericAnswerEqual& AddEqual(double value) = 0;
  virtual INumericAnswerNotEqual& AddNotEqual(double value) = 0;
  virtual INumericAnswerLessThan& AddLessThan(double value) = 0;
  virtual INumericAnswerLessThanOrEqual& AddLessThanOrEqual(double value) = 0;
  virtual INumericAnswerGreaterThan& AddGreaterThan(double value) = 0;
  virtual INumericAnswerGreaterThanOrEqual& AddGreaterThanOrEqual(double value) = 0;
  // std::invalid_argument "CNumericAnswerBetween: left hand operand must be less than or
  // equal to right hand one" when right < left; nothing is added.
  virtual INumericAnswerBetween& AddBetween(double left, double right) = 0;
};

// --- Implementations

template <typename I>
class CNumericAnswerUnaryConditionImpl : public I {
public:
  explicit CNumericAnswerUnaryConditionImpl(double value) : value_(value) {}
  double GetValue() const override { return value_; }
  void SetValue(double value) override { value_ = value; }

private:
  double value_;
};

// Setters without checks; a kind with an invariant overrides them.
template <typename I>
class CNumericAnswerBinaryConditionImpl : public I {
public:
  CNumericAnswerBinaryConditionImpl(double left, double right) : left_(left), right_(right) {}
  double GetLeftHandOperand() const override { return left_; }
  void SetLeftHandOperand(double value) override { left_ = value; }
  double GetRightHandOperand() const override { return right_; }
  void SetRightHandOperand(double value) override { right_ = value; }
  void SetOperands(double left, double right) override
  {
    left_ = left;
    right_ = right;
  }

private:
  double left_;
  double right_;
};

// Equal operands are accepted. The setters throw std::invalid_argument "CNumericAnswerBetween:
// left hand operand must be less than right hand one" and change nothing when the pair would
// be reversed.
class CNumericAnswerBetween : public CNumericAnswerBinaryConditionImpl<INumericAnswerBetween> {
public:
  CNumericAnswerBetween(double left, double right);
  void SetLeftHandOperand(double value) override;
  void SetRightHandOperand(double value) override;
  void SetOperands(double left, double right) override;
};

class CNumericAnswers : public CAnswersCollectionImpl<INumericAnswers, INumericAnswer, INumericAnswer> {
public:
  INumericAnswerEqual& AddEqual(double value) override { return AddUnary<INumericAnswerEqual>(value); }
  INumericAnswerNotEqual& AddNotEqual(double value) override { return AddUnary<INumericAnswerNotEqual>(value); }
  INumericAnswerLessThan& AddLessThan(double value) override { return AddUnary<INumericAnswerLessThan>(value); }
  INumericAnswerLessThanOrEqual& AddLessThanOrEqual(double value) override
  {
    return AddUnary<INumericAnswerLessThanOrEqual>(value);
  }
  INumericAnswerGreaterThan& AddGreaterThan(double value) override
  {
    return AddUnary<INumericAnswerGreaterThan>(value);
  }
  INumericAnswerGreaterThanOrEqual& AddGreaterThanOrEqual(double value) override
  {
    return AddUnary<INumericAnswerGreaterThanOrEqual>(value);
  }
  INumericAnswerBetween& AddBetween(double left, double right) override
  {
    return AddNew<CNumericAnswerBetween>(left, right);
  }

private:
  template <typename I>
  I& AddUnary(double value)
  {
    return AddNew<CNumericAnswerUnaryConditionImpl<I>>(value);
  }
};

}  // namespace libquizdom
