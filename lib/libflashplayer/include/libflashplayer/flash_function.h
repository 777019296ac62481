#pragma once
// A validated function name that builds its request from argument descriptions in one
// expression: CFlashFunction(L"LoadI18n").BuildRequest(CFlashArgument(path), ...).

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "libflashplayer/flash_types.h"

namespace libflashplayer {

// The description of one value; only the field its tag selects counts.
class CFlashArgument {
public:
  enum {
    kUndefined = 0,
    kInteger = 1,  // integerValue, integer flag set
    kDouble = 2,   // doubleValue, integer flag clear
    kString = 3,
    kBoolean = 4,
    kArray = 5,   // elements in vector order
    kObject = 6,  // entries in ascending key order
    kNull = 7,
  };

  CFlashArgument() = default;  // undefined
  explicit CFlashArgument(bool value);
  explicit CFlashArgument(const std::wstring& value);
  // A text literal would otherwise become the boolean true.
  CFlashArgument(const wchar_t*) = delete;
  explicit CFlashArgument(const std::vector<CFlashArgument>& value);
  explicit CFlashArgument(const std::map<std::wstring, CFlashArgument>& value);
  CFlashArgument(const CFlashArgument&) = default;
  CFlashArgument& operator=(const CFlashArgument&) = default;

  // The typed value; a tag outside 0 to 7 raises std::logic_error "Unknown argument type".
  boost::shared_ptr<IFlashType> ToFlashType() const;

  int type = kUndefined;
  std::int32_t integerValue = 0;
  double doubleValue = 0.0;
  bool booleanValue = false;
  std::vector<CFlashArgument> arrayValue;
  std::map<std::wstring, CFlashArgument> objectValue;
  std::wstring stringValue;
};

class CFlashFunction {
public:
  // Raises std::invalid_argument for an empty name, one starting with a digit, or one with a
  // character other than A-Z, a-z, 0-9 and '_'.
  explicit CFlashFunction(const std::wstring& name);

  std::wstring BuildRequest() const;
  std::wstring BuildRequest(const CFlashArgument& a1) const;
  std::wstring BuildRequest(const CFlashArgument& a1, const CFlashArgument& a2) const;
  std::wstring BuildRequest(const CFlashArgument& a1, const CFlashArgument& a2, const CFlashArgument& a3) const;
  std::wstring BuildRequest(const CFlashArgument& a1, const CFlashArgument& a2, const CFlashArgument& a3,
                            const CFlashArgument& a4) const;
  std::wstring BuildRequest(const CFlashArgument& a1, const CFlashArgument& a2, const CFlashArgument& a3,
                            const CFlashArgument& a4, const CFlashArgument& a5) const;

private:
  std::wstring Build(std::initializer_list<const CFlashArgument*> arguments) const;

  std::wstring name_;
};

}  // namespace libflashplayer
