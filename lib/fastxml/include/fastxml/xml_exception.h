#pragma once

#include <exception>

namespace fastxml {

// The writer's one failure: a file that cannot be opened or written, or an element asked for
// where none can be made. It carries no text; the owner of the document turns it into its own.
class CXmlException : public std::exception {
public:
  ~CXmlException() override = default;
  const char* what() const noexcept override { return "fastxml::CXmlException"; }
};

}  // namespace fastxml
