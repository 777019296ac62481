/*
 * Loads schemas from strings into one grammar pool, then either parses documents against that pool
 * or inspects the errors of a load that failed. A successful load lends its pool to a validating
 * parser by raw pointer. After a failed one the pool is null, and the error list tells which
 * schemas were at fault.
 */
#include "xerces_platform/grammar_pool.h"

#include <gtest/gtest.h>

#include <xercesc/framework/XMLGrammarPool.hpp>

#include <string>

#include "xerces_platform/dom_parser.h"

namespace {

using namespace xerces_platform;

const std::string kItems = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:items"
    elementFormDefault="qualified">
  <xs:element name="items"><xs:complexType><xs:sequence>
    <xs:element name="item" type="xs:int" maxOccurs="unbounded"/>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>)";
const std::string kNote = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:note">
  <xs:element name="note" type="xs:string"/>
</xs:schema>)";

TEST(GrammarPool, DocumentsAreValidatedAgainstEverySchemaLoaded)
{
  std::vector<CGrammarError> errors;
  const auto pool = LoadGrammarPool({{u"items.xsd", kItems}, {u"note.xsd", kNote}}, errors);
  ASSERT_TRUE(pool);
  EXPECT_TRUE(errors.empty());

  struct Case {
    const char* xml;
    bool valid;
  };
  // An item is an xs:int and must occur at least once, since minOccurs defaults to 1, so "one" and
  // an empty items element are both rejected. The last root belongs to neither target namespace.
  const Case cases[] = {
      {R"(<items xmlns="urn:items"><item>1</item><item>-2</item></items>)", true},
      {R"(<n:note xmlns:n="urn:note">text</n:note>)", true},
      {R"(<items xmlns="urn:items"><item>one</item></items>)", false},
      {R"(<items xmlns="urn:items"/>)", false},
      {R"(<items xmlns="urn:unknown"/>)", false},
  };
  CSecureDomParser parser(pool.get(), true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(parser.Parse(c.xml) != nullptr, c.valid);
  }
}

TEST(GrammarPool, EveryFailingSchemaIsNamed)
{
  std::vector<CGrammarError> errors;
  // Nothing named by a schema is fetched: an import of another file fails the load.
  const std::string importing = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:i">
  <xs:import namespace="urn:x" schemaLocation="/etc/x.xsd"/>
  <xs:element name="i" type="x:t" xmlns:x="urn:x"/>
</xs:schema>)";
  const auto pool = LoadGrammarPool(
      {{u"items.xsd", kItems}, {u"broken.xsd", "<xs:schema"}, {u"empty.xsd", ""}, {u"importing.xsd", importing}},
      errors);
  EXPECT_FALSE(pool);
  std::vector<std::u16string> named;
  for (const auto& error : errors) {
    EXPECT_FALSE(error.error.message.empty());
    // A schema may report several errors in a row, so only a change of name adds an entry. The
    // comparison below therefore also checks that errors come grouped, in the order the schemas
    // were passed, and that the valid items.xsd has none.
    if (named.empty() || named.back() != error.schema) named.push_back(error.schema);
  }
  EXPECT_EQ(named, (std::vector<std::u16string>{u"broken.xsd", u"empty.xsd", u"importing.xsd"}));
}

}  // namespace
