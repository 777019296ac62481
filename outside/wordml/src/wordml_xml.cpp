/*
 * Creates the root element of a WordprocessingML part and writes Word's colour numbers as hex
 * text.
 */
#include "wordml_xml.h"

#include <cstdio>

#include "docx_names.h"

namespace wordml {

boost::shared_ptr<xmldoc::CXmlNode> CreateWordPart(boost::shared_ptr<xmldoc::CXmlDocument>& document,
                                                    const wchar_t* root)
{
  document = xmldoc::CXmlDocument::Create(false);
  auto node = document->CreateRootNode(root);
  node->SetNamespaceUri(kWordNamespace);
  Set(*node, L"xmlns:r", kRelationshipsNamespace);
  Set(*node, L"xmlns:wp", kWordDrawingNamespace);
  Set(*node, L"xmlns:a", kDrawingNamespace);
  Set(*node, L"xmlns:pic", kPictureNamespace);
  Set(*node, L"xmlns:wps", kWordShapeNamespace);
  return node;
}

std::wstring ColorText(std::uint32_t wordColor)
{
  // A value with any bit set in its top byte is no RGB colour.
  if (wordColor & 0xFF000000u)
    return L"auto";
  wchar_t text[8];
  // Red is in the lowest byte, so 0x00915F36 becomes "365F91".
  std::swprintf(text, 8, L"%02X%02X%02X", wordColor & 0xFFu, (wordColor >> 8) & 0xFFu, (wordColor >> 16) & 0xFFu);
  return text;
}

}  // namespace wordml
