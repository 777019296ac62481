// Built as its own program that names no generated class: the binding's types
// reach the factory and serializer maps only through static initialisers, which
// a plain static-library link drops when nothing else pulls their objects in.

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <filesystem>
#include <vector>

#include "kmtutils/resources.h"
#include "kmtutils/unicode.h"
#include "quizxml/quiz_document.h"
#include "testsupport/fixtures.h"
#include "xerces_platform/dom_parser.h"
#include "xml_tree.h"

// After the binding's headers, which configure the runtime (C++11 mode, wide text).
#include <xsd/cxx/tree/type-factory-map.hxx>

namespace {

using testsupport::ReadFixture;

// The names of the global simple and complex types of the embedded quiz schema.
std::vector<std::wstring> SchemaTypeNames()
{
  xerces_platform::CSecureDomParser parser;
  const auto schema = parser.Parse(kmtutils::LoadRcdataString(quizxml::kQuizSchemaResourceId));
  std::vector<std::wstring> names;
  if (!schema) return names;
  for (const xercesc::DOMNode* node = schema->getDocumentElement()->getFirstChild(); node;
       node = node->getNextSibling()) {
    if (node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
    const auto* element = static_cast<const xercesc::DOMElement*>(node);
    const std::wstring kind = kmtutils::FromUtf16(element->getLocalName());
    if (kind == L"complexType" || kind == L"simpleType")
      names.push_back(kmtutils::FromUtf16(element->getAttribute(u"name")));
  }
  return names;
}

TEST(QuizBindingRegistrations, EveryNamedTypeOfTheSchemaIsRegistered)
{
  const std::vector<std::wstring> names = SchemaTypeNames();
  // The slide types alone are well over a hundred; a short list means a broken schema text.
  ASSERT_GT(names.size(), 100u);
  const auto& factories = xsd::cxx::tree::type_factory_map_instance<0, wchar_t>();
  for (const std::wstring& name : names) {
    EXPECT_NE(factories.find(xsd::cxx::xml::qualified_name<wchar_t>(name, quizxml::kQuizNamespace)), nullptr)
        << kmtutils::EncodeUtf8(name);
  }
}

TEST(QuizBindingRegistrations, EveryTypeOfTheFixturesIsRegistered)
{
  for (const char* name : {"quiz-v5.xml", "quiz-v6.xml"}) {
    SCOPED_TRACE(name);
    const std::string original = ReadFixture(name);
    EXPECT_EQ(quizxml::testing::XmlTreeDifference(original, quizxml::SerializeQuiz(*quizxml::ParseQuiz(original))), "");
  }
}

TEST(QuizBindingRegistrations, XsiTypeSurvivesReadAndWrite)
{
  const std::string document =
      "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.torvane.com/lumbrel/quiz/1 quiz.xsd\" title=\"\" type=\"graded\">"
      "<settings><skin_v6 skinId=\"\" skinModuleId=\"\"><resultPageNeutral xsi:type=\"CT_resultSettings\">"
      "<resultPassingScore visible=\"false\"/></resultPageNeutral></skin_v6></settings></quiz>";
  EXPECT_EQ(quizxml::testing::XmlTreeDifference(document, quizxml::SerializeQuiz(*quizxml::ParseQuiz(document))), "");
}

}  // namespace
