/*
 * Turns a skin XML file into a CT_skin tree, checked against a schema text from the caller unless
 * the flags switch validation off. The bytes are loaded, parsed into a Xerces document, and
 * ParseSkin maps that document to the tree. Failures to read the file, load the schema or parse
 * the text all leave as xml_schema::parsing with diagnostics.
 */
#include "libLumbrel/skin_descriptor.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>

#include <string_view>
#include <vector>

#include "kmtutils/error.h"
#include "kmtutils/file_data.h"
#include "kmtutils/unicode.h"
#include "xerces_platform/dom_parser.h"
#include "xerces_platform/grammar_pool.h"

namespace skindescr {

namespace {

xml_schema::error Diagnostic(const std::wstring& where, const std::u16string& message, std::uint64_t line = 0,
                             std::uint64_t column = 0)
{
  return xml_schema::error(xml_schema::severity::error, where, static_cast<unsigned long>(line),
                           static_cast<unsigned long>(column), kmtutils::FromUtf16(message));
}

// A fresh pool for each parse: the factory may hand out another schema text next time, and
// a skin schema loads in a moment.
std::unique_ptr<xercesc::XMLGrammarPool> SkinGrammar(const std::string& schema)
{
  std::vector<xerces_platform::CGrammarError> errors;
  std::unique_ptr<xercesc::XMLGrammarPool> pool = xerces_platform::LoadGrammarPool({{u"skin.xsd", schema}}, errors);
  if (!pool) {
    // One load can report several errors; all of them travel in a single exception, each under the
    // name of its schema.
    xml_schema::diagnostics diagnostics;
    for (const auto& failure : errors)
      diagnostics.push_back(Diagnostic(kmtutils::FromUtf16(failure.schema), failure.error.message,
                                       failure.error.line, failure.error.column));
    throw xml_schema::parsing(diagnostics);
  }
  return pool;
}

}  // namespace

std::unique_ptr<CT_skin> ParseSkinFile(const std::wstring& path, xml_schema::flags f, const std::string& schema)
{
  std::vector<unsigned char> bytes;
  try {
    bytes = kmtutils::LoadFileData(path);
  } catch (const kmtutils::error& e) {
    // An unreadable file has no position to report, so line and column are 0.
    xml_schema::diagnostics diagnostics;
    diagnostics.push_back(xml_schema::error(xml_schema::severity::error, path, 0, 0, e.message()));
    throw xml_schema::parsing(diagnostics);
  }

  // With dont_validate set the schema text is not used at all, and the parser gets a null pool.
  const bool validate = (f & xml_schema::flags::dont_validate) == 0;
  // The pool outlives the parser and the document it helped build.
  const std::unique_ptr<xercesc::XMLGrammarPool> pool = validate ? SkinGrammar(schema) : nullptr;
  xerces_platform::DomDocumentPtr document;
  {
    xerces_platform::CSecureDomParser parser(pool.get(), validate);
    document = parser.Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!document) {
      // The error is a reference obtained from the parser, so it is copied into the diagnostics
      // before this block ends and the parser goes.
      const xerces_platform::CParseError& error = parser.Error();
      xml_schema::diagnostics diagnostics;
      diagnostics.push_back(Diagnostic(path, error.message, error.line, error.column));
      throw xml_schema::parsing(diagnostics);
    }
  }
  // keep_dom is cleared because the document is destroyed on the next line; a tree still tied to
  // its nodes would refer to freed memory.
  std::unique_ptr<CT_skin> result = ParseSkin(*document, f & ~xml_schema::flags::keep_dom);
  document.reset();
  return result;
}

std::unique_ptr<CT_skin> ParseSkin(const xercesc::DOMDocument& document, xml_schema::flags f)
{
  // dont_initialize keeps the mapping code from starting and ending the Xerces runtime itself; the
  // runtime must already be up, since the caller's document depends on it.
  return skin(document, f | xml_schema::flags::dont_initialize);
}

}  // namespace skindescr
