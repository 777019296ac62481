#pragma once
// Compares two XML texts as trees, for round-trip tests of the bindings.

#include <string>

namespace quizxml::testing {

// Parses both texts (no validation) and compares them as trees: element names
// and namespaces, attribute sets (namespace declarations left out, order
// ignored), child elements in order, and the text of elements that hold no
// element. Whitespace between elements is ignored. Returns an empty string when
// the trees are equal, else where and how they first differ.
std::string XmlTreeDifference(const std::string& expected, const std::string& actual);

}  // namespace quizxml::testing
