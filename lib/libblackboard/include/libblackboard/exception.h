#pragma once
// The exception of the Blackboard manifest library.

#include <exception>
#include <string>

namespace libblackboard {

// Keeps its message as UTF-8, so that what() is readable by any standard handler; the
// package builder takes the wide text back through GetText.
class CException : public std::exception {
public:
  explicit CException(const std::wstring& message);

  const char* what() const noexcept override;
  std::wstring GetText() const;

private:
  std::string message_;
};

}  // namespace libblackboard
