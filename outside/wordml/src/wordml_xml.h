#pragma once
// Small helpers for writing WordprocessingML elements with xmldoc.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "xmldoc/xml_document.h"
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

// A part's root element in the WordprocessingML namespace, declaring the prefixes the writer
// uses: r (relationships) and the drawing ones (wp, a, pic, wps).
boost::shared_ptr<xmldoc::CXmlNode> CreateWordPart(boost::shared_ptr<xmldoc::CXmlDocument>& document,
                                                    const wchar_t* root);

// Colours as WordprocessingML and DrawingML write them, "RRGGBB"; "auto" for Word's
// automatic colour.
std::wstring ColorText(std::uint32_t wordColor);

// Twentieths of a point, the unit of most lengths.
inline long Twips(double points) { return std::lround(points * 20); }
inline std::wstring TwipsText(double points) { return std::to_wstring(Twips(points)); }

// English metric units, DrawingML's lengths: 12700 a point.
constexpr long kEmuPerPoint = 12700;
inline long Emu(double points) { return std::lround(points * kEmuPerPoint); }
inline std::wstring EmuText(double points) { return std::to_wstring(Emu(points)); }

}  // namespace wordml
