#pragma once

#include <stdexcept>
#include <string>

namespace libupdate {

class CException : public std::runtime_error {
public:
  explicit CException(const std::string& message) : std::runtime_error(message) {}
};

// A failed request for the update manifest; the text names the step that failed.
class COnlineException : public CException {
public:
  explicit COnlineException(const std::string& message) : CException(message) {}
};

}  // namespace libupdate
