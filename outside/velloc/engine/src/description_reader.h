#pragma once
// Reading the AS2 movie description: the secure parser builds the DOM, and this walks it
// with the dialect's rules, since no schema is involved.

#include <string_view>

#include "description.h"

namespace velloc {

struct ReadOptions {
  // Attributes the dialect does not know are skipped instead of failing the description.
  bool ignoreUnknownAttributes = false;
};

// Throws CEngineError naming the element and line of the first fault.
MovieDescription ReadDescription(std::string_view xml, const ReadOptions& options);

}  // namespace velloc
