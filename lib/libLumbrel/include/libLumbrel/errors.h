#pragma once
// The quiz builder core's own failures; each carries only its message.

#include <stdexcept>

namespace libLumbrel {

class CRegistryException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class CIOError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class CXmlParsingError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace libLumbrel
