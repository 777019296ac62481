#pragma once
// The one failure of a compilation: which element, on which line, and why. Its text is what
// MovieGetLastErrorStr hands out.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace velloc {

// Where an element of the description stands, for messages.
struct Place {
  std::string element;
  std::uint64_t line = 0;
};

class CEngineError : public std::runtime_error {
public:
  // "line 12, <image>: reason", or the bare reason when no element is known.
  CEngineError(const Place& place, const std::string& reason);
  explicit CEngineError(const std::string& reason) : std::runtime_error(reason) {}
};

// Failures of a file the description names (images, movies), told without the element;
// the compiler adds the element and line it came from.
class CResourceError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace velloc
