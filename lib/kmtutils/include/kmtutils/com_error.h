#pragma once
// The error of a failing call into an outside server: its HRESULT, the interface it was made
// through and the error information the server set. Wrappers of outside interfaces raise it
// for every failing call; libraries catch it at their boundary and raise their own exception.

#include <exception>
#include <string>
#include <vector>

#include <localserver/object.h>

namespace kmtutils {

class com_error : public std::exception {
public:
  com_error(win32::HRESULT hr, const win32::IID& iid, std::wstring description = {}, std::wstring source = {});

  const char* what() const noexcept override { return what_.c_str(); }
  win32::HRESULT Error() const { return hr_; }
  const win32::IID& Interface() const { return iid_; }
  // Empty when the server set no error information.
  const std::wstring& Description() const { return description_; }
  const std::wstring& Source() const { return source_; }

private:
  win32::HRESULT hr_;
  win32::IID iid_;
  std::wstring description_;
  std::wstring source_;
  std::string what_;
};

// Calls a method of an outside object through the interface `iid` and answers its value;
// a failing HRESULT (or no object at all: E_POINTER) raises com_error.
localserver::Value InvokeChecked(const localserver::ObjectPtr& object, const win32::IID& iid,
                                 const std::string& method, std::vector<localserver::Value> args = {});

}  // namespace kmtutils
