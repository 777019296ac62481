/*
 * Checks reading and writing of the properties document, whose content here is the optional
 * previewSrc attribute. Small helpers build the input text around a string of attributes. The
 * tests then cover accepted values, refused documents, the looser result without validation, and a
 * written document that is searched as text, compared as a tree and read back.
 */
#include "quizxml/properties_document.h"

#include <gtest/gtest.h>

#include "xml_tree.h"

namespace {

// Kept apart from the XML declaration so that a test can put a DOCTYPE directly in front of the
// element.
std::string PropertiesElement(const std::string& attributes)
{
  return "<quizProperties xmlns=\"http://www.torvane.com/lumbrel/props\"" +
         (attributes.empty() ? std::string() : " " + attributes) + "/>";
}

std::string Properties(const std::string& attributes)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + PropertiesElement(attributes);
}

TEST(QuizPropertiesDocument, ReadsPreviewPath)
{
  // hasPreview tells a missing attribute from one that is present; preview is compared only when
  // it is true.
  struct Case {
    std::string document;
    bool hasPreview;
    std::wstring preview;
  };
  // The accented case needs narrow literals in UTF-8, because that is the encoding the XML
  // declaration promises.
  const Case cases[] = {
      {Properties(""), false, L""},
      {Properties("previewSrc=\"screens/preview.png\""), true, L"screens/preview.png"},
      {Properties("previewSrc=\"\u00e9t\u00e9.png\""), true, L"\u00e9t\u00e9.png"},
      // The editor's template names the schema file; that never picks the grammar.
      {Properties("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "xsi:schemaLocation=\"http://www.torvane.com/lumbrel/props http://127.0.0.1:9/properties.xsd\" "
                  "previewSrc=\"p.jpg\""),
       true, L"p.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    const auto parsed = propsxml::ParseQuizProperties(c.document);
    // A mismatch ends the test here, before get() is called on an absent value.
    ASSERT_EQ(parsed->previewSrc().present(), c.hasPreview);
    if (c.hasPreview) {
      EXPECT_EQ(parsed->previewSrc().get(), c.preview);
    }
  }
}

TEST(QuizPropertiesDocument, RejectsOtherDocuments)
{
  // The prefix p stands for the same namespace as the default, yet p:previewSrc is a qualified
  // name and so not the unqualified previewSrc of the schema.
  const std::string prefixed = "<?xml version=\"1.0\"?><quizProperties xmlns=\"http://www.torvane.com/lumbrel/props\" "
                               "xmlns:p=\"http://www.torvane.com/lumbrel/props\" p:previewSrc=\"x.png\"/>";
  // In order: an undeclared attribute, the qualified preview, a child element, a missing
  // namespace, a DOCTYPE and text that breaks off. The parser refuses all six before the binding
  // sees a DOM.
  for (const std::string& document :
       {Properties("previewSrc=\"a\" size=\"1\""), prefixed,
        std::string("<quizProperties xmlns=\"http://www.torvane.com/lumbrel/props\"><x/></quizProperties>"),
        std::string("<quizProperties/>"), "<!DOCTYPE quizProperties>" + PropertiesElement(""),
        std::string("<quizProperties")}) {
    EXPECT_THROW(propsxml::ParseQuizProperties(document), xml_schema::parsing) << document;
  }
  // The shared pool also holds the quiz grammar, so this document validates and it is
  // quizProperties_ that refuses its document element.
  EXPECT_THROW(propsxml::ParseQuizProperties("<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\"/>"),
               xml_schema::unexpected_element);
}

TEST(QuizPropertiesDocument, UnvalidatedParseSkipsQualifiedPreview)
{
  // The same qualified attribute that fails validation above is passed over here, and the preview
  // stays absent.
  const auto parsed = propsxml::ParseQuizProperties(
      "<quizProperties xmlns=\"http://www.torvane.com/lumbrel/props\" "
      "xmlns:p=\"http://www.torvane.com/lumbrel/props\" p:previewSrc=\"x.png\"/>",
      xml_schema::flags::dont_validate);
  EXPECT_FALSE(parsed->previewSrc().present());
}

TEST(QuizPropertiesDocument, WritesPropertiesNamespaceWithSchemaLocation)
{
  propsxml::quizProperties properties;
  properties.previewSrc(L"preview.png");
  const std::string written = propsxml::SerializeQuizProperties(properties);
  EXPECT_NE(written.find("xmlns=\"http://www.torvane.com/lumbrel/props\""), std::string::npos) << written;
  EXPECT_NE(written.find("xsi:schemaLocation=\"http://www.torvane.com/lumbrel/props properties.xsd\""),
            std::string::npos)
      << written;
  // The two searches above pin the literal prefixes; the tree comparison covers the rest of the
  // document.
  EXPECT_EQ(quizxml::testing::XmlTreeDifference(
                Properties("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xsi:schemaLocation=\"http://www.torvane.com/lumbrel/props properties.xsd\" "
                           "previewSrc=\"preview.png\""),
                written),
            "");
  EXPECT_EQ(propsxml::ParseQuizProperties(written)->previewSrc().get(), L"preview.png");
}

}  // namespace
