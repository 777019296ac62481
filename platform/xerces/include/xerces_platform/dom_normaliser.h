#pragma once
// Tolerant reading of outside documents through a generated binding.
//
// A generated reader expects an element's children in schema order and stops at the first
// child it does not know, which would fail the document or silently drop what follows. The
// formats we read from services and files say otherwise: children may come in any order,
// unknown children are skipped, and of a child that may occur once only the first counts.
// NormaliseElement rewrites a parsed DOM into exactly that reading before the binding sees it.

#include <cstddef>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace xerces_platform {

struct CDomElementRule;

// One child element that a type declares.
struct CDomChildRule {
  const char16_t* name;          // local name
  const char16_t* ns;            // namespace URI; null (or empty) for no namespace
  bool repeated = false;         // maxOccurs above 1: every such child is kept, in document order
  const CDomElementRule* content = nullptr;  // the child's own children; null leaves them as they are
};

// The element children of one type, in the order its schema declares them. A child matches
// by local name and namespace both: a known name in another (or no) namespace is unknown.
struct CDomElementRule {
  const CDomChildRule* children = nullptr;
  std::size_t count = 0;

  CDomElementRule() = default;
  template <std::size_t N>
  constexpr CDomElementRule(const CDomChildRule (&rules)[N]) : children(rules), count(N) {}
};

// Puts the element children of `element` into the rule's order, releases those the rule
// does not name and those beyond the first of a child that is not repeated, then does the
// same below each kept child that has a content rule. Text, comments and other nodes stay
// where they are, so the rules suit element-only content. Attributes are left alone.
void NormaliseElement(xercesc::DOMElement& element, const CDomElementRule& rule);

}  // namespace xerces_platform
