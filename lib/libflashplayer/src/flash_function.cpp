/*
 * Turns a function name and up to five arguments into the XML request that calls the function in a
 * movie. CFlashArgument holds one value with a type tag, and ToFlashType converts it, nested
 * arrays and objects included, to the typed values of a call. CFlashFunction checks the name at
 * construction; the BuildRequest overloads hand their arguments to Build, which fills a
 * CExternalInterfaceCall and has it written.
 */
#include "libflashplayer/flash_function.h"

#include <stdexcept>

#include "libflashplayer/flash_call.h"
#include "libflashplayer/flash_xml.h"

namespace libflashplayer {

// These constructors set the tag together with the one field that ToFlashType reads for it.
CFlashArgument::CFlashArgument(bool value) : type(kBoolean), booleanValue(value) {}
CFlashArgument::CFlashArgument(const std::wstring& value) : type(kString), stringValue(value) {}
CFlashArgument::CFlashArgument(const std::vector<CFlashArgument>& value) : type(kArray), arrayValue(value) {}
CFlashArgument::CFlashArgument(const std::map<std::wstring, CFlashArgument>& value) : type(kObject), objectValue(value) {}

// Makes new values on each call. Containers convert their elements by recursion, so an array
// holding an object holding a number gives three nested values.
boost::shared_ptr<IFlashType> CFlashArgument::ToFlashType() const
{
  switch (type) {
  case kUndefined: return boost::shared_ptr<IFlashType>(new CUndefinedValue);
  case kInteger: return boost::shared_ptr<IFlashType>(new CNumericType(integerValue));
  case kDouble: return boost::shared_ptr<IFlashType>(new CNumericType(doubleValue));
  case kString: return boost::shared_ptr<IFlashType>(new CStringType(stringValue));
  case kBoolean: return boost::shared_ptr<IFlashType>(new CBooleanType(booleanValue));
  case kArray: {
    boost::shared_ptr<CArrayType> array(new CArrayType);
    for (const CFlashArgument& element : arrayValue)
      array->Add(element.ToFlashType());
    return array;
  }
  case kObject: {
    boost::shared_ptr<CObjectType> object(new CObjectType);
    for (const auto& [key, entry] : objectValue)
      object->Set(key, entry.ToFlashType());
    return object;
  }
  case kNull: return boost::shared_ptr<IFlashType>(new CNullValue);
  default: throw std::logic_error("Unknown argument type");
  }
}

CFlashFunction::CFlashFunction(const std::wstring& name) : name_(name)
{
  // An empty name would pass both checks below, since name[0] is then the terminator and the loop
  // does not run.
  if (name.empty())
    throw std::invalid_argument("function name should not be empty");
  if (name[0] >= L'0' && name[0] <= L'9')
    throw std::invalid_argument("Function name should not start with digit");
  for (wchar_t c : name) {
    // Plain ranges accept ASCII letters whatever the locale: load_2 passes, 2load fails above and
    // load-2 fails here.
    const bool allowed = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_';
    if (!allowed)
      throw std::invalid_argument("invalid characters in function name");
  }
}

// Takes pointers because an initializer_list of values would copy the arguments. They point to the
// caller's parameters, which outlive the call.
std::wstring CFlashFunction::Build(std::initializer_list<const CFlashArgument*> arguments) const
{
  CExternalInterfaceCall call(name_);
  for (const CFlashArgument* argument : arguments)
    call.AddArgument(argument->ToFlashType());
  return BuildInvokeRequest(call);
}

std::wstring CFlashFunction::BuildRequest() const { return Build({}); }
std::wstring CFlashFunction::BuildRequest(const CFlashArgument& a1) const { return Build({&a1}); }

std::wstring CFlashFunction::BuildRequest(const CFlashArgument& a1, const CFlashArgument& a2) const
{
  return Build({&a1, &a2});
}

std::wstring CFlashFunction::BuildRequest(const CFlashArgument& a1, const CFlashArgument& a2,
                                          const CFlashArgument& a3) const
{
  return Build({&a1, &a2, &a3});
}

std::wstring CFlashFunction::BuildRequest(const CFlashArgument& a1, const CFlashArgument& a2, const CFlashArgument& a3,
                                          const CFlashArgument& a4) const
{
  return Build({&a1, &a2, &a3, &a4});
}

std::wstring CFlashFunction::BuildRequest(const CFlashArgument& a1, const CFlashArgument& a2, const CFlashArgument& a3,
                                          const CFlashArgument& a4, const CFlashArgument& a5) const
{
  return Build({&a1, &a2, &a3, &a4, &a5});
}

}  // namespace libflashplayer
