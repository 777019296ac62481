#pragma once
// Small helpers for writing WordprocessingML elements with xmldoc.

#include <cmath>
#include <string>

#include <boost/shared_ptr.hpp>

#include "xmldoc/xml_node.h"

namespace wordml {

// A child element ("w:p", ...).
inline boost::shared_ptr<xmldoc::CXmlNode> Add(xmldoc::CXmlNode& parent, const wchar_t* name)
{
  return parent.AddChild(name);
}

inline void Set(xmldoc::CXmlNode& node, const wchar_t* name, const std::wstring& value)
{
  node.GetAttributes()->SetAttribute(name, value);
}

// A child with one w:val.
inline boost::shared_ptr<xmldoc::CXmlNode> AddVal(xmldoc::CXmlNode& parent, const wchar_t* name,
                                                   const std::wstring& value)
{
  auto node = parent.AddChild(name);
  Set(*node, L"w:val", value);
  return node;
}

// Twentieths of a point, the unit of most lengths.
inline long Twips(double points) { return std::lround(points * 20); }
inline std::wstring TwipsText(double points) { return std::to_wstring(Twips(points)); }

}  // namespace wordml
