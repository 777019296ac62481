// The secure parser of the Xerces platform layer, as the quiz binding uses it: schemas come
// from memory through a grammar pool, documents are validated against them only.
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "kmtutils/unicode.h"
#include "testsupport/loopback_listener.h"
#include "xerces_platform/dom_parser.h"

namespace {

using xerces_platform::CSecureDomParser;
using testsupport::CLoopbackListener;

const char kSchema[] = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t" xmlns="urn:t"
           elementFormDefault="qualified">
  <xs:element name="quiz">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="slide" minOccurs="0" maxOccurs="unbounded">
          <xs:complexType><xs:attribute name="n" type="xs:int" use="required"/></xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>)";

class SecureDomParser : public testing::Test {
protected:
  void SetUp() override
  {
    xercesc::XercesDOMParser loader(nullptr, xercesc::XMLPlatformUtils::fgMemoryManager, &pool_);
    loader.setDoNamespaces(true);
    loader.setDoSchema(true);
    loader.setLoadExternalDTD(false);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(kSchema), sizeof(kSchema) - 1, "quiz.xsd");
    ASSERT_NE(loader.loadGrammar(source, xercesc::Grammar::SchemaGrammarType, true), nullptr);
  }

  xercesc::XMLGrammarPoolImpl pool_{xercesc::XMLPlatformUtils::fgMemoryManager};
};

TEST_F(SecureDomParser, ValidatesAgainstThePoolOnly)
{
  CLoopbackListener listener;
  const std::string elsewhere = kmtutils::EncodeUtf8(listener.Url(L"/other.xsd"));
  struct Case {
    const char* what;
    std::string xml;
    bool valid;
  };
  const Case cases[] = {
      {"valid", R"(<quiz xmlns="urn:t"><slide n="1"/><slide n="-2"/></quiz>)", true},
      {"unknown child", "<quiz xmlns=\"urn:t\">\n<slide n=\"1\"/>\n<page/></quiz>", false},
      {"attribute of the wrong type", R"(<quiz xmlns="urn:t"><slide n="one"/></quiz>)", false},
      {"required attribute missing", R"(<quiz xmlns="urn:t"><slide/></quiz>)", false},
      {"namespace without grammar", R"(<quiz xmlns="urn:unknown"/>)", false},
      {"own schema location ignored",
       R"(<quiz xmlns="urn:t" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="urn:t )" +
           elsewhere + R"("><slide n="3"/></quiz>)",
       true},
  };
  CSecureDomParser validating(&pool_, true);
  CSecureDomParser lenient(&pool_, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto document = validating.Parse(c.xml);
    EXPECT_EQ(document != nullptr, c.valid);
    EXPECT_EQ(validating.Error().empty(), c.valid);
    EXPECT_FALSE(validating.Error().refused);
    if (!c.valid) {
      EXPECT_GT(validating.Error().line, 0u);
    }
    // Without validation every well-formed document parses.
    EXPECT_NE(lenient.Parse(c.xml), nullptr);
  }
  EXPECT_FALSE(listener.WasContacted());
}

TEST_F(SecureDomParser, ReportsTheFirstErrorWithItsPosition)
{
  CSecureDomParser parser(&pool_, true);
  EXPECT_EQ(parser.Parse("<quiz xmlns=\"urn:t\">\n  <slide n=\"1\">\n</quiz>"), nullptr);
  EXPECT_EQ(parser.Error().line, 3u);
  const std::u16string text = parser.Error().ToString();
  EXPECT_EQ(text.rfind(u"line 3, column ", 0), 0u) << kmtutils::EncodeUtf8(kmtutils::FromUtf16(text));
  EXPECT_GT(text.size(), std::u16string(u"line 3, column 1: ").size());

  EXPECT_EQ(parser.Parse("<!DOCTYPE quiz><quiz xmlns=\"urn:t\"/>"), nullptr);
  EXPECT_TRUE(parser.Error().refused);

  // The parser is reusable: a later good document clears the error.
  EXPECT_NE(parser.Parse(R"(<quiz xmlns="urn:t"/>)"), nullptr);
  EXPECT_TRUE(parser.Error().empty());
}

TEST_F(SecureDomParser, ForcedEncodingOverridesTheDeclaration)
{
  CSecureDomParser parser;
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA9</a>";
  const auto detected = parser.Parse(latin1);
  ASSERT_NE(detected, nullptr);
  EXPECT_EQ(std::u16string(detected->getDocumentElement()->getTextContent()), u"\u00C3\u00A9");
  const auto forced = parser.Parse(latin1, u"UTF-8");
  ASSERT_NE(forced, nullptr);
  EXPECT_EQ(std::u16string(forced->getDocumentElement()->getTextContent()), u"\u00E9");
}

std::string SlideNumber(const xercesc::DOMElement& slide)
{
  return kmtutils::EncodeUtf8(kmtutils::FromUtf16(slide.getAttribute(u"n")));
}

// The numbers of the slides left in the document, in order.
std::vector<std::string> SlidesLeft(const xercesc::DOMDocument& document)
{
  std::vector<std::string> left;
  for (const xercesc::DOMElement* slide = document.getDocumentElement()->getFirstElementChild(); slide;
       slide = slide->getNextElementSibling())
    left.push_back(SlideNumber(*slide));
  return left;
}

