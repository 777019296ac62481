#include "xerces_platform/dom_parser.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/dom/impl/DOMAttrMapImpl.hpp>
#include <xercesc/dom/impl/DOMAttrNSImpl.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/dom/impl/DOMElementNSImpl.hpp>
#include <xercesc/dom/impl/DOMTextImpl.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>

#include <exception>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace xerces_platform {

namespace {

using namespace xercesc;

std::u16string Text(const XMLCh* text) { return text ? std::u16string(text) : std::u16string(); }

std::u16string Decimal(std::uint64_t value)
{
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

// Releases an element taken out of its document so that its nodes serve the rest of the
// parse. Xerces' release of a namespace element frees its children but not the attributes
// of the elements below it, so those are given back first.
void ReleaseElement(DOMElement* element)
{
  for (DOMElement* child = element->getFirstElementChild(); child; child = child->getNextElementSibling())
    ReleaseElement(child);
  auto* attributes = static_cast<DOMAttrMapImpl*>(element->getAttributes());
  if (!attributes)
    return;
  // As the element's own release does: no default attribute comes back in place of one removed.
  attributes->hasDefaults(false);
  for (XMLSize_t count; (count = attributes->getLength()) != 0;)
    attributes->removeNamedItemAt(count - 1)->release();
}

// Thrown from the error hook to end a parse at its first error.
struct CStopParse {};

// Nothing outside the document is ever read: no DTD, no entity, no imported schema, no URL.
// Returning null while default entity resolution is disabled makes the reference fail
// instead of being fetched.
class CRefusingResolver : public XMLEntityResolver {
public:
  InputSource* resolveEntity(XMLResourceIdentifier*) override { return nullptr; }
};

class CParser : public XercesDOMParser {
public:
  explicit CParser(XMLGrammarPool* pool) : XercesDOMParser(nullptr, XMLPlatformUtils::fgMemoryManager, pool) {}

  // A DOCTYPE ends the parse the moment it is seen, before its internal subset or any
  // external one is read, and is told apart from text that is merely not well-formed.
  void doctypeDecl(const DTDElementDecl&, const XMLCh* const, const XMLCh* const, const bool,
                   const bool) override
  {
    Refuse(u"a DOCTYPE is not allowed", CParseError::Limit::none);
  }

  // Ends the parse with a refusal at the scanner's position.
  [[noreturn]] void Refuse(const char16_t* message, CParseError::Limit limit)
  {
    if (first.empty()) {
      first.message = message;
      const XMLScanner* scanner = getScanner();
      if (scanner->getLocator()) {
        first.line = scanner->getLocator()->getLineNumber();
        first.column = scanner->getLocator()->getColumnNumber();
      }
      first.refused = true;
      first.limit = limit;
    }
    throw CStopParse();
  }

  void error(const unsigned int, const XMLCh* const, const XMLErrorReporter::ErrTypes type, const XMLCh* const text,
             const XMLCh* const, const XMLCh* const, const XMLFileLoc line, const XMLFileLoc column) override
  {
    if (type == XMLErrorReporter::ErrType_Warning)
      return;
    if (first.empty()) {
      first.message = Text(text);
      if (first.message.empty())
        first.message = u"XML error";
      first.line = line;
      first.column = column;
    }
    throw CStopParse();
  }

  void Note(const std::u16string& message)
  {
    if (first.empty())
      first.message = message.empty() ? u"XML error" : message;
  }

  // Character data comes in pieces: each reference (&lt; in a formatted text) ends one. The
  // base class grows the text node piece by piece, and Xerces gives back each outgrown
  // buffer above 256 bytes by walking every such buffer the document ever took, which made
  // long documents of formatted texts quadratic. Joined first, a text node is made once.
  void docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection) override
  {
    if (cdataSection || !fWithinElement) {
      FlushText();
      XercesDOMParser::docCharacters(chars, length, cdataSection);
      return;
    }
    pendingText.append(chars, length);
  }

  void FlushText()
  {
    if (pendingText.empty())
      return;
    XercesDOMParser::docCharacters(pendingText.data(), pendingText.size(), false);
    pendingText.clear();
  }

  // Every other event that adds to the DOM first makes the text before it.
  void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection) override
  {
    FlushText();
    XercesDOMParser::ignorableWhitespace(chars, length, cdataSection);
  }
  void docComment(const XMLCh* const comment) override
  {
    FlushText();
    XercesDOMParser::docComment(comment);
  }
  void docPI(const XMLCh* const target, const XMLCh* const data) override
  {
    FlushText();
    XercesDOMParser::docPI(target, data);
  }
  void startEntityReference(const XMLEntityDecl& entity) override
  {
    FlushText();
    XercesDOMParser::startEntityReference(entity);
  }
  void endEntityReference(const XMLEntityDecl& entity) override
  {
    FlushText();
    XercesDOMParser::endEntityReference(entity);
  }
  void endDocument() override
  {
    FlushText();
    XercesDOMParser::endDocument();
  }

