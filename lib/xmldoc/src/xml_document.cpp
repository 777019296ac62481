#include "xmldoc/xml_document.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "kmtutils/encoding.h"
#include "kmtutils/error.h"
#include "kmtutils/file_data.h"
#include "kmtutils/unicode.h"
#include "win32/constants.h"
#include "xerces_platform/dom_parser.h"
#include "xml_writer.h"

namespace xmldoc {

namespace {

using namespace xercesc;

// Xerces works in UTF-16; the tree holds whole code points.
std::wstring Wide(const XMLCh* text) { return text ? kmtutils::FromUtf16(text) : std::wstring(); }

bool IsWhiteSpaceOnly(const XMLCh* text)
{
  for (; text && *text; ++text) {
    if (*text != u' ' && *text != u'\t' && *text != u'\n' && *text != u'\r')
      return false;
  }
  return true;
}

// "scheme:" in front of a path makes it a URL, and documents are read from local files only.
bool LooksLikeUrl(const std::wstring& path)
{
  const auto colon = path.find(L':');
  if (colon == std::wstring::npos || colon == 0)
    return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const wchar_t c = path[i];
    const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    const bool digit = c >= L'0' && c <= L'9';
    if (!(letter || (i > 0 && (digit || c == L'+' || c == L'-' || c == L'.'))))
      return false;
  }
  return true;
}

}  // namespace

class CXmlDocument::CImpl {
public:
  explicit CImpl(bool preserve) : preserveWhiteSpace(preserve) {}

  bool Load(std::string_view bytes, const char16_t* encoding)
  {
    xerces_platform::CSecureDomParser parser;
    parser.RecordAttributeOrder(true);
    // The tree's own depth limit, held while the text is read rather than once a DOM of any
    // depth exists.
    xerces_platform::CParseLimits limits;
    limits.maxDepth = kMaxDepth;
    parser.SetLimits(limits);
    const xerces_platform::DomDocumentPtr document = parser.Parse(bytes, encoding);
    if (!document) {
      // Text that is not XML is a plain failure; a document that tries to bring a DTD or
      // entities in, or goes past the limits, is refused loudly.
      const xerces_platform::CParseError& error = parser.Error();
      using Limit = xerces_platform::CParseError::Limit;
      if (error.limit == Limit::depth)
        throw CXmlException(L"Elements nested too deeply");
      if (error.limit == Limit::attributes)
        throw CXmlException(L"Too many attributes");
      if (error.refused)
        throw CXmlException(kmtutils::FromUtf16(error.ToString()));
      return false;
    }
    try {
      ReadDocument(*document, parser);
    } catch (const OutOfMemoryException&) {
      throw std::bad_alloc();
    } catch (const DOMException&) {
      throw CXmlException::FromHresult(win32::E_FAIL);
    } catch (const XMLException&) {
      throw CXmlException::FromHresult(win32::E_FAIL);
    }
    return true;
  }

  // The root is set only once the whole tree is built, so a failed load leaves none behind.
  void ReadDocument(const DOMDocument& document, const xerces_platform::CSecureDomParser& parser)
  {
    // Children are walked by sibling links: a node list's item(i) walks from the first child
    // each time.
    if (!document.getFirstChild())
      throw CXmlException(L"invalid number of children");
    boost::shared_ptr<CXmlNode> newRoot;
    for (const DOMNode* child = document.getFirstChild(); child; child = child->getNextSibling()) {
      if (child->getNodeType() != DOMNode::ELEMENT_NODE)
        continue;
      if (root || newRoot)
        throw CXmlException(L"Root node already exists");
      newRoot = ReadNode(static_cast<const DOMElement&>(*child), parser);
    }
    root = newRoot;
  }

  // The parser has held the document to kMaxDepth levels, which bounds the recursion.
  boost::shared_ptr<CXmlNode> ReadNode(const DOMElement& element, const xerces_platform::CSecureDomParser& parser) const
  {
    const XMLCh* name = element.getNodeName();
    if (!name)
      throw CXmlException(L"Empty node name");
    const boost::shared_ptr<CXmlNode> node = CXmlNode::Create(Wide(name));
    node->SetNamespaceUri(Wide(element.getNamespaceURI()));

    // The DOM sorts attributes by name; the tree keeps the order of the text.
    std::vector<const DOMNode*> attributes;
    if (const auto* ordered = parser.AttributesInDocumentOrder(element)) {
      attributes.assign(ordered->begin(), ordered->end());
    } else if (const DOMNamedNodeMap* map = element.getAttributes()) {
      for (XMLSize_t i = 0; i < map->getLength(); ++i)
        attributes.push_back(map->item(i));
    }
    for (const DOMNode* attribute : attributes) {
      if (attribute->getNodeType() != DOMNode::ATTRIBUTE_NODE)
        continue;
      const XMLCh* attributeName = attribute->getNodeName();
      if (!attributeName)
        throw CXmlException(L"Empty attribute name");
      node->GetAttributes()->AddAttribute(Wide(attributeName), Wide(attribute->getNodeValue()),
                                          Wide(attribute->getNamespaceURI()));
    }

    const DOMNode* first = element.getFirstChild();
    const bool onlyChild = first && !first->getNextSibling();
    for (const DOMNode* child = first; child; child = child->getNextSibling()) {
      switch (child->getNodeType()) {
      case DOMNode::ELEMENT_NODE:
        node->AppendChild(ReadNode(static_cast<const DOMElement&>(*child), parser));
        break;
      case DOMNode::TEXT_NODE:
        // Without preserveWhiteSpace, white space between tags is no text; with it, text
        // counts only when it is the element's whole content. The last text read wins.
        if (preserveWhiteSpace ? onlyChild : !IsWhiteSpaceOnly(child->getNodeValue()))
          node->SetText(Wide(child->getNodeValue()));
        break;
      case DOMNode::CDATA_SECTION_NODE:
        node->CreateCDataSection(Wide(child->getNodeValue()));
        break;
      default:
        break;  // comments and processing instructions are not part of the tree
      }
    }
    return node;
  }

