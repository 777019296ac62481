#pragma once
// A small in-memory XML tree: one root element whose nodes keep their attributes in order,
// their text, at most one CDATA section and their child elements. It loads from XML text or a
// local file and writes back to text or a file; no DOM outlives one load or one write.

#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "xmldoc/xml_exception.h"
#include "xmldoc/xml_node.h"

namespace xmldoc {

class CXmlDocument {
public:
  // Without preserveWhiteSpace, text that is only white space is dropped when loading.
  static boost::shared_ptr<CXmlDocument> Create(bool preserveWhiteSpace);
  virtual ~CXmlDocument();
  CXmlDocument(const CXmlDocument&) = delete;
  CXmlDocument& operator=(const CXmlDocument&) = delete;

  bool HasRootNode() const;
  // Both throw "Root node already exists" when there is a root; a root is never replaced.
  boost::shared_ptr<CXmlNode> CreateRootNode(const std::wstring& name);
  boost::shared_ptr<CXmlNode> SetRootNode(const boost::shared_ptr<CXmlNode>& node);
  // Throws "Root node doesn't exist" when there is none.
  boost::shared_ptr<CXmlNode> GetRootNode() const;

  // False, tree unchanged, when the text (up to its first NUL) is not well-formed. Throws
  // CXmlException, tree unchanged, for a DOCTYPE (no DTD or entity is ever read) and when the
  // parsed document cannot become the tree.
  bool LoadXml(const std::wstring& text);
  // As LoadXml from a local file; false for a missing or unreadable file and for URLs.
  bool Load(const std::wstring& path);

  // Serialised tree, each tag on a line of its own. Empty text for a document without root
  // and declaration; throws "Failed to reformat xml" when the result would not parse.
  std::wstring GetXml(bool withDeclaration) const;
  // As GetXml, with every LF inside text written as "&#10;" as well (attribute values always
  // are), so that removing the LFs from the result takes only the breaks between tags.
  std::wstring GetXml(bool withDeclaration, bool lineFeedsAsReferences) const;
  // Writes GetXml(true) as UTF-8 through a temporary file in the same folder and a rename.
  void Save(const std::wstring& path) const;

private:
  explicit CXmlDocument(bool preserveWhiteSpace);

  class CImpl;
  std::unique_ptr<CImpl> impl_;
};

// The text without unpaired UTF-16 surrogates: a high surrogate stays only when a low one
// follows it, a low one only when it follows a kept high one.
std::wstring RemoveUnpairedSurrogates(const std::wstring& text);

}  // namespace xmldoc
