/*
 * Parses both texts into Xerces DOM documents and walks the two trees in step, stopping at the
 * first mismatch. Names, attributes and text become UTF-8 strings before they are compared, so a
 * message shows the values that differed. An empty string means "equal" at each level of the
 * recursion. The helpers pass bare references and pointers into the documents, which therefore
 * have to outlive the walk.
 */
#include "xml_tree.h"

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <tuple>
#include <vector>

#include "kmtutils/unicode.h"
#include "xerces_platform/dom_parser.h"

namespace quizxml::testing {

namespace {

using namespace xercesc;

// The DOM gives a null namespace URI for a name in no namespace; it becomes an empty string here,
// so such an element r is named "{}r".
std::string Utf8(const XMLCh* text) { return text ? kmtutils::EncodeUtf8(kmtutils::FromUtf16(text)) : std::string(); }

// True for an empty string too, so elements without any text pass the mixed content check.
bool IsBlank(const std::string& text)
{
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::string Name(const DOMElement& element)
{
  // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "{" + std::string.
  std::string name = "{";
  name += Utf8(element.getNamespaceURI());
  name += '}';
  name += Utf8(element.getLocalName());
  return name;
}

std::vector<std::tuple<std::string, std::string, std::string>> Attributes(const DOMElement& element)
{
  std::vector<std::tuple<std::string, std::string, std::string>> result;
  const DOMNamedNodeMap* attributes = element.getAttributes();
  for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
    const DOMNode* attribute = attributes->item(i);
    const std::string ns = Utf8(attribute->getNamespaceURI());
    // The DOM lists xmlns declarations as attributes. Kept in, they would make two trees differ
    // that merely use other prefixes for the same namespace.
    if (ns == "http://www.w3.org/2000/xmlns/")
      continue;
    result.emplace_back(ns, Utf8(attribute->getLocalName()), Utf8(attribute->getNodeValue()));
  }
  // Sorting by namespace, name and value lets a plain vector comparison ignore the order in the
  // document.
  std::sort(result.begin(), result.end());
  return result;
}

std::string Describe(const std::vector<std::tuple<std::string, std::string, std::string>>& attributes)
{
  std::string text;
  for (const auto& [ns, name, value] : attributes)
    text += " {" + ns + "}" + name + "=\"" + value + "\"";
  return text;
}

std::vector<const DOMElement*> ChildElements(const DOMElement& element)
{
  std::vector<const DOMElement*> children;
  for (const DOMNode* child = element.getFirstChild(); child; child = child->getNextSibling())
    if (child->getNodeType() == DOMNode::ELEMENT_NODE)
      children.push_back(static_cast<const DOMElement*>(child));
  return children;
}

// Joins the direct text and CDATA children only, so "a<![CDATA[b]]>" and "ab" both give "ab".
std::string Text(const DOMElement& element)
{
  std::string text;
  for (const DOMNode* child = element.getFirstChild(); child; child = child->getNextSibling())
    if (child->getNodeType() == DOMNode::TEXT_NODE || child->getNodeType() == DOMNode::CDATA_SECTION_NODE)
      text += Utf8(child->getNodeValue());
  return text;
}

std::string Compare(const DOMElement& expected, const DOMElement& actual, const std::string& path)
{
  const std::string here = path + "/" + Name(expected);
  if (Name(expected) != Name(actual))
    return here + ": element " + Name(actual) + " found instead";
  const auto expectedAttributes = Attributes(expected);
  const auto actualAttributes = Attributes(actual);
  if (expectedAttributes != actualAttributes)
    return here + ": attributes" + Describe(actualAttributes) + " instead of" + Describe(expectedAttributes);

  const auto expectedChildren = ChildElements(expected);
  const auto actualChildren = ChildElements(actual);
  // Text of leaf elements is compared exactly, blanks included. If only one side has children, the
  // checks below report the difference.
  if (expectedChildren.empty() && actualChildren.empty()) {
    if (Text(expected) != Text(actual))
      return here + ": text \"" + Text(actual) + "\" instead of \"" + Text(expected) + "\"";
    return {};
  }
  // Text beside child elements is not compared but reported, even when both sides hold the same.
  for (const DOMElement* element : {&expected, &actual})
    if (!IsBlank(Text(*element)))
      return here + ": mixed content \"" + Text(*element) + "\"";
  // The common children come before the count, so a message names the first child that differs: c,
  // d against d fails at c, not with "1 child elements instead of 2".
  for (std::size_t i = 0; i < std::min(expectedChildren.size(), actualChildren.size()); ++i) {
    std::string difference = Compare(*expectedChildren[i], *actualChildren[i], here);
    if (!difference.empty())
      return difference;
  }
  if (expectedChildren.size() != actualChildren.size())
    return here + ": " + std::to_string(actualChildren.size()) + " child elements instead of " +
           std::to_string(expectedChildren.size());
  return {};
}

xerces_platform::DomDocumentPtr Parse(const std::string& text, const char* which, std::string& failure)
{
  xerces_platform::CSecureDomParser parser;
  xerces_platform::DomDocumentPtr document = parser.Parse(text);
  if (!document)
    failure = std::string(which) + " text does not parse: " +
              kmtutils::EncodeUtf8(kmtutils::FromUtf16(parser.Error().ToString()));
  return document;
}

}  // namespace

std::string XmlTreeDifference(const std::string& expected, const std::string& actual)
{
  std::string failure;
  const auto expectedDocument = Parse(expected, "expected", failure);
  if (!expectedDocument)
    return failure;
  const auto actualDocument = Parse(actual, "actual", failure);
  if (!actualDocument)
    return failure;
  // A document that parsed has a root element. The empty path makes messages start like
  // "/{}r/{}c".
  return Compare(*expectedDocument->getDocumentElement(), *actualDocument->getDocumentElement(), "");
}

}  // namespace quizxml::testing
