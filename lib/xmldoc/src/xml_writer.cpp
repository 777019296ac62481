#include "xml_writer.h"

#include <map>
#include <utility>
#include <vector>

#include "kmtutils/text.h"
#include "kmtutils/unicode.h"
#include "xmldoc/xml_exception.h"
#include "xmldoc/xml_node.h"

namespace xmldoc {

namespace {

const std::wstring kXmlPrefix = L"xml";
const std::wstring kXmlNamespace = L"http://www.w3.org/XML/1998/namespace";

std::wstring PrefixOf(const std::wstring& qualifiedName)
{
  const auto colon = qualifiedName.find(L':');
  return colon == std::wstring::npos ? std::wstring() : qualifiedName.substr(0, colon);
}

// "xmlns" declares the default namespace, "xmlns:p" the prefix p.
bool DeclaredPrefix(const std::wstring& attributeName, std::wstring& prefix)
{
  if (attributeName == L"xmlns") {
    prefix.clear();
    return true;
  }
  if (attributeName.rfind(L"xmlns:", 0) == 0) {
    prefix = attributeName.substr(6);
    return true;
  }
  return false;
}

// Character data: CR goes as a reference, or reading would turn it into LF. LF goes as one
// too when asked, for callers that strip the line breaks between tags from the result.
std::wstring EscapeText(const std::wstring& text, bool lineFeedsAsReferences)
{
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
    case L'&': out += L"&amp;"; break;
    case L'<': out += L"&lt;"; break;
    case L'>': out += L"&gt;"; break;
    case L'\r': out += L"&#13;"; break;
    case L'\n':
      if (lineFeedsAsReferences)
        out += L"&#10;";
      else
        out += c;
      break;
    default: out += c;
    }
  }
  return out;
}

// Namespace bindings in scope: prefix (empty for the default namespace) to URI.
using CScope = std::map<std::wstring, std::wstring>;

std::wstring Bound(const CScope& scope, const std::wstring& prefix)
{
  const auto it = scope.find(prefix);
  return it == scope.end() ? std::wstring() : it->second;
}

class CWriter {
public:
  explicit CWriter(bool lineFeedsAsReferences) : lineFeedsAsReferences_(lineFeedsAsReferences) {}

  std::wstring Write(const CXmlNode* root, bool withDeclaration)
  {
    if (withDeclaration)
      Markup(L"<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    if (root) {
      CScope scope;
      scope[kXmlPrefix] = kXmlNamespace;
      Node(*root, scope, 1);
    }
    return std::move(out_);
  }

private:
  // Line breaks go only between two pieces of markup, so text and CDATA keep their bytes.
  void Markup(const std::wstring& piece)
  {
    if (afterMarkup_)
      out_ += L'\n';
    out_ += piece;
    afterMarkup_ = true;
  }

  void CharacterData(const std::wstring& text)
  {
    if (text.empty())
      return;
    out_ += EscapeText(text, lineFeedsAsReferences_);
    afterMarkup_ = false;
  }

  static std::wstring Declaration(const std::wstring& prefix, const std::wstring& uri)
  {
    return L" " + (prefix.empty() ? std::wstring(L"xmlns") : L"xmlns:" + prefix) + L"=\"" + kmtutils::EscapeXmlAttribute(uri) +
           L"\"";
  }

  void Node(const CXmlNode& node, CScope scope, unsigned depth)
  {
    if (depth > kMaxDepth)
      throw CXmlException(L"Elements nested too deeply");
    const std::wstring& name = node.GetName();
    const auto& entries = node.GetAttributes()->GetEntries();

    // Declarations the attribute list itself carries (as read from a document).
    std::map<std::wstring, std::wstring> listed;
    for (const auto& entry : entries) {
      std::wstring prefix;
      if (DeclaredPrefix(entry.name, prefix))
        listed.emplace(prefix, entry.value);
    }

    std::wstring tag = L"<" + name;
    CScope declared;  // what this element binds, listed or added here

    // The element's own namespace wins over a contradicting listed declaration.
    const std::wstring prefix = PrefixOf(name);
    std::wstring overridden;
    bool overrides = false;
    if (prefix != kXmlPrefix) {
      const std::wstring& uri = node.GetNamespaceUri();
      const auto listedIt = listed.find(prefix);
      const bool listedMatches = listedIt != listed.end() && listedIt->second == uri;
      const bool needed = listedIt != listed.end() ? !listedMatches : Bound(scope, prefix) != uri;
      // A prefix cannot be undeclared in XML 1.0, only the default namespace.
      if (needed && (!uri.empty() || prefix.empty())) {
        tag += Declaration(prefix, uri);
        declared[prefix] = uri;
        overrides = listedIt != listed.end();
        overridden = prefix;
      }
    }

    for (const auto& entry : entries) {
      std::wstring declaredPrefix;
      if (DeclaredPrefix(entry.name, declaredPrefix)) {
        if (overrides && declaredPrefix == overridden)
          continue;
        if (!declared.count(declaredPrefix))
          declared[declaredPrefix] = entry.value;
      } else {
        const std::wstring attributePrefix = PrefixOf(entry.name);
        if (!attributePrefix.empty() && attributePrefix != kXmlPrefix && !entry.namespaceUri.empty() &&
            !listed.count(attributePrefix) && !declared.count(attributePrefix) &&
            Bound(scope, attributePrefix) != entry.namespaceUri) {
          tag += Declaration(attributePrefix, entry.namespaceUri);
          declared[attributePrefix] = entry.namespaceUri;
        }
      }
      tag += L" " + entry.name + L"=\"" + kmtutils::EscapeXmlAttribute(kmtutils::RemoveXmlForbiddenChars(entry.value)) + L"\"";
    }
    for (const auto& binding : declared)
      scope[binding.first] = binding.second;

    const std::wstring text = kmtutils::RemoveXmlForbiddenChars(node.GetText());
    const auto cdata = node.GetCDataSection();
    if (text.empty() && node.GetChildCount() == 0 && !cdata) {
      Markup(tag + L"/>");
      return;
    }
    Markup(tag + L">");
    // Text, children and CDATA are all kept: the tree reads them back the same.
    CharacterData(text);
    for (unsigned i = 0; i < node.GetChildCount(); ++i)
      Node(*node.GetChild(i), scope, depth + 1);
    if (cdata)
      Markup(L"<![CDATA[" + kmtutils::RemoveXmlForbiddenChars(cdata->GetText()) + L"]]>");
    Markup(L"</" + name + L">");
  }

  const bool lineFeedsAsReferences_;
  std::wstring out_;
  bool afterMarkup_ = false;
};

}  // namespace

std::wstring WriteXml(const CXmlNode* root, bool withDeclaration, bool lineFeedsAsReferences)
{
  return CWriter(lineFeedsAsReferences).Write(root, withDeclaration);
}

}  // namespace xmldoc
