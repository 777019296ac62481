#pragma once
// Reading and writing the quiz document "quiz.xml" through the generated binding.

#include <memory>
#include <string>

#include "quizxml/quiz.h"

namespace quizxml {

// The quiz schema's target namespace; the binding, the embedded schema and every
// writer of "quiz.xml" use this one value.
inline constexpr const wchar_t* kQuizNamespace = L"http://www.torvane.com/lumbrel/quiz/1";
// The file name that written documents give in xsi:schemaLocation.
inline constexpr const wchar_t* kQuizSchemaFile = L"quiz.xsd";
// The RCDATA resource that holds the quiz schema text.
inline constexpr unsigned int kQuizSchemaResourceId = 206;

// Parses the text of a "quiz.xml" (encoding from its declaration or byte-order
// mark) and builds its object tree.
// The document is validated against the embedded quiz schema unless f holds
// xml_schema::flags::dont_validate; its own xsi:schemaLocation is ignored and
// nothing outside the text is read (a DOCTYPE is refused). Other flags are
// handed to the binding (keep_dom); Xerces must already be initialised.
// Throws xml_schema::parsing for text that does not parse or validate, and the
// binding's exceptions (unexpected_element for another document element,
// expected_attribute, unexpected_enumerator, ...) for a document it cannot build.
std::unique_ptr<quiz> ParseQuiz(const std::string& bytes, xml_schema::flags f = 0);

// Writes the quiz as UTF-8 text: pretty-printed, with an XML declaration, the
// quiz namespace as default namespace and xsi:schemaLocation naming "quiz.xsd".
// Throws xml_schema::serialization (also for text that XML cannot hold, such
// as control characters), or the binding's exceptions for a tree
// holding unregistered types.
std::string SerializeQuiz(const quiz& document, xml_schema::flags f = 0);

}  // namespace quizxml
