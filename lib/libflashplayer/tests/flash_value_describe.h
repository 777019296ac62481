#pragma once
// A value written out with its kind, its integer flag and everything inside it, so that two
// values compare as text in the tests.

#include <string>

#include "libflashplayer/flash_types.h"

namespace libflashplayer_test {

inline std::wstring Describe(const libflashplayer::IFlashType& value)
{
  using namespace libflashplayer;
  const std::wstring type = value.GetTypeName();
  if (type == kArrayTypeName) {
    const auto& array = dynamic_cast<const IArrayType&>(value);
    std::wstring text = L"[";
    for (std::size_t i = 0; i < array.GetCount(); ++i)
      text += (i ? L", " : L"") + Describe(*array.GetAt(i));
    return text + L"]";
  }
  if (type == kObjectTypeName) {
    const auto& object = dynamic_cast<const IObjectType&>(value);
    std::wstring text = L"{";
    for (std::size_t i = 0; i < object.GetCount(); ++i) {
      const std::wstring key = object.GetAt(i);
      text += (i ? L", " : L"") + key + L": " + Describe(*object.Get(key));
    }
    return text + L"}";
  }
  if (const auto* number = dynamic_cast<const CNumericType*>(&value))
    return (number->IsInteger() ? L"int " : L"double ") + number->ToString();
  return type + L" '" + value.ToString() + L"'";
}

}  // namespace libflashplayer_test
