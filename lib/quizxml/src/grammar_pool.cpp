#include "grammar_pool.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <memory>
#include <string>

#include "kmtutils/resources.h"
#include "kmtutils/unicode.h"
#include "quizxml/properties_document.h"
#include "quizxml/quiz_document.h"
#include "quizxml/xml_schema.h"

namespace quizxml {

namespace {

using namespace xercesc;

// Collects every error of a grammar load in the runtime's diagnostics form.
class CGrammarErrors : public DOMErrorHandler {
public:
  bool handleError(const DOMError& error) override
  {
    if (error.getSeverity() == DOMError::DOM_SEVERITY_WARNING)
      return true;
    std::wstring message;
    if (const XMLCh* text = error.getMessage())
      message = kmtutils::FromUtf16(text);
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    if (const DOMLocator* where = error.getLocation()) {
      line = where->getLineNumber();
      column = where->getColumnNumber();
    }
    diagnostics_.push_back(xml_schema::error(
        xml_schema::severity::error, id_, static_cast<unsigned long>(line),
        static_cast<unsigned long>(column), message));
    return false;
  }

  void Fail(const std::wstring& message)
  {
    diagnostics_.push_back(xml_schema::error(xml_schema::severity::error, id_, 0, 0, message));
  }

  void SetId(const std::wstring& id) { id_ = id; }
  const xml_schema::diagnostics& Diagnostics() const { return diagnostics_; }

private:
  std::wstring id_;
  xml_schema::diagnostics diagnostics_;
};

// The embedded schemas are one self-contained text each: nothing is resolved.
class CNoResources : public DOMLSResourceResolver {
public:
  DOMLSInput* resolveResource(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override
  {
    return nullptr;
  }
};

void LoadSchema(DOMLSParser& parser, CGrammarErrors& errors, unsigned int resourceId, const std::wstring& name)
{
  const std::string text = kmtutils::LoadRcdataString(resourceId);
  errors.SetId(name);
  if (text.empty()) {
    errors.Fail(L"the embedded schema is missing");
    return;
  }
  MemBufInputSource* source = new MemBufInputSource(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                                    kmtutils::ToUtf16(name).c_str(), false);
  Wrapper4InputSource input(source, true);
  const bool loaded = parser.loadGrammar(&input, Grammar::SchemaGrammarType, true) != nullptr;
  // Xerces reports some load failures only as a missing grammar.
  if (!loaded && errors.Diagnostics().empty())
    errors.Fail(L"unable to load schema");
}

std::unique_ptr<XMLGrammarPool> BuildPool()
{
  auto pool = std::make_unique<XMLGrammarPoolImpl>(XMLPlatformUtils::fgMemoryManager);

  static const XMLCh kLs[] = {u'L', u'S', 0};
  DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(kLs);
  std::unique_ptr<DOMLSParser, void (*)(DOMLSParser*)> parser(
      static_cast<DOMImplementationLS*>(implementation)
          ->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr, XMLPlatformUtils::fgMemoryManager,
                           pool.get()),
      [](DOMLSParser* p) { p->release(); });

  CGrammarErrors errors;
  CNoResources resolver;
  DOMConfiguration* config = parser->getDomConfig();
  config->setParameter(XMLUni::fgDOMErrorHandler, &errors);
  config->setParameter(XMLUni::fgDOMResourceResolver, &resolver);
  config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
  config->setParameter(XMLUni::fgDOMNamespaces, true);
  config->setParameter(XMLUni::fgXercesSchema, true);
  config->setParameter(XMLUni::fgXercesSchemaFullChecking, false);
  config->setParameter(XMLUni::fgXercesHandleMultipleImports, true);

  LoadSchema(*parser, errors, kQuizSchemaResourceId, L"quiz.xsd");
  LoadSchema(*parser, errors, propsxml::kPropertiesSchemaResourceId, L"properties.xsd");
  if (!errors.Diagnostics().empty())
    throw xml_schema::parsing(errors.Diagnostics());

  parser.reset();
  // A locked pool is read-only, which lets parsers on several threads share it.
  pool->lockPool();
  return pool;
}

}  // namespace

XMLGrammarPool& EmbeddedGrammarPool()
{
  // Never freed: Xerces is terminated in main before static destructors run,
  // and a pool must not outlive it.
  static XMLGrammarPool* const pool = BuildPool().release();
  return *pool;
}

}  // namespace quizxml
