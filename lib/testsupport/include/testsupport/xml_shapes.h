#pragma once
// Documents of hostile shape, small in bytes but large in one dimension, that the tests and
// the benchmarks of every XML reader run through: each either reads in linear time or is
// refused at once.

#include <cstddef>
#include <ostream>
#include <string>

namespace testsupport {

enum class XmlShape {
  Siblings,               // the element holds `count` empty children
  Comments,               // the element holds `count` comments
  NamespaceDeclarations,  // the element declares `count` prefixes
  Attributes,             // the element carries `count` attributes
  Nesting,                // `count` levels of elements, the document element included
};

struct XmlShapeCase {
  const char* name;
  XmlShape shape;
  std::size_t count;
};

// GoogleTest prints a case by its name.
inline void PrintTo(const XmlShapeCase& c, std::ostream* out) { *out << c.name; }

// The shapes and sizes every reader is held to.
inline constexpr XmlShapeCase kXmlShapeCases[] = {
    {"Siblings100000", XmlShape::Siblings, 100000},
    {"Comments100000", XmlShape::Comments, 100000},
    {"NamespaceDeclarations80000", XmlShape::NamespaceDeclarations, 80000},
    {"Attributes80000", XmlShape::Attributes, 80000},
    {"Nesting80000", XmlShape::Nesting, 80000},
};

// True for the shapes that a reader must refuse rather than read.
inline bool IsRefusedShape(XmlShape shape)
{
  return shape == XmlShape::NamespaceDeclarations || shape == XmlShape::Attributes || shape == XmlShape::Nesting;
}

// The shape as a document whose element is `root` in the default namespace `ns` (none when
// empty); the elements inside are `a` in that namespace.
inline std::string MakeXmlShape(XmlShape shape, std::size_t count, const std::string& root, const std::string& ns)
{
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root;
  if (!ns.empty())
    xml += " xmlns=\"" + ns + "\"";
  for (std::size_t i = 0; shape == XmlShape::NamespaceDeclarations && i < count; ++i)
    xml += " xmlns:p" + std::to_string(i) + "=\"urn:p\"";
  for (std::size_t i = 0; shape == XmlShape::Attributes && i < count; ++i)
    xml += " a" + std::to_string(i) + "=\"\"";
  xml += ">";
  switch (shape) {
  case XmlShape::Siblings:
    for (std::size_t i = 0; i < count; ++i)
      xml += "<a/>";
    break;
  case XmlShape::Comments:
    for (std::size_t i = 0; i < count; ++i)
      xml += "<!---->";
    break;
  case XmlShape::Nesting:
    for (std::size_t i = 1; i < count; ++i)
      xml += "<a>";
    for (std::size_t i = 1; i < count; ++i)
      xml += "</a>";
    break;
  default:
    break;
  }
  return xml + "</" + root + ">";
}

}  // namespace testsupport
