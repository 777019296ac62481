/*
 * Implements the values exchanged with a movie: boolean, number, string, null, undefined, array
 * and object. GetTypeName tells them apart, and both the typed argument getters and the XML code
 * rely on its names. Conversions that a type does not override throw CTypeCastError. Arrays keep
 * shared pointers by index and objects keep them by key. CFlashType wraps one value, for instance
 * the result of a handler.
 */
#include "libflashplayer/flash_types.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include <kmtutils/text.h>

namespace libflashplayer {

const std::wstring kUndefinedTypeName = L"undefined";
const std::wstring kBooleanTypeName = L"bool";
const std::wstring kNumberTypeName = L"number";
const std::wstring kNullTypeName = L"null";
const std::wstring kStringTypeName = L"string";
const std::wstring kArrayTypeName = L"array";
const std::wstring kObjectTypeName = L"object";

namespace {

// Truncation toward zero to 64 bits. Where that has no value (NaN, infinities, magnitudes of
// 2^63 and more) the processor's conversion gives the lowest 64-bit integer; so does this,
// without the undefined behaviour of the C++ cast.
std::int64_t TruncateTo64(double value)
{
  // 2^63 is exact as a double while INT64_MAX is not, so the upper test excludes the limit itself.
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // The negated form catches NaN, for which both comparisons are false.
  if (!(value >= -kLimit && value < kLimit))
    return INT64_MIN;
  return static_cast<std::int64_t>(value);
}

// Fixed-point with seven digits, "." whatever the locale. The buffer holds the longest
// finite double (309 digits before the point): the utility library's conversion stops at 199
// characters and would write a number from 1e192 up as the empty text, which reads as 0.
std::wstring FixedSeven(double value)
{
  std::array<char, 330> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 7);
  return std::wstring(buffer.data(), result.ptr);
}

// Keeps the low 32 bits, so values wrap: -1.0 gives 4294967295, 4294967297.0 gives 1, and NaN or
// infinity gives 0 because the low half of INT64_MIN is zero.
std::uint32_t Low32(double value) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(TruncateTo64(value))); }

}  // namespace

double IFlashType::ToDouble() const { throw CTypeCastError(); }
std::int32_t IFlashType::ToInt() const { throw CTypeCastError(); }
std::uint32_t IFlashType::ToUInt() const { throw CTypeCastError(); }
std::int64_t IFlashType::ToInt64() const { throw CTypeCastError(); }
bool IFlashType::ToBool() const { throw CTypeCastError(); }
std::wstring IFlashType::AsString() const { return ToString(); }

std::wstring CBooleanType::GetTypeName() const { return kBooleanTypeName; }
std::wstring CBooleanType::ToString() const { return value_ ? L"true" : L"false"; }
bool CBooleanType::ToBool() const { return value_; }
bool CBooleanType::GetValue() const { return value_; }

std::wstring CNumericType::GetTypeName() const { return kNumberTypeName; }

// An integer is written without a point and another finite number with one, as in 5 and 5.0000000.
// ReadNumber chooses between integer and double by that point.
std::wstring CNumericType::ToString() const
{
  if (integer_)
    return kmtutils::IntToWString(ToInt());
  return FixedSeven(value_);
}

double CNumericType::ToDouble() const { return value_; }
std::int32_t CNumericType::ToInt() const { return static_cast<std::int32_t>(Low32(value_)); }
std::uint32_t CNumericType::ToUInt() const { return Low32(value_); }
// NaN is not equal to zero and so counts as true; -0.0 counts as false.
bool CNumericType::ToBool() const { return !(value_ == 0.0); }
double CNumericType::GetValue() const { return value_; }

std::wstring CStringType::GetTypeName() const { return kStringTypeName; }
std::wstring CStringType::ToString() const { return value_; }
const std::wstring& CStringType::GetValue() const { return value_; }

std::wstring CNullValue::GetTypeName() const { return kNullTypeName; }
std::wstring CNullValue::ToString() const { return std::wstring(); }

std::wstring CUndefinedValue::GetTypeName() const { return kUndefinedTypeName; }
std::wstring CUndefinedValue::ToString() const { return L"undefined"; }

std::wstring CArrayType::GetTypeName() const { return kArrayTypeName; }
// Arrays and objects have no text form, so code that holds a value of unknown type must check
// GetTypeName before it calls ToString.
std::wstring CArrayType::ToString() const { throw std::logic_error("not implemented"); }
void CArrayType::Add(const boost::shared_ptr<IFlashType>& value) { values_.push_back(value); }
boost::shared_ptr<IFlashType> CArrayType::GetAt(std::size_t index) const { return values_.at(index); }
boost::shared_ptr<IFlashType> CArrayType::GetAt(std::size_t index) { return values_.at(index); }
std::size_t CArrayType::GetCount() const { return values_.size(); }
void CArrayType::Clear() { values_.clear(); }

std::wstring CObjectType::GetTypeName() const { return kObjectTypeName; }
std::wstring CObjectType::ToString() const { throw std::logic_error("not implemented"); }

void CObjectType::Set(const std::wstring& key, const boost::shared_ptr<IFlashType>& value)
{
  const auto [it, inserted] = entries_.insert_or_assign(key, value);
  (void)it;
  // A new key can shift the positions: with the cursor on b at 0, adding a can make a the first.
  // Replacing a value moves nothing, so the cursor stays valid.
  if (inserted)
    cursorValid_ = false;
}

std::size_t CObjectType::GetCount() const { return entries_.size(); }

// Finds the key at a position by walking a cursor kept between calls, so a loop from 0 up takes
// one step per call. An index below the last one starts over: 0, 1, 2 step forward, then 1 walks
// from the beginning. The method is const yet moves the cursor, so two threads must not call it on
// one object at the same time.
std::wstring CObjectType::GetAt(std::size_t index) const
{
  if (index >= entries_.size())
    throw std::out_of_range("object key index out of range");
  if (!cursorValid_ || index < cursorIndex_) {
    cursor_ = entries_.begin();
    cursorIndex_ = 0;
    cursorValid_ = true;
  }
  for (; cursorIndex_ < index; ++cursorIndex_)
    ++cursor_;
  return cursor_->first;
}

const boost::shared_ptr<IFlashType>& CObjectType::Get(const std::wstring& key) const
{
  const auto it = entries_.find(key);
  if (it == entries_.end())
    throw std::logic_error("no value with the same key");
  return it->second;
}

CFlashType::CFlashType() : value_(new CNullValue) {}
CFlashType::CFlashType(bool value) : value_(new CBooleanType(value)) {}
// A null pointer becomes CNullValue, so GetValue and ToString can dereference without a check.
CFlashType::CFlashType(const boost::shared_ptr<IFlashType>& value) : value_(value ? value : boost::shared_ptr<IFlashType>(new CNullValue)) {}
const IFlashType& CFlashType::GetValue() const { return *value_; }
std::wstring CFlashType::ToString() const { return value_->ToString(); }

}  // namespace libflashplayer
