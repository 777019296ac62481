#pragma once

#include <exception>
#include <string>

namespace libtvonline {

// The client's failure: built from wide text, which what() gives as UTF-8.
class CException : public std::exception {
public:
  explicit CException(const std::wstring& text);
  const char* what() const noexcept override { return text_.c_str(); }

private:
  std::string text_;
};

}  // namespace libtvonline
