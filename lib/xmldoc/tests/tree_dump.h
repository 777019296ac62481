#pragma once
// A canonical text of a tree, so that two trees compare as strings and a mismatch shows where.

#include <string>

#include "xmldoc/xml_node.h"

namespace xmldoc_test {

// withDeclarations false leaves out the "xmlns" entries, which a built tree does not have
// but the same tree read back from text does.
inline void DumpNode(const xmldoc::CXmlNode& node, const std::wstring& indent, bool withDeclarations, std::wstring& out)
{
  out += indent + L"<" + node.GetName() + L"> ns=[" + node.GetNamespaceUri() + L"] text=[" + node.GetText() + L"]";
  if (const auto cdata = node.GetCDataSection())
    out += L" cdata=[" + cdata->GetText() + L"]";
  out += L"\n";
  for (const auto& entry : node.GetAttributes()->GetEntries()) {
    if (!withDeclarations && (entry.name == L"xmlns" || entry.name.rfind(L"xmlns:", 0) == 0))
      continue;
    out += indent + L"  @" + entry.name + L"=[" + entry.value + L"] ns=[" + entry.namespaceUri + L"]\n";
  }
  for (unsigned i = 0; i < node.GetChildCount(); ++i)
    DumpNode(*node.GetChild(i), indent + L"  ", withDeclarations, out);
}

inline std::wstring Dump(const xmldoc::CXmlNode& node, bool withDeclarations = true)
{
  std::wstring out;
  DumpNode(node, L"", withDeclarations, out);
  return out;
}

}  // namespace xmldoc_test
