// Character data reaches the parser in pieces (every reference ends one); the document holds
// the same nodes whatever the pieces were.
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

#include <string>

#include "xerces_platform/dom_parser.h"

namespace {

using xerces_platform::CSecureDomParser;

std::string Ascii(const XMLCh* text)
{
  std::string out;
  for (; text && *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

// The root's children, one per "|": T text, C CDATA section, M comment, P processing
// instruction, E element (with its own children in brackets).
std::string Children(const xercesc::DOMNode& parent)
{
  std::string out;
  for (const xercesc::DOMNode* node = parent.getFirstChild(); node; node = node->getNextSibling()) {
    if (!out.empty())
      out += '|';
    switch (node->getNodeType()) {
    case xercesc::DOMNode::TEXT_NODE: out += "T:" + Ascii(node->getNodeValue()); break;
    case xercesc::DOMNode::CDATA_SECTION_NODE: out += "C:" + Ascii(node->getNodeValue()); break;
    case xercesc::DOMNode::COMMENT_NODE: out += "M:" + Ascii(node->getNodeValue()); break;
    case xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE: out += "P:" + Ascii(node->getNodeName()); break;
    case xercesc::DOMNode::ELEMENT_NODE: out += "E:" + Ascii(node->getNodeName()) + "[" + Children(*node) + "]"; break;
    default: out += "?"; break;
    }
  }
  return out;
}

std::string Repeated(const std::string& piece, std::size_t times)
{
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(SecureDomParserText, TextInPiecesMakesTheNodesOfTheText)
{
  const struct {
    const char* name;
    std::string xml;
    std::string children;
  } rows[] = {
      {"references inside a text", "<r>x&lt;y&gt;z&amp;&#65;&#x42;</r>", "T:x<y>z&AB"},
      {"CDATA between texts", "<r>a&lt;<![CDATA[b&lt;]]>c</r>", "T:a<|C:b&lt;|T:c"},
      {"comment between texts", "<r>a&lt;<!--m-->b</r>", "T:a<|M:m|T:b"},
      {"instruction between texts", "<r>a&lt;<?p d?>b</r>", "T:a<|P:p|T:b"},
      {"elements between texts", "<r>a&lt;<e/>b<e>i&gt;j</e>c&gt;</r>", "T:a<|E:e[]|T:b|E:e[T:i>j]|T:c>"},
      {"a character beyond the basic plane", "<r>a&#x1D11E;b</r>", "T:a??b"},
      {"a long text of references", "<r>" + Repeated("ab&lt;", 20000) + "</r>", "T:" + Repeated("ab<", 20000)},
  };
  CSecureDomParser parser;
  for (const auto& row : rows) {
    const auto document = parser.Parse(row.xml);
    ASSERT_TRUE(document) << row.name;
    EXPECT_EQ(Children(*document->getDocumentElement()), row.children) << row.name;
  }
}

// Text read before a parse failed never joins the text of the next document.
TEST(SecureDomParserText, AFailedParseLeavesNoTextForTheNext)
{
  CSecureDomParser parser;
  EXPECT_FALSE(parser.Parse("<r>abc&lt;def&undeclared;</r>"));
  EXPECT_FALSE(parser.Parse("<r>abc&lt;def"));
  const auto document = parser.Parse("<r>ok</r>");
  ASSERT_TRUE(document);
  EXPECT_EQ(Children(*document->getDocumentElement()), "T:ok");
}

}  // namespace
