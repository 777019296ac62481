#include <xercesc/dom/DOM.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kmtutils/encoding.h"
#include "kmtutils/error.h"
#include "kmtutils/file_data.h"
#include "kmtutils/unicode.h"
#include "language_simple/language.h"
#include "libi18n/exception.h"
#include "libi18n/language_simple_file.h"
#include "xerces_platform/dom_parser.h"

namespace libi18n {

namespace {

using namespace xercesc;

xml_schema::parsing ReadFailure(const std::wstring& path, const std::wstring& message, std::uint64_t line = 0,
                                std::uint64_t column = 0)
{
  xml_schema::diagnostics diagnostics;
  diagnostics.push_back(xml_schema::error(xml_schema::severity::error, path, static_cast<unsigned long>(line),
                                          static_cast<unsigned long>(column), message));
  return xml_schema::parsing(diagnostics);
}

bool IsElementNamed(const DOMNode* node, const char16_t* name)
{
  return node->getNodeType() == DOMNode::ELEMENT_NODE && node->getNamespaceURI() == nullptr &&
         std::u16string_view(node->getLocalName()) == name;
}

// Keeps, among the element children of parent, only the first named `name` (or, with
// keepAll, every one so named). The generated reader stops at the first element it does not
// expect, which would fail the file or silently drop the messages after it; the file's
// format says such elements are skipped.
void KeepOnlyChildren(DOMElement& parent, const char16_t* name, bool keepAll)
{
  std::vector<DOMNode*> unwanted;
  bool kept = false;
  for (DOMNode* child = parent.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    if (child->getNodeType() != DOMNode::ELEMENT_NODE)
      continue;
    if (IsElementNamed(child, name) && (keepAll || !kept))
      kept = true;
    else
      unwanted.push_back(child);
  }
  for (DOMNode* child : unwanted)
    parent.removeChild(child)->release();
}

void DropUnknownElements(DOMDocument& document)
{
  DOMElement* root = document.getDocumentElement();
  if (root == nullptr || !IsElementNamed(root, u"language"))
    return;  // the binding reports the wrong root
  KeepOnlyChildren(*root, u"messages", false);
  for (DOMNode* child = root->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    if (child->getNodeType() == DOMNode::ELEMENT_NODE)
      KeepOnlyChildren(*static_cast<DOMElement*>(child), u"message", true);
  }
}

}  // namespace

void ParseLanguageFile(MessageTable& table, const std::wstring& path, const std::string& schema)
{
  table.clear();
  if (!schema.empty())
    throw ReadFailure(path, L"the language file is read without a schema");

  std::vector<unsigned char> bytes;
  try {
    bytes = kmtutils::LoadFileData(path);
  } catch (const kmtutils::error& e) {
    throw ReadFailure(path, e.message());
  }

  // No DOCTYPE, no entities, nothing fetched: the same parser as every other XML input.
  xerces_platform::CSecureDomParser parser;
  xerces_platform::DomDocumentPtr document =
      parser.Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!document) {
    const xerces_platform::CParseError& error = parser.Error();
    throw ReadFailure(path, kmtutils::FromUtf16(error.message), error.line, error.column);
  }
  DropUnknownElements(*document);

  const std::unique_ptr<language_simple::CT_Language> language = language_simple::language(
      *document, xml_schema::flags::dont_initialize | xml_schema::flags::dont_validate);
  document.reset();

  MessageTable loaded;
  for (const language_simple::CT_Message& message : language->messages().message()) {
    const std::wstring& id = message.id();
    if (!loaded.emplace(id, message).second)
      throw CException(L"double id \"" + id + L"\" in file \"" + path + L"\"");
  }
  table.swap(loaded);
}

void LoadLanguageFile(MessageTable& table, const std::wstring& path, const std::string& schema)
{
  try {
    ParseLanguageFile(table, path, schema);
  } catch (const xml_schema::exception& e) {
    // what() only names the kind of failure; the runtime's own description says where.
    std::wostringstream detail;
    detail << e;
    std::wstring message = L"load language simple file \"" + path + L"\"\n" + kmtutils::Utf8ToWString(e.what());
    if (!detail.str().empty())
      message += L": " + detail.str();
    throw CException(message);
  }
}

}  // namespace libi18n