  void startElement(const XMLElementDecl& decl, const unsigned int urlId, const XMLCh* const prefix,
                    const RefVectorOf<XMLAttr>& attributes, const XMLSize_t count, const bool isEmpty,
                    const bool isRoot) override
  {
    FlushText();
    // The scanner reads a start tag in time linear in its attributes; only the DOM would
    // spend quadratic time on them, or on depth, so the limits hold here, before the base class.
    if (depth >= limits.maxDepth)
      Refuse(depthMessage.c_str(), CParseError::Limit::depth);
    if (count > limits.maxAttributes)
      Refuse(attributesMessage.c_str(), CParseError::Limit::attributes);
    // The new element is appended to the open parent. Taken from there, it is found whether
    // or not the base class has already closed an empty element again.
    DOMNode* parent = fCurrentParent;
    ++depth;
    XercesDOMParser::startElement(decl, urlId, prefix, attributes, count, isEmpty, isRoot);
    if ((!recordOrder || count == 0) && !recordLines)
      return;
    if (!parent)
      return;
    auto* element = dynamic_cast<DOMElement*>(parent->getLastChild());
    if (!element)
      return;
    if (recordLines && getScanner()->getLocator())
      lines[element] = getScanner()->getLocator()->getLineNumber();
    if (!recordOrder || count == 0)
      return;
    std::vector<const DOMAttr*>& order = attributeOrder[element];
    order.reserve(count);
    for (XMLSize_t i = 0; i < count; ++i) {
      if (const DOMAttr* attribute = element->getAttributeNode(attributes.elementAt(i)->getQName()))
        order.push_back(attribute);
    }
  }

  // The base class takes fresh memory for every node. Taken by kind instead, a node reuses
  // one of its kind that was released during the parse (see HandOverElements).
  DOMElement* createElementNS(const XMLCh* namespaceURI, const XMLCh* prefix, const XMLCh* localName,
                              const XMLCh* qName) override
  {
    return new (fDocument, DOMMemoryManager::ELEMENT_NS_OBJECT)
        DOMElementNSImpl(fDocument, namespaceURI, prefix, localName, qName);
  }

  DOMAttr* createAttrNS(const XMLCh* namespaceURI, const XMLCh* prefix, const XMLCh* localName,
                        const XMLCh* qName) override
  {
    return new (fDocument, DOMMemoryManager::ATTR_NS_OBJECT)
        DOMAttrNSImpl(fDocument, namespaceURI, prefix, localName, qName);
  }

  DOMText* createText(const XMLCh* text, XMLSize_t length) override
  {
    return new (fDocument, DOMMemoryManager::TEXT_OBJECT) DOMTextImpl(fDocument, text, length);
  }

  // The base class closes an empty element from within startElement, so this sees every end.
  void endElement(const XMLElementDecl& decl, const unsigned int urlId, const bool isRoot,
                  const XMLCh* const prefix) override
  {
    FlushText();
    --depth;
    XercesDOMParser::endElement(decl, urlId, isRoot, prefix);
    if (!handOver || depth != handOverDepth || handlerFailure || fCurrentParent == keptParent || !fCurrentNode ||
        fCurrentNode->getNodeType() != DOMNode::ELEMENT_NODE || fCurrentNode->getParentNode() != fCurrentParent)
      return;
    auto* element = static_cast<DOMElement*>(fCurrentNode);
    bool taken = false;
    try {
      taken = handOver(*element);
    } catch (...) {
      handlerFailure = std::current_exception();
    }
    if (!taken) {
      // Its later siblings stay too, so that the parent keeps their order.
      keptParent = fCurrentParent;
      return;
    }
    fCurrentParent->removeChild(element);
    ReleaseElement(element);
    element->release();
    // Text that follows starts a node of its own instead of joining the released element.
    fCurrentNode = fCurrentParent;
  }

  void Reset()
  {
    first = CParseError();
    pendingText.clear();
    attributeOrder.clear();
    lines.clear();
    depth = 0;
    keptParent = nullptr;
    handlerFailure = nullptr;
  }

  void SetLimits(const CParseLimits& value)
  {
    limits = value;
    depthMessage = u"elements are nested more than " + Decimal(limits.maxDepth) + u" levels deep";
    attributesMessage =
        u"an element has more than " + Decimal(limits.maxAttributes) + u" attributes and namespace declarations";
  }

  CParseError first;
  CParseLimits limits;
  std::u16string depthMessage;
  std::u16string attributesMessage;
  bool recordOrder = false;
  bool recordLines = false;
  std::size_t depth = 0;
  std::size_t handOverDepth = 0;
  std::function<bool(const DOMElement&)> handOver;
  const DOMNode* keptParent = nullptr;
  std::exception_ptr handlerFailure;
  std::u16string pendingText;
  std::unordered_map<const DOMElement*, std::vector<const DOMAttr*>> attributeOrder;
  std::unordered_map<const DOMElement*, std::uint64_t> lines;
};

}  // namespace

