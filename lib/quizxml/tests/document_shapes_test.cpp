// Quiz files come from anyone: documents of hostile shape are refused with a parsing
// diagnostic while the text is read, with and without validation, for both documents.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "kmtutils/unicode.h"
#include "quizxml/properties_document.h"
#include "quizxml/quiz_document.h"
#include "testsupport/xml_shapes.h"

namespace {

// One way to read a document under test. root and ns go to MakeXmlShape, so that the shape is made
// for the document element this reader expects; name becomes part of the test name, and the word
// "Unvalidated" in it decides which messages the test expects.
struct CReader {
  const char* name;
  const char* root;
  const wchar_t* ns;
  std::function<void(const std::string&)> read;
};

// The parsed objects are dropped at once, because the test looks at nothing but the exception.
const CReader kReaders[] = {
    {"ParseQuiz", "quiz", quizxml::kQuizNamespace, [](const std::string& xml) { quizxml::ParseQuiz(xml); }},
    {"ParseQuizUnvalidated", "quiz", quizxml::kQuizNamespace,
     [](const std::string& xml) { quizxml::ParseQuiz(xml, xml_schema::flags::dont_validate); }},
    {"ParseQuizProperties", "quizProperties", propsxml::kPropertiesNamespace,
     [](const std::string& xml) { propsxml::ParseQuizProperties(xml); }},
    {"ParseQuizPropertiesUnvalidated", "quizProperties", propsxml::kPropertiesNamespace,
     [](const std::string& xml) { propsxml::ParseQuizProperties(xml, xml_schema::flags::dont_validate); }},
};

using ShapeAndReader = std::tuple<testsupport::XmlShapeCase, CReader>;

class DocumentShapes : public testing::TestWithParam<ShapeAndReader> {};

TEST_P(DocumentShapes, RefusedWithAParsingDiagnostic)
{
  const auto& [shape, reader] = GetParam();
  const std::string xml = testsupport::MakeXmlShape(shape.shape, shape.count, reader.root, kmtutils::EncodeUtf8(reader.ns));
  try {
    reader.read(xml);
    ADD_FAILURE() << "the document was accepted";
  } catch (const xml_schema::parsing& e) {
    // ParseToDom puts the parser's one error into the exception, so the count is exactly 1.
    ASSERT_EQ(e.diagnostics().size(), 1u);
    const xml_schema::error& error = e.diagnostics().front();
    EXPECT_EQ(error.severity(), xml_schema::severity::error);
    EXPECT_EQ(error.line(), 2u);
    // Elements and attributes the schema does not know stop a validating read before the
    // limit does; namespace declarations are not validated.
    const bool validating = std::string(reader.name).find("Unvalidated") == std::string::npos;
    // Which schema rule breaks first depends on the shape, so here any text will do; the limit
    // messages below are compared word for word.
    if (validating && shape.shape != testsupport::XmlShape::NamespaceDeclarations)
      EXPECT_FALSE(error.message().empty());
    else if (shape.shape == testsupport::XmlShape::Nesting)
      EXPECT_EQ(error.message(), L"elements are nested more than 256 levels deep");
    else
      EXPECT_EQ(error.message(), L"an element has more than 256 attributes and namespace declarations");
  }
}

// Shapes that IsRefusedShape does not pick are left out, since the test counts an accepted
// document as a failure.
std::vector<testsupport::XmlShapeCase> RefusedShapes()
{
  std::vector<testsupport::XmlShapeCase> shapes;
  for (const auto& c : testsupport::kXmlShapeCases)
    if (testsupport::IsRefusedShape(c.shape)) shapes.push_back(c);
  return shapes;
}

// Combine pairs each refused shape with each of the four readers, so three shapes would make
// twelve tests.
INSTANTIATE_TEST_SUITE_P(Generated, DocumentShapes,
                         testing::Combine(testing::ValuesIn(RefusedShapes()), testing::ValuesIn(kReaders)),
                         [](const testing::TestParamInfo<ShapeAndReader>& info) {
                           // GoogleTest wants unique names of letters, digits and underscores;
                           // shape and reader name together tell the pairs apart.
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
