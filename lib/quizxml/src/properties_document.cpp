/*
 * Connects the generated quizProperties functions to the shared parser and writer: reading goes
 * from text through a DOM to the object, writing from the object through a stream to a string.
 */
#include "quizxml/properties_document.h"

#include "document_parsing.h"

namespace propsxml {

std::unique_ptr<quizProperties> ParseQuizProperties(const std::string& bytes, xml_schema::flags f)
{
  const xerces_platform::DomDocumentPtr document = quizxml::ParseToDom(bytes, f, L"properties.xml");
  return quizProperties_(*document, quizxml::BindingFlags(f));
}

std::string SerializeQuizProperties(const quizProperties& document, xml_schema::flags f)
{
  xml_schema::namespace_infomap map;
  // The empty prefix stands for the default namespace, so the elements are written without a
  // prefix.
  map[L""].name = kPropertiesNamespace;
  map[L""].schema = kPropertiesSchemaFile;
  return quizxml::WriteDocument(
      [&](std::ostream& out) { quizProperties_(out, document, map, L"UTF-8", quizxml::BindingFlags(f)); },
      L"properties.xml");
}

}  // namespace propsxml
