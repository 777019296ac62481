#include "quizxml/quiz_document.h"

#include "document_parsing.h"

namespace quizxml {

std::unique_ptr<quiz> ParseQuiz(const std::string& bytes, xml_schema::flags f)
{
  const xerces_platform::DomDocumentPtr document = ParseToDom(bytes, f, L"quiz.xml");
  return quiz_(*document, BindingFlags(f));
}

std::string SerializeQuiz(const quiz& document, xml_schema::flags f)
{
  xml_schema::namespace_infomap map;
  map[L""].name = kQuizNamespace;
  map[L""].schema = kQuizSchemaFile;
  return WriteDocument([&](std::ostream& out) { quiz_(out, document, map, L"UTF-8", BindingFlags(f)); },
                       L"quiz.xml");
}

}  // namespace quizxml
