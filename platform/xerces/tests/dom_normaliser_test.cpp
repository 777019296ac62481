#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

#include <string>

#include "xerces_platform/dom_normaliser.h"
#include "xerces_platform/dom_parser.h"

namespace {

using namespace xerces_platform;

constexpr char16_t kNs[] = u"urn:test";

// A small schema: <root> holds head (0..1), item (0..n, each with its own value and note),
// tail (0..1, its children left as they are) and nested (0..1, the root's type again).
extern const CDomElementRule kRoot;
constexpr CDomChildRule kItemChildren[] = {{u"value", kNs}, {u"note", kNs}};
constexpr CDomElementRule kItem(kItemChildren);
constexpr CDomChildRule kRootChildren[] = {
    {u"head", kNs},
    {u"item", kNs, true, &kItem},
    {u"tail", kNs},
    {u"nested", kNs, false, &kRoot},
};
constexpr CDomElementRule kRoot(kRootChildren);

std::string Narrow(const XMLCh* text)
{
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

// Each element as its "n" attribute (or its name), children in brackets; text as 'text'.
std::string Describe(const xercesc::DOMElement& element)
{
  std::string out = Narrow(element.getAttribute(u"n"));
  if (out.empty()) out = Narrow(element.getLocalName());
  std::string inner;
  for (const xercesc::DOMNode* node = element.getFirstChild(); node; node = node->getNextSibling()) {
    if (node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
      inner += (inner.empty() ? "" : ",") + Describe(*static_cast<const xercesc::DOMElement*>(node));
    } else if (node->getNodeType() == xercesc::DOMNode::TEXT_NODE) {
      const std::string text = Narrow(node->getNodeValue());
      if (text.find_first_not_of(" \n") != std::string::npos) inner += (inner.empty() ? "'" : ",'") + text + "'";
    }
  }
  return inner.empty() ? out : out + "[" + inner + "]";
}

std::string Normalised(const std::string& body)
{
  CSecureDomParser parser;
  const std::string xml = "<root xmlns='urn:test' xmlns:o='urn:other'>" + body + "</root>";
  DomDocumentPtr document = parser.Parse(xml);
  if (!document) return "parse failed";
  NormaliseElement(*document->getDocumentElement(), kRoot);
  return Describe(*document->getDocumentElement());
}

TEST(DomNormaliser, ReadsChildrenTheWayTheRulesSay)
{
  struct Case {
    const char* what;
    const char* body;
    const char* expected;
  };
  const Case cases[] = {
      {"schema order is kept", "<head n='h'/><item n='i'/><tail n='t'/>", "root[h,i,t]"},
      {"reversed children are put in order", "<tail n='t'/><item n='i'/><head n='h'/>", "root[h,i,t]"},
      {"unknown children are dropped", "<x n='x'/><head n='h'/><o:head n='oh'/><y/>", "root[h]"},
      {"a known name in no namespace is unknown", "<head n='h1' xmlns=''/><head n='h2'/>", "root[h2]"},
      {"only the first of a single child counts", "<tail n='t1'/><head n='h1'/><tail n='t2'/><head n='h2'/>",
       "root[h1,t1]"},
      {"repeated children all stay in document order", "<item n='i1'/><head n='h'/><item n='i2'/><x/><item n='i3'/>",
       "root[h,i1,i2,i3]"},
      {"children are normalised by their own rule",
       "<item n='i'><note n='no'/><x/><value n='v1'/><value n='v2'/></item>", "root[i[v1,no]]"},
      {"a child without a content rule is left alone", "<tail n='t'><x n='x'/><head n='h'/></tail>",
       "root[t[x,h]]"},
      {"text of kept children is untouched", "<tail>last</tail><head>first &amp; more</head>",
       "root[head['first & more'],tail['last']]"},
      {"a rule may name itself", "<nested n='a'><x/><nested n='b'><tail n='t'/><head n='h'/></nested></nested>",
       "root[a[b[h,t]]]"},
      {"an empty element stays empty", "", "root"},
  };
  for (const Case& c : cases) EXPECT_EQ(Normalised(c.body), c.expected) << c.what;
}

TEST(DomNormaliser, DeepSelfNamingDocumentsAreNormalisedAtEveryLevel)
{
  // Every level holds an unknown child, then the next level, then a head that must move in
  // front of it: no deep stack, and no cost that grows with the depth on each move.
  constexpr int kDepth = 10000;
  std::string body;
  for (int i = 0; i < kDepth; ++i) body += "<nested><x/>";
  for (int i = 0; i < kDepth; ++i) body += "<head/></nested>";
  // The normaliser must cope with any DOM, deeper than the parser lets outside text be.
  CSecureDomParser parser;
  CParseLimits limits;
  limits.maxDepth = kDepth + 2;
  parser.SetLimits(limits);
  DomDocumentPtr document = parser.Parse("<root xmlns='urn:test'>" + body + "</root>");
  ASSERT_TRUE(document);
  NormaliseElement(*document->getDocumentElement(), kRoot);
  const xercesc::DOMElement* element = document->getDocumentElement()->getFirstElementChild();
  for (int level = 1; level < kDepth; ++level) {
    ASSERT_EQ(Narrow(element->getFirstElementChild()->getLocalName()), "head") << level;
    ASSERT_EQ(element->getChildElementCount(), 2u) << level;
    element = element->getLastElementChild();
  }
  EXPECT_EQ(Describe(*element), "nested[head]");
}

}  // namespace