TEST_F(SecureDomParser, HandsOverElementsOfTheDepthInOrderAndTakesThemOut)
{
  CSecureDomParser parser(&pool_, true);
  parser.DropIgnorableWhitespace(true);
  std::vector<std::string> seen;
  parser.HandOverElements(1, [&](const xercesc::DOMElement& slide) {
    seen.push_back(SlideNumber(slide));
    // The element is whole when it comes: its attributes and its place are there.
    EXPECT_EQ(std::u16string(slide.getParentNode()->getLocalName()), u"quiz");
    return true;
  });
  // Twice: the second parse starts afresh on a new document.
  for (int round = 0; round < 2; ++round) {
    seen.clear();
    const auto document =
        parser.Parse("<quiz xmlns=\"urn:t\">\n  <slide n=\"1\"/>\n  <slide n=\"2\"></slide>\n  <slide n=\"3\"/>\n</quiz>");
    ASSERT_NE(document, nullptr) << kmtutils::EncodeUtf8(kmtutils::FromUtf16(parser.Error().ToString()));
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
    // Neither the slides nor the whitespace between them stayed.
    EXPECT_EQ(document->getDocumentElement()->getFirstChild(), nullptr);
  }

  // Without the handler the same parser keeps everything, whitespace included.
  parser.HandOverElements(0, nullptr);
  parser.DropIgnorableWhitespace(false);
  const auto whole = parser.Parse("<quiz xmlns=\"urn:t\">\n  <slide n=\"1\"/>\n</quiz>");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(SlidesLeft(*whole), (std::vector<std::string>{"1"}));
  EXPECT_EQ(whole->getDocumentElement()->getFirstChild()->getNodeType(), xercesc::DOMNode::TEXT_NODE);
}

TEST_F(SecureDomParser, DeclinedElementStaysWithItsLaterSiblings)
{
  CSecureDomParser parser;
  std::vector<std::string> seen;
  parser.HandOverElements(1, [&](const xercesc::DOMElement& slide) {
    seen.push_back(SlideNumber(slide));
    return SlideNumber(slide) != "2";
  });
  const auto document = parser.Parse(
      R"(<quiz xmlns="urn:t">a<slide n="1"><x n="9"/></slide>b<slide n="2"/>c<slide n="3"/></quiz>)");
  ASSERT_NE(document, nullptr);
  // The nested element is not of the depth; slide 3 is not offered once slide 2 stayed.
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(SlidesLeft(*document), (std::vector<std::string>{"2", "3"}));
  // Text around a slide taken out is kept, and does not land in another node.
  EXPECT_EQ(std::u16string(document->getDocumentElement()->getTextContent()), u"abc");
}

TEST_F(SecureDomParser, HandlerFailureIsRethrownOnlyWhenTheDocumentParses)
{
  CSecureDomParser parser(&pool_, true);
  std::vector<std::string> seen;
  parser.HandOverElements(1, [&](const xercesc::DOMElement& slide) -> bool {
    seen.push_back(SlideNumber(slide));
    if (SlideNumber(slide) == "2")
      throw std::runtime_error("slide 2");
    return true;
  });
  EXPECT_THROW(parser.Parse(R"(<quiz xmlns="urn:t"><slide n="1"/><slide n="2"/><slide n="3"/></quiz>)"),
               std::runtime_error);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));

  // An invalid document reports its own error, wherever the handler failed.
  EXPECT_EQ(parser.Parse("<quiz xmlns=\"urn:t\"><slide n=\"1\"/><slide n=\"2\"/>\n<slide n=\"x\"/></quiz>"), nullptr);
  EXPECT_EQ(parser.Error().line, 2u);

  // The failure does not outlive its parse.
  seen.clear();
  EXPECT_NE(parser.Parse(R"(<quiz xmlns="urn:t"><slide n="1"/></quiz>)"), nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"1"}));
}

TEST_F(SecureDomParser, AttributeOrderIsNotRecordedForElementsHandedOver)
{
  CSecureDomParser parser;
  parser.RecordAttributeOrder(true);
  parser.HandOverElements(1, [](const xercesc::DOMElement&) { return true; });
  EXPECT_THROW(parser.Parse(R"(<quiz xmlns="urn:t"/>)"), std::logic_error);
}

// Each element's line is where its start tag ends: the root, a child on a later line, and one
// whose attributes run over two lines.
TEST_F(SecureDomParser, RecordsTheLineOfEachElement)
{
  CSecureDomParser parser;
  parser.RecordLineNumbers(true);
  const auto document = parser.Parse("<quiz>\r\n\t<slide n=\"1\"/>\n\n<slide\nn=\"2\"/></quiz>");
  ASSERT_NE(document, nullptr);
  const xercesc::DOMElement* root = document->getDocumentElement();
  const xercesc::DOMElement* first = root->getFirstElementChild();
  EXPECT_EQ(parser.LineOf(*root), 1u);
  EXPECT_EQ(parser.LineOf(*first), 2u);
  EXPECT_EQ(parser.LineOf(*first->getNextElementSibling()), 5u);

  CSecureDomParser plain;
  const auto unrecorded = plain.Parse("<quiz/>");
  ASSERT_NE(unrecorded, nullptr);
  EXPECT_EQ(plain.LineOf(*unrecorded->getDocumentElement()), 0u);
  plain.HandOverElements(1, [](const xercesc::DOMElement&) { return true; });
  plain.RecordLineNumbers(true);
  EXPECT_THROW(plain.Parse("<quiz/>"), std::logic_error);
}

}  // namespace
