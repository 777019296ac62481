#pragma once

#include <exception>
#include <string>

#include "kmtutils/unicode.h"

namespace kmtutils {

// The utility library's exception and the base of the system's own exception classes.
// It keeps a wide message; what() gives the message in the ANSI code page (UTF-8 here).
class error : public std::exception {
public:
  error(const std::wstring& message, const char* source_file, int line)
      : what_(EncodeUtf8(message)), message_(message), source_file_(source_file ? source_file : ""), line_(line)
  {
  }
  error(const error&) = default;
  error& operator=(const error&) = default;
  ~error() override = default;

  const char* what() const noexcept override { return what_.c_str(); }
  const std::wstring& message() const { return message_; }
  const std::string& source_file() const { return source_file_; }
  int line() const { return line_; }

private:
  std::string what_;
  std::wstring message_;
  std::string source_file_;
  int line_;
};

// The library raises every kmtutils::error through here, so all of them carry this
// position rather than the caller's; callers tell errors apart by class and message.
[[noreturn]] inline void ThrowError(const std::wstring& message) { throw error(message, __FILE__, __LINE__); }

}  // namespace kmtutils
