#pragma once
// The one way the system turns XML bytes from outside into a Xerces DOM.
//
// Every document is treated as hostile: a DOCTYPE is refused (so no DTD, no entity
// declarations, no entity-expansion bombs), no entity or schema is ever fetched from a file
// or the network, and schemas come only from a grammar pool the caller filled from memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMAttr;
class DOMDocument;
class DOMElement;
class XMLGrammarPool;
XERCES_CPP_NAMESPACE_END

namespace xerces_platform {

// Releases a DOM document through Xerces' own release().
struct CDomDocumentReleaser {
  void operator()(xercesc::DOMDocument* document) const;
};
using DomDocumentPtr = std::unique_ptr<xercesc::DOMDocument, CDomDocumentReleaser>;

// The shape limits every outside document is held to while it is read. The DOM costs Xerces
// time in the depth for each element and in the count for each attribute, so a small file
// past them would take minutes; the documents the system writes stay far below.
inline constexpr std::size_t kMaxElementDepth = 256;       // the document element is level 1
inline constexpr std::size_t kMaxElementAttributes = 256;  // namespace declarations included

struct CParseLimits {
  std::size_t maxDepth = kMaxElementDepth;
  std::size_t maxAttributes = kMaxElementAttributes;
};

// The first error of a parse, with the position Xerces gave it (1-based; 0 when unknown).
// Text stays in Xerces' UTF-16; callers convert at their own boundary.
struct CParseError {
  // Which shape limit refused the document, if one did.
  enum class Limit { none, depth, attributes };

  std::u16string message;
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  // The document was well-formed so far but refused for safety: it has a DOCTYPE, or it
  // went past a shape limit (`limit` says which).
  bool refused = false;
  Limit limit = Limit::none;

  bool empty() const { return message.empty(); }
  // "line L, column C: message", or the bare message without a position.
  std::u16string ToString() const;
};

// Entities and schemas named by the document are never fetched; parse errors, validation
// errors included, fail the parse, and so does an element past the shape limits, the
// moment it is read and before the DOM holds it. One parser serves one thread.
class CSecureDomParser {
public:
  // grammarPool (not owned, may be null) holds the schemas to validate against; with
  // validate set the document must be valid by them. A document's own schemaLocation is
  // never followed.
  explicit CSecureDomParser(xercesc::XMLGrammarPool* grammarPool = nullptr, bool validate = false);
  ~CSecureDomParser();
  CSecureDomParser(const CSecureDomParser&) = delete;
  CSecureDomParser& operator=(const CSecureDomParser&) = delete;

  // Parses the bytes. encoding, when given (e.g. u"UTF-8"), overrides the byte-order mark and
  // the declaration; otherwise they decide. Returns the document, owned by the caller, or
  // null with Error() telling why.
  DomDocumentPtr Parse(std::string_view bytes, const char16_t* encoding = nullptr);

  const CParseError& Error() const;

  // From the next Parse on, documents are held to these limits instead of the defaults.
  void SetLimits(const CParseLimits& limits);

  // Long documents without a DOM of their whole length: from the next Parse on, each element
  // at `depth` (the document element is depth 0) goes to `handler` the moment its end tag
  // has been read. When the handler returns true the element is taken out of the document
  // and its nodes are reused for the rest of the parse; when it returns false it stays, and
  // so do its later siblings, so that their parent keeps them in order. A handler's
  // exception ends the handing over; Parse rethrows it once the text has been read, unless
  // the text fails to parse, which Error() then reports as usual. Not combined with
  // RecordAttributeOrder. A null handler ends the handing over.
  void HandOverElements(std::size_t depth, std::function<bool(const xercesc::DOMElement&)> handler);

  // Whitespace between elements of element-only content, as the validating parser sees it,
  // is left out of the document (it is kept by default).
  void DropIgnorableWhitespace(bool drop);

  // The DOM keeps an element's attributes sorted by name. With this set, Parse also notes
  // the order in which they stood in the text, for AttributesInDocumentOrder.
  void RecordAttributeOrder(bool record);
  // The element's attributes in the order of the text, for an element of the document that
  // the last Parse returned (while that document lives); null when none was recorded.
  const std::vector<const xercesc::DOMAttr*>* AttributesInDocumentOrder(const xercesc::DOMElement& element) const;

  // With this set, Parse also notes the line on which each element's start tag ends, for
  // messages that point into the text.
  void RecordLineNumbers(bool record);
  // That line for an element of the document that the last Parse returned; 0 when none was
  // recorded.
  std::uint64_t LineOf(const xercesc::DOMElement& element) const;

private:
  struct CState;
  std::unique_ptr<CState> state_;
};

}  // namespace xerces_platform
