#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace xmldoc {

// The attributes of one element, in insertion order.
class CXmlAttributeMap {
public:
  struct CEntry {
    std::wstring name;  // qualified, with its prefix where it has one
    std::wstring value;
    std::wstring namespaceUri;  // empty: no namespace
  };

  CXmlAttributeMap();
  virtual ~CXmlAttributeMap();
  // A map belongs to its node (CXmlNode::GetAttributes shares it); a copy would share the
  // entries with the node, so there are none.
  CXmlAttributeMap(const CXmlAttributeMap&) = delete;
  CXmlAttributeMap& operator=(const CXmlAttributeMap&) = delete;

  // The value of the first entry with that name, whatever its namespace; false and the value
  // untouched when there is none.
  bool GetAttribute(const std::wstring& name, std::wstring& value) const;
  // As above, read as a number: hexadecimal after "0x", "0X" or "#", decimal otherwise. False,
  // value untouched, when the entry is missing or characters are left after the number.
  bool GetAttribute(const std::wstring& name, std::int32_t& value) const;

  // Replace the value of the first entry with that name (keeping its namespace), or append
  // (name, value, no namespace).
  void SetAttribute(const std::wstring& name, const std::wstring& value);
  void SetAttribute(const std::wstring& name, const wchar_t* value);
  void SetAttribute(const std::wstring& name, std::uint32_t value);  // unsigned decimal
  void SetAttribute(const std::wstring& name, bool value);           // "1" or "0"

  // Replace the value of the entry with the same name and namespace, or append the entry.
  void AddAttribute(const std::wstring& name, const std::wstring& value, const std::wstring& namespaceUri);

  // The entries in order, for writing the document.
  const std::vector<CEntry>& GetEntries() const;

private:
  class CImpl;
  boost::shared_ptr<CImpl> impl_;
};

}  // namespace xmldoc
