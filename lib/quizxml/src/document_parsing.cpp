/*
 * Turns document text into a DOM, and generated serialiser calls into text, reporting failures in
 * both directions as the binding's own exception types. The parser hands its error back as a
 * value, which is thrown as xml_schema::parsing; exceptions of the Xerces writer are caught and
 * rethrown as xml_schema::serialization. Either way the exception carries one diagnostic, with the
 * caller's systemId as its id.
 */
#include "document_parsing.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <sstream>

#include "grammar_pool.h"
#include "kmtutils/unicode.h"

namespace quizxml {

xerces_platform::DomDocumentPtr ParseToDom(const std::string& bytes, xml_schema::flags f, const std::wstring& systemId,
                                           const std::function<void(xerces_platform::CSecureDomParser&)>& configure)
{
  const bool validate = (f & xml_schema::flags::dont_validate) == 0;
  // The pool is asked for only when validating, so an unvalidated parse neither builds it nor
  // fails because an embedded schema does not load.
  xerces_platform::CSecureDomParser parser(validate ? &EmbeddedGrammarPool() : nullptr, validate);
  if (configure)
    configure(parser);
  xerces_platform::DomDocumentPtr document = parser.Parse(bytes);
  if (!document) {
    const xerces_platform::CParseError& error = parser.Error();
    xml_schema::diagnostics diagnostics;
    diagnostics.push_back(xml_schema::error(xml_schema::severity::error, systemId,
                                            static_cast<unsigned long>(error.line),
                                            static_cast<unsigned long>(error.column),
                                            kmtutils::FromUtf16(error.message)));
    throw xml_schema::parsing(diagnostics);
  }
  return document;
}

namespace {

xml_schema::serialization WriteFailure(const std::wstring& systemId, const XMLCh* message)
{
  xml_schema::diagnostics diagnostics;
  // Line and column are 0 because a failed write has no position in a source text; a null message
  // becomes an empty one.
  diagnostics.push_back(xml_schema::error(xml_schema::severity::error, systemId, 0, 0,
                                          message ? kmtutils::FromUtf16(message) : std::wstring()));
  return xml_schema::serialization(diagnostics);
}

}  // namespace

std::string WriteDocument(const std::function<void(std::ostream&)>& write, const std::wstring& systemId)
{
  std::ostringstream out;
  try {
    // Text already in out when write throws is dropped with the stream.
    write(out);
  } catch (const xercesc::DOMException& e) {
    throw WriteFailure(systemId, e.getMessage());
  } catch (const xercesc::XMLException& e) {
    throw WriteFailure(systemId, e.getMessage());
  }
  return out.str();
}

}  // namespace quizxml
