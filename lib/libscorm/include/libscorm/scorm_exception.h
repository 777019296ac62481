#pragma once

#include <string>
#include <utility>

namespace libscorm {

// The failure of a package build step. It derives from no class: the build catches it by its
// own type and takes its text as the error text.
class CScormException {
public:
  explicit CScormException(std::wstring message) : message_(std::move(message)) {}
  CScormException(const CScormException&) = default;
  CScormException& operator=(const CScormException&) = default;
  virtual ~CScormException() = default;

  const std::wstring& GetMessage() const { return message_; }

private:
  std::wstring message_;
};

}  // namespace libscorm
