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
std::wstring WriteXml(const CXmlNode* root, bool withDeclaration);

// The text without the characters XML 1.0 cannot carry: the C0 controls other than tab, LF
// and CR, U+FFFE, U+FFFF and unpaired surrogates. A surrogate pair held as two units becomes
// the one character it stands for.
std::wstring RemoveXmlForbiddenChars(const std::wstring& text);

// Each high surrogate directly followed by a low one becomes the one character the pair
// stands for; every other unit stays as it is.
std::wstring JoinSurrogatePairs(const std::wstring& text);

}  // namespace xmldoc
