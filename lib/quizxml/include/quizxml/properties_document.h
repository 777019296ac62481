#pragma once
// Reading and writing the quiz-properties document "properties.xml".

#include <memory>
#include <string>

#include "quizxml/properties.h"

namespace propsxml {

// The quiz-properties schema's target namespace.
inline constexpr const wchar_t* kPropertiesNamespace = L"http://www.torvane.com/lumbrel/props";
// The file name that written documents give in xsi:schemaLocation.
inline constexpr const wchar_t* kPropertiesSchemaFile = L"properties.xsd";
// The RCDATA resource that holds the quiz-properties schema text.
inline constexpr unsigned int kPropertiesSchemaResourceId = 38067;

// Parses the text of a "properties.xml" like quizxml::ParseQuiz: validated
// against the embedded properties schema, its own schema location ignored.
// Throws xml_schema::parsing, or unexpected_element when the document element
// is not quizProperties in the properties namespace.
std::unique_ptr<quizProperties> ParseQuizProperties(const std::string& bytes, xml_schema::flags f = 0);

// Writes the properties as UTF-8 text with the properties namespace as default
// namespace and xsi:schemaLocation naming "properties.xsd". Throws
// xml_schema::serialization for text that XML cannot hold.
std::string SerializeQuizProperties(const quizProperties& document, xml_schema::flags f = 0);

}  // namespace propsxml
