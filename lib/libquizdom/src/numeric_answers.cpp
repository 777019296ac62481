/*
 * Keeps the operands of a numeric range in order, left not above right. The constructor and each
 * setter compare the pair, and the setters do so before the base class stores anything, so a
 * refused change leaves the old operands in place.
 */
#include "libquizdom/numeric_answers.h"

#include <stdexcept>

namespace libquizdom {

namespace {

// Creation and the setters report a reversed pair in two different words.
[[noreturn]] void ThrowReversedOperands()
{
  throw std::invalid_argument("CNumericAnswerBetween: left hand operand must be less than right hand one");
}

}  // namespace

CNumericAnswerBetween::CNumericAnswerBetween(double left, double right)
    : CNumericAnswerBinaryConditionImpl(left, right)
{
  // Equal operands pass: 5 and 5 is a range of one value.
  if (right < left)
    throw std::invalid_argument(
        "CNumericAnswerBetween: left hand operand must be less than or equal to right hand one");
}

void CNumericAnswerBetween::SetLeftHandOperand(double value)
{
  // Written as a negated comparison so that NaN, which compares false, is refused too.
  if (!(GetRightHandOperand() >= value)) ThrowReversedOperands();
  CNumericAnswerBinaryConditionImpl::SetLeftHandOperand(value);
}

void CNumericAnswerBetween::SetRightHandOperand(double value)
{
  if (!(GetLeftHandOperand() <= value)) ThrowReversedOperands();
  CNumericAnswerBinaryConditionImpl::SetRightHandOperand(value);
}

// Moves both ends at once. Going from 1..2 to 5..6 through the single setters fails if the left
// goes first, since 5 is above 2.
void CNumericAnswerBetween::SetOperands(double left, double right)
{
  if (!(right >= left)) ThrowReversedOperands();
  CNumericAnswerBinaryConditionImpl::SetOperands(left, right);
}

}  // namespace libquizdom
