#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "xmldoc/xml_attribute_map.h"

namespace xmldoc {

class CXmlNode;

// The one CDATA section an element may have; made only by CXmlNode::CreateCDataSection.
class CXmlCDataSection {
public:
  virtual ~CXmlCDataSection();

  const std::wstring& GetText() const { return text_; }

private:
  friend class CXmlNode;
  explicit CXmlCDataSection(const std::wstring& text) : text_(text) {}

  std::wstring text_;
};

// One element: name, ordered attributes, text, at most one CDATA section and child elements.
class CXmlNode {
public:
  static boost::shared_ptr<CXmlNode> Create(const std::wstring& name);
  virtual ~CXmlNode();
  CXmlNode(const CXmlNode&) = delete;
  CXmlNode& operator=(const CXmlNode&) = delete;

  const std::wstring& GetName() const;
  const std::wstring& GetText() const;
  void SetText(const std::wstring& text);
  const std::wstring& GetNamespaceUri() const;
  void SetNamespaceUri(const std::wstring& uri);

  unsigned GetChildCount() const;
  // Throws std::out_of_range at or past the count.
  boost::shared_ptr<CXmlNode> GetChild(unsigned index) const;
  // The first child at or after start whose qualified name equals name exactly; null when none.
  boost::shared_ptr<CXmlNode> FindChild(const std::wstring& name, unsigned start) const;

  // Shared with the node, not copied.
  boost::shared_ptr<CXmlAttributeMap> GetAttributes() const;

  // Appends the node itself (shared, not copied); throws std::invalid_argument for null.
  boost::shared_ptr<CXmlNode> AppendChild(const boost::shared_ptr<CXmlNode>& child);
  boost::shared_ptr<CXmlNode> AddChild(const std::wstring& name);

  // Throws CXmlException "Only one CDATA node is supported" when the node has one.
  boost::shared_ptr<CXmlCDataSection> CreateCDataSection(const std::wstring& text);
  // Null unless a section was created.
  boost::shared_ptr<CXmlCDataSection> GetCDataSection() const;

private:
  explicit CXmlNode(const std::wstring& name);

  class CImpl;
  boost::shared_ptr<CImpl> impl_;
};

}  // namespace xmldoc