  std::wstring Serialize(bool withDeclaration, bool lineFeedsAsReferences) const
  {
    // Content is already clean; names and namespace URIs are written as they are. Unpaired
    // surrogates in them go, as they would after a failed first verification, and a pair
    // held as two units becomes the character it stands for.
    const std::wstring text = kmtutils::JoinSurrogatePairs(RemoveUnpairedSurrogates(WriteXml(root.get(), withDeclaration, lineFeedsAsReferences)));
    if (text.empty())
      return text;
    // The text must read back as it stands: a value beyond Unicode would be encoded as
    // U+FFFD and so verify a text other than the one returned. A name that is no XML name,
    // a CDATA section holding "]]>" and a declaration alone do not parse either.
    const bool beyondUnicode =
        std::any_of(text.begin(), text.end(), [](wchar_t c) { return static_cast<char32_t>(c) > 0x10FFFF; });
    // The text is the tree's own, not outside input: a tree built with more attributes on an
    // element than an outside document may carry still writes.
    xerces_platform::CSecureDomParser parser;
    xerces_platform::CParseLimits limits;
    limits.maxDepth = kMaxDepth;
    limits.maxAttributes = static_cast<std::size_t>(-1);
    parser.SetLimits(limits);
    if (beyondUnicode || !parser.Parse(kmtutils::WStringToUtf8(text), u"UTF-8"))
      throw CXmlException(L"Failed to reformat xml");
    return text;
  }

  boost::shared_ptr<CXmlNode> root;
  const bool preserveWhiteSpace;
};

CXmlDocument::CXmlDocument(bool preserveWhiteSpace) : impl_(std::make_unique<CImpl>(preserveWhiteSpace)) {}

CXmlDocument::~CXmlDocument() = default;

boost::shared_ptr<CXmlDocument> CXmlDocument::Create(bool preserveWhiteSpace)
{
  return boost::shared_ptr<CXmlDocument>(new CXmlDocument(preserveWhiteSpace));
}

bool CXmlDocument::HasRootNode() const { return static_cast<bool>(impl_->root); }

boost::shared_ptr<CXmlNode> CXmlDocument::CreateRootNode(const std::wstring& name)
{
  if (impl_->root)
    throw CXmlException(L"Root node already exists");
  impl_->root = CXmlNode::Create(name);
  return impl_->root;
}

boost::shared_ptr<CXmlNode> CXmlDocument::SetRootNode(const boost::shared_ptr<CXmlNode>& node)
{
  if (impl_->root)
    throw CXmlException(L"Root node already exists");
  if (!node)
    throw std::invalid_argument("CXmlDocument::SetRootNode: null node");
  impl_->root = node;
  return impl_->root;
}

boost::shared_ptr<CXmlNode> CXmlDocument::GetRootNode() const
{
  if (!impl_->root)
    throw CXmlException(L"Root node doesn't exist");
  return impl_->root;
}

bool CXmlDocument::LoadXml(const std::wstring& text)
{
  // The text is the document whatever its declaration says about the encoding.
  const std::wstring untilNul = text.substr(0, text.find(L'\0'));
  return impl_->Load(kmtutils::WStringToUtf8(untilNul), u"UTF-8");
}

bool CXmlDocument::Load(const std::wstring& path)
{
  if (path.empty() || LooksLikeUrl(path))
    return false;
  std::vector<unsigned char> bytes;
  try {
    bytes = kmtutils::LoadFileData(path);
  } catch (const kmtutils::error&) {
    return false;
  }
  // A file's byte-order mark and declaration choose its encoding.
  return impl_->Load(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), nullptr);
}

std::wstring CXmlDocument::GetXml(bool withDeclaration) const { return impl_->Serialize(withDeclaration, false); }

std::wstring CXmlDocument::GetXml(bool withDeclaration, bool lineFeedsAsReferences) const
{
  return impl_->Serialize(withDeclaration, lineFeedsAsReferences);
}

void CXmlDocument::Save(const std::wstring& path) const
{
  const std::string bytes = kmtutils::WStringToUtf8(impl_->Serialize(true, false));
  // Only local files are written: a URL must never turn a save into an upload.
  if (path.empty() || LooksLikeUrl(path))
    throw CXmlException::FromHresult(win32::E_INVALIDARG);
  if (!kmtutils::WriteFile(path, bytes))
    throw CXmlException::FromHresult(win32::E_FAIL);
}

std::wstring RemoveUnpairedSurrogates(const std::wstring& text)
{
  using kmtutils::IsHighSurrogate;
  using kmtutils::IsLowSurrogate;
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (IsHighSurrogate(c) && !(i + 1 < text.size() && IsLowSurrogate(text[i + 1])))
      continue;
    if (IsLowSurrogate(c) && !(!out.empty() && IsHighSurrogate(out.back())))
      continue;
    out += c;
  }
  return out;
}

}  // namespace xmldoc
