// The secure parser of the Xerces platform layer, as the quiz binding uses it: schemas come
// from memory through a grammar pool, documents are validated against them only.
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include "kmtutils/unicode.h"
#include "loopback_listener.h"
#include "xerces_platform/dom_parser.h"

namespace {

using xerces_platform::CSecureDomParser;
using xmldoc_test::CLoopbackListener;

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

}  // namespace
