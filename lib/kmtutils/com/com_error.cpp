/*
 * Turns a failed call result into a C++ exception that carries the HRESULT, interface id,
 * description and source, with a UTF-8 message for what().
 */
#include "kmtutils/com_error.h"

#include "kmtutils/text.h"
#include "kmtutils/unicode.h"

namespace kmtutils {

com_error::com_error(win32::HRESULT hr, const win32::IID& iid, std::wstring description, std::wstring source)
    : hr_(hr), iid_(iid), description_(std::move(description)), source_(std::move(source))
{
  what_ = "COM error 0x" + ToHexStringA(static_cast<std::uint32_t>(hr_));
  if (!description_.empty()) what_ += ": " + EncodeUtf8(description_);
}

localserver::Value InvokeChecked(const localserver::ObjectPtr& object, const win32::IID& iid,
                                 const std::string& method, std::vector<localserver::Value> args)
{
  // A null object is reported as E_POINTER through the same exception, so callers have one kind of
  // failure to catch.
  if (!object) throw com_error(win32::E_POINTER, iid);
  localserver::CallResult result = object->Invoke(method, std::move(args));
  if (!result.ok()) throw com_error(result.hr, iid, std::move(result.description), std::move(result.source));
  return std::move(result.value);
}

}  // namespace kmtutils
