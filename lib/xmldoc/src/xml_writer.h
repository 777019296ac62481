#pragma once
// Our own writer of the tree: deterministic and byte-exact, which the DOM writer is not.

#include <string>

namespace xmldoc {

class CXmlNode;

// Reading and writing recurse per level; documents from outside must not be able to exhaust
// the stack, nor a tree that contains itself. The system's own documents stay far below this.
constexpr unsigned kMaxDepth = 256;

// The serialised tree: each tag on a line of its own, text and CDATA content untouched.
// root may be null. Names and namespace URIs are written as they are; the caller verifies
// that the result parses. Throws CXmlException "Elements nested too deeply" past kMaxDepth.
// With lineFeedsAsReferences, LF in text is written as "&#10;", so every LF of the result
// lies between two pieces of markup.
std::wstring WriteXml(const CXmlNode* root, bool withDeclaration, bool lineFeedsAsReferences);

}  // namespace xmldoc
