/*
 * Reads and rewrites the ids, files and references of assets in a quiz's XML text. Each public
 * function parses the text into a DOM document of its own and hands back plain wide strings, so no
 * DOM pointer outlives the call. Asset entries are looked for in one list directly under the root,
 * while ids and references are looked for in the whole tree. The two readers answer with an empty
 * result when there is no document; the renamer throws, and turns the tree back into text when
 * something in it changed.
 */
#include "editor/quiz_assets.h"

#include <memory>
#include <stdexcept>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <kmtutils/unicode.h>
#include <xerces_platform/dom_parser.h>

namespace {

using namespace xercesc;

constexpr char16_t kQuizNamespace[] = u"http://www.torvane.com/lumbrel/quiz/1";
// The attributes through which a slide or a part of it names an asset.
constexpr const char16_t* kAssetReferences[] = {u"imageId", u"soundId", u"videoId", u"equationId", u"flashId"};

// A null pointer gives an empty string, because a string_view must not be built from null.
std::wstring Wide(const XMLCh* text)
{
  return text ? kmtutils::FromUtf16(std::u16string_view(text)) : std::wstring();
}

xerces_platform::DomDocumentPtr Parse(const std::wstring& quizXml)
{
  xerces_platform::CSecureDomParser parser;
  // The text is a document whatever its declaration says about the encoding.
  return parser.Parse(kmtutils::EncodeUtf8(quizXml), u"UTF-8");
}

// The quiz's "assets" element, or null.
DOMElement* AssetsOf(DOMDocument& document)
{
  DOMElement* root = document.getDocumentElement();
  if (root == nullptr) return nullptr;
  for (DOMElement* child = root->getFirstElementChild(); child != nullptr; child = child->getNextElementSibling()) {
    const XMLCh* ns = child->getNamespaceURI();
    // The namespace is tested for null before it is compared, as an element may have none. An
    // "assets" element of another namespace, or one deeper in the tree, is passed over.
    if (ns != nullptr && std::u16string_view(ns) == kQuizNamespace && std::u16string_view(child->getLocalName()) == u"assets")
      return child;
  }
  return nullptr;
}

// The serializer belongs to Xerces' memory handling, so it is given back with release() and not
// with delete.
struct CSerializerReleaser {
  void operator()(DOMLSSerializer* serializer) const { serializer->release(); }
};

std::wstring Serialize(DOMDocument& document)
{
  DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
  if (implementation == nullptr) throw std::runtime_error("no DOM serializer");
  const std::unique_ptr<DOMLSSerializer, CSerializerReleaser> serializer(implementation->createLSSerializer());
  // Text, not bytes: a declaration would name UTF-16.
  serializer->getDomConfig()->setParameter(XMLUni::fgDOMXMLDeclaration, false);
  // The caller owns this buffer: it is copied into a wstring first and then freed with Xerces' own
  // release.
  XMLCh* text = serializer->writeToString(&document);
  if (text == nullptr) throw std::runtime_error("the quiz cannot be written");
  std::wstring wide = Wide(text);
  XMLString::release(&text);
  return wide;
}

}  // namespace

mainframe::ResourceMap ReadQuizAssetSources(const std::wstring& quizXml)
{
  mainframe::ResourceMap assets;
  const auto document = Parse(quizXml);
  DOMElement* list = document ? AssetsOf(*document) : nullptr;
  if (list == nullptr) return assets;
  for (DOMElement* asset = list->getFirstElementChild(); asset != nullptr; asset = asset->getNextElementSibling()) {
    // An entry lacking either attribute is skipped; one whose attribute is present but empty still
    // counts.
    if (!asset->hasAttribute(u"id") || !asset->hasAttribute(u"src")) continue;
    assets.emplace(Wide(asset->getAttribute(u"id")), Wide(asset->getAttribute(u"src")));
  }
  return assets;
}

// Collects the id of any element, not just of assets, in document order. Duplicates stay in the
// result.
std::vector<std::wstring> ReadQuizIds(const std::wstring& quizXml)
{
  std::vector<std::wstring> ids;
  const auto document = Parse(quizXml);
  if (!document) return ids;
  DOMNodeList* elements = document->getElementsByTagName(u"*");
  for (XMLSize_t i = 0; i < elements->getLength(); ++i) {
    auto* element = static_cast<DOMElement*>(elements->item(i));
    if (element->hasAttribute(u"id")) ids.push_back(Wide(element->getAttribute(u"id")));
  }
  return ids;
}

// The map leads from an old id to the pair of new id and new file. With "a1" mapped to ("b7",
// "b7.png"), the asset with id "a1" gets id "b7" and src "b7.png", and an imageId of "a1" becomes
// "b7". Each attribute is looked up once by its old value, so exchanging two ids in one call
// works.
std::wstring RenameQuizAssets(const std::wstring& quizXml, const mainframe::RenamingMap& renaming)
{
  const auto document = Parse(quizXml);
  if (!document) throw std::runtime_error("the quiz text is no XML");
  DOMElement* list = AssetsOf(*document);
  bool changed = false;
  for (DOMElement* asset = list ? list->getFirstElementChild() : nullptr; asset != nullptr;
       asset = asset->getNextElementSibling()) {
    if (!asset->hasAttribute(u"id")) continue;
    const auto found = renaming.find(Wide(asset->getAttribute(u"id")));
    if (found == renaming.end()) continue;
    const auto& [id, file] = found->second;
    // An empty new id leaves the whole entry alone, its src included; an empty file name leaves
    // just the src alone.
    if (id.empty()) continue;
    if (Wide(asset->getAttribute(u"id")) != id) {
      asset->setAttribute(u"id", kmtutils::ToUtf16(id).c_str());
      changed = true;
    }
    if (asset->hasAttribute(u"src") && !file.empty() && Wide(asset->getAttribute(u"src")) != file) {
      asset->setAttribute(u"src", kmtutils::ToUtf16(file).c_str());
      changed = true;
    }
  }
  // References still hold the old ids here, so this pass does not depend on what the first one
  // changed. It sets attributes and adds no elements, so the live node list keeps its length.
  DOMNodeList* elements = document->getElementsByTagName(u"*");
  for (XMLSize_t i = 0; i < elements->getLength(); ++i) {
    auto* element = static_cast<DOMElement*>(elements->item(i));
    for (const char16_t* name : kAssetReferences) {
      if (!element->hasAttribute(name)) continue;
      const auto found = renaming.find(Wide(element->getAttribute(name)));
      if (found == renaming.end() || found->second.first.empty() || found->first == found->second.first) continue;
      element->setAttribute(name, kmtutils::ToUtf16(found->second.first).c_str());
      changed = true;
    }
  }
  // Without a change the caller gets its own text back exactly, declaration and layout included,
  // instead of a newly serialized one.
  return changed ? Serialize(*document) : quizXml;
}
