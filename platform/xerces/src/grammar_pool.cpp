/*
 * Loads schema texts from memory through one DOM parser into one pool, and returns the pool only
 * if the load added no error. The error handler and the loop append to the same caller's vector,
 * so its growth decides failure, for one schema and for the whole call. A failed schema does not
 * end the loop: later ones are still tried.
 */
#include "xerces_platform/grammar_pool.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/Grammar.hpp>

namespace xerces_platform {

namespace {

using namespace xercesc;

// Collects every error of a grammar load.
class CGrammarErrors : public DOMErrorHandler {
public:
  explicit CGrammarErrors(std::vector<CGrammarError>& errors) : errors_(errors) {}

  bool handleError(const DOMError& error) override
  {
    // A warning must stay out of the list, since an entry there costs the caller the pool.
    if (error.getSeverity() == DOMError::DOM_SEVERITY_WARNING)
      return true;
    CParseError parsed;
    if (const XMLCh* text = error.getMessage())
      parsed.message = text;
    // CParseError::empty() looks only at the message, so a blank one would read as no error.
    if (parsed.message.empty())
      parsed.message = u"schema error";
    if (const DOMLocator* where = error.getLocation()) {
      parsed.line = where->getLineNumber();
      parsed.column = where->getColumnNumber();
    }
    errors_.push_back({schema_, std::move(parsed)});
    // False asks Xerces to stop loading this schema.
    return false;
  }

  void Fail(const std::u16string& message)
  {
    CParseError parsed;
    parsed.message = message;
    errors_.push_back({schema_, std::move(parsed)});
  }

  void SetSchema(const std::u16string& schema) { schema_ = schema; }

private:
  std::u16string schema_;
  std::vector<CGrammarError>& errors_;
};

// A schema's imports and includes are never fetched.
class CNoResources : public DOMLSResourceResolver {
public:
  // Null alone would let Xerces open the location itself; LoadGrammarPool also disables default
  // entity resolution to rule that out.
  DOMLSInput* resolveResource(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override
  {
    return nullptr;
  }
};

}  // namespace

std::unique_ptr<XMLGrammarPool> LoadGrammarPool(const std::vector<CSchemaText>& schemas,
                                                std::vector<CGrammarError>& errors)
{
  // The vector may arrive with entries: with 2 on entry, the pool is refused only if the size is
  // no longer 2 at the end.
  const std::size_t errorsBefore = errors.size();
  auto pool = std::make_unique<XMLGrammarPoolImpl>(XMLPlatformUtils::fgMemoryManager);

  static const XMLCh kLs[] = {u'L', u'S', 0};
  DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(kLs);
  std::unique_ptr<DOMLSParser, void (*)(DOMLSParser*)> parser(
      static_cast<DOMImplementationLS*>(implementation)
          ->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr, XMLPlatformUtils::fgMemoryManager,
                           pool.get()),
      [](DOMLSParser* p) { p->release(); });

  CGrammarErrors handler(errors);
  CNoResources resolver;
  DOMConfiguration* config = parser->getDomConfig();
  config->setParameter(XMLUni::fgDOMErrorHandler, &handler);
  config->setParameter(XMLUni::fgDOMResourceResolver, &resolver);
  config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
  config->setParameter(XMLUni::fgDOMNamespaces, true);
  config->setParameter(XMLUni::fgXercesSchema, true);
  config->setParameter(XMLUni::fgXercesSchemaFullChecking, false);
  config->setParameter(XMLUni::fgXercesHandleMultipleImports, true);

  for (const CSchemaText& schema : schemas) {
    handler.SetSchema(schema.name);
    if (schema.text.empty()) {
      handler.Fail(u"the schema is empty");
      continue;
    }
    // Counted afresh for each schema, so a null grammar gets the general message only when the
    // handler recorded nothing for it.
    const std::size_t before = errors.size();
    auto* source = new MemBufInputSource(reinterpret_cast<const XMLByte*>(schema.text.data()), schema.text.size(),
                                         schema.name.c_str(), false);
    // The wrapper adopts the source and deletes it, while the text's bytes stay the caller's.
    Wrapper4InputSource input(source, true);
    const bool loaded = parser->loadGrammar(&input, Grammar::SchemaGrammarType, true) != nullptr;
    // Xerces reports some load failures only as a missing grammar.
    if (!loaded && errors.size() == before)
      handler.Fail(u"unable to load schema");
  }
  // The parser works on the pool through a bare pointer, so it goes before the pool is locked or
  // destroyed.
  parser.reset();
  if (errors.size() != errorsBefore)
    return nullptr;
  pool->lockPool();
  return pool;
}

}  // namespace xerces_platform