void CDomDocumentReleaser::operator()(xercesc::DOMDocument* document) const
{
  if (document)
    document->release();
}

std::u16string CParseError::ToString() const
{
  if (line == 0)
    return message;
  return u"line " + Decimal(line) + u", column " + Decimal(column) + u": " + message;
}

struct CSecureDomParser::CState {
  explicit CState(XMLGrammarPool* pool) : parser(pool) {}

  CRefusingResolver resolver;
  SecurityManager security;
  // Only installs the parser as the scanner's error reporter; the parser's error hook does
  // the work.
  HandlerBase errors;
  CParser parser;
};

CSecureDomParser::CSecureDomParser(XMLGrammarPool* grammarPool, bool validate)
    : state_(std::make_unique<CState>(grammarPool))
{
  CParser& parser = state_->parser;
  parser.SetLimits(CParseLimits());
  parser.setDoNamespaces(true);
  parser.setErrorHandler(&state_->errors);

  // Outside documents never bring their own DTD or entities (see doctypeDecl above).
  parser.setLoadExternalDTD(false);
  parser.setXMLEntityResolver(&state_->resolver);
  parser.setDisableDefaultEntityResolution(true);
  parser.setCreateEntityReferenceNodes(false);
  // A second line of defence should a DOCTYPE ever get through; the default limit, since
  // Xerces also holds schema maxOccurs values against it.
  parser.setSecurityManager(&state_->security);

  // Grammars only from the caller's pool, never from the document's schemaLocation.
  parser.setLoadSchema(false);
  parser.cacheGrammarFromParse(false);
  parser.useCachedGrammarInParse(grammarPool != nullptr);
  parser.setDoSchema(validate);
  parser.setValidationScheme(validate ? XercesDOMParser::Val_Always : XercesDOMParser::Val_Never);
  parser.setValidationConstraintFatal(validate);
  parser.setHandleMultipleImports(true);
  parser.setExitOnFirstFatalError(true);
}

CSecureDomParser::~CSecureDomParser() = default;

const CParseError& CSecureDomParser::Error() const { return state_->parser.first; }

void CSecureDomParser::SetLimits(const CParseLimits& limits) { state_->parser.SetLimits(limits); }

void CSecureDomParser::RecordAttributeOrder(bool record) { state_->parser.recordOrder = record; }

void CSecureDomParser::RecordLineNumbers(bool record) { state_->parser.recordLines = record; }

std::uint64_t CSecureDomParser::LineOf(const xercesc::DOMElement& element) const
{
  const auto& lines = state_->parser.lines;
  const auto it = lines.find(&element);
  return it == lines.end() ? 0 : it->second;
}

void CSecureDomParser::HandOverElements(std::size_t depth, std::function<bool(const xercesc::DOMElement&)> handler)
{
  state_->parser.handOverDepth = depth;
  state_->parser.handOver = std::move(handler);
}

void CSecureDomParser::DropIgnorableWhitespace(bool drop) { state_->parser.setIncludeIgnorableWhitespace(!drop); }

const std::vector<const xercesc::DOMAttr*>* CSecureDomParser::AttributesInDocumentOrder(
    const xercesc::DOMElement& element) const
{
  const auto& order = state_->parser.attributeOrder;
  const auto it = order.find(&element);
  return it == order.end() ? nullptr : &it->second;
}

DomDocumentPtr CSecureDomParser::Parse(std::string_view bytes, const char16_t* encoding)
{
  CParser& parser = state_->parser;
  if ((parser.recordOrder || parser.recordLines) && parser.handOver)
    throw std::logic_error("attribute order and lines are not recorded for elements handed over");
  parser.Reset();

  MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "memory", false);
  if (encoding)
    source.setEncoding(encoding);

  try {
    parser.parse(source);
  } catch (const OutOfMemoryException&) {
    throw std::bad_alloc();
  } catch (const CStopParse&) {
  } catch (const DOMException& e) {
    parser.Note(Text(e.getMessage()));
  } catch (const XMLException& e) {
    parser.Note(Text(e.getMessage()));
  } catch (const SAXException& e) {
    parser.Note(Text(e.getMessage()));
  }
  DomDocumentPtr document(parser.adoptDocument());
  if (!parser.first.empty() || !document || !document->getDocumentElement()) {
    parser.Note(u"The document could not be parsed");
    document.reset();
    parser.attributeOrder.clear();
    parser.lines.clear();
  } else if (parser.handlerFailure) {
    document.reset();
    std::rethrow_exception(std::exchange(parser.handlerFailure, nullptr));
  }
  parser.handlerFailure = nullptr;
  return document;
}

}  // namespace xerces_platform
