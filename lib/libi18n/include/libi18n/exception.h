#pragma once

#include <exception>
#include <string>

namespace libi18n {

// The failures of loading a language file and of finding a message in it.
class CException : public std::exception {
public:
  explicit CException(const std::wstring& message);

  // The message in UTF-8.
  const char* what() const noexcept override;

private:
  std::string what_;
};

}  // namespace libi18n
