#pragma once
// The secure, schema-validating front end and the writer shared by the quiz and
// properties documents.

#include <functional>
#include <ostream>
#include <string>

#include "quizxml/xml_schema.h"
#include "xerces_platform/dom_parser.h"

namespace quizxml {

// Parses bytes into a DOM with the secure parser; validates against the
// embedded grammars unless f holds dont_validate. systemId names the document
// in the diagnostics. Throws xml_schema::parsing on any error.
// `configure`, when given, sets up the parser before the parse.
xerces_platform::DomDocumentPtr ParseToDom(const std::string& bytes, xml_schema::flags f, const std::wstring& systemId,
                                           const std::function<void(xerces_platform::CSecureDomParser&)>& configure = {});

// Runs a generated stream serialiser and returns what it wrote. The DOM
// writer's own exceptions (a character that XML cannot hold, for one) would
// escape the binding as non-standard exceptions: they become
// xml_schema::serialization, with systemId naming the document.
std::string WriteDocument(const std::function<void(std::ostream&)>& write, const std::wstring& systemId);

// The flags the generated root functions get: Xerces is initialised once per
// process by its owner, never by the binding.
inline xml_schema::flags BindingFlags(xml_schema::flags f)
{
  return f | xml_schema::flags::dont_initialize;
}

}  // namespace quizxml
