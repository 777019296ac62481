/*
 * Holds the arguments of a call as a list of shared typed values and gives them back by position.
 * The Add methods wrap plain C++ values in the matching type. The typed getters go through Typed,
 * which checks the index and then the type name, so a number is not turned into text or a boolean
 * on the way.
 */
#include "libflashplayer/flash_call.h"

#include <stdexcept>

namespace libflashplayer {

void CFlashCall::AddArgument(const boost::shared_ptr<IFlashType>& value) { arguments_.push_back(value); }
void CFlashCall::AddArgument(const boost::shared_ptr<IObjectType>& value) { arguments_.push_back(value); }
void CFlashCall::AddArgument(const boost::shared_ptr<IArrayType>& value) { arguments_.push_back(value); }
void CFlashCall::AddString(const wchar_t* value) { AddString(std::wstring(value)); }
void CFlashCall::AddString(const std::wstring& value) { arguments_.emplace_back(new CStringType(value)); }
void CFlashCall::AddNumber(double value) { arguments_.emplace_back(new CNumericType(value)); }
// Integers become CNumericType just as doubles do, so GetDoubleArgument and GetIntArgument both
// accept them.
void CFlashCall::AddInteger(std::int32_t value) { arguments_.emplace_back(new CNumericType(value)); }
void CFlashCall::AddBoolean(bool value) { arguments_.emplace_back(new CBooleanType(value)); }
void CFlashCall::AddNull() { arguments_.emplace_back(new CNullValue); }
void CFlashCall::AddUndefined() { arguments_.emplace_back(new CUndefinedValue); }
void CFlashCall::AddInt(std::int32_t value) { AddInteger(value); }
void CFlashCall::ClearArguments() { arguments_.clear(); }
std::size_t CFlashCall::GetArgumentCount() const { return arguments_.size(); }

const IFlashType& CFlashCall::GetArgument(std::size_t index) const
{
  if (index >= arguments_.size())
    throw std::out_of_range("argument index out of range");
  return *arguments_[index];
}

const IFlashType& CFlashCall::ArgumentAt(std::size_t index) const { return GetArgument(index); }

// An undefined argument has its own type name and does not count as null. A bad index throws here
// as well.
bool CFlashCall::IsNullArgument(std::size_t index) const { return GetArgument(index).GetTypeName() == kNullTypeName; }

// With AddInteger(1) as the sole argument, asking for a string at index 0 throws std::logic_error.
// Index 1 throws std::out_of_range, which derives from std::logic_error, so one catch of the base
// takes both.
const IFlashType& CFlashCall::Typed(std::size_t index, const std::wstring& typeName, const char* message) const
{
  const IFlashType& argument = GetArgument(index);
  if (argument.GetTypeName() != typeName)
    throw std::logic_error(message);
  return argument;
}

double CFlashCall::GetDoubleArgument(std::size_t index) const
{
  return Typed(index, kNumberTypeName, "argument is not numeric type").ToDouble();
}

std::int32_t CFlashCall::GetIntArgument(std::size_t index) const
{
  return Typed(index, kNumberTypeName, "argument is not numeric type").ToInt();
}

std::uint32_t CFlashCall::GetUIntArgument(std::size_t index) const
{
  return Typed(index, kNumberTypeName, "argument is not numeric type").ToUInt();
}

bool CFlashCall::GetBooleanArgument(std::size_t index) const
{
  return Typed(index, kBooleanTypeName, "argument is not boolean type").ToBool();
}

std::wstring CFlashCall::GetStringArgument(std::size_t index) const
{
  return Typed(index, kStringTypeName, "argument is not string type").ToString();
}

const IObjectType& CFlashCall::GetObjectArgument(std::size_t index) const
{
  // The name check runs first and gives the readable message; the cast by reference throws
  // std::bad_cast if a value with this name lacks the interface. The result refers to the stored
  // value, so ClearArguments can end its life.
  return dynamic_cast<const IObjectType&>(Typed(index, kObjectTypeName, "argument is not object type"));
}

const IArrayType& CFlashCall::GetArrayArgument(std::size_t index) const
{
  return dynamic_cast<const IArrayType&>(Typed(index, kArrayTypeName, "argument is not array type"));
}

const std::wstring& CExternalInterfaceCall::GetFunctionName() const { return functionName_; }

}  // namespace libflashplayer
