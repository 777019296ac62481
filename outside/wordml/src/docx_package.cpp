/*
 * Collects the parts, content types and relationships of a .docx and packs them into a ZIP held in
 * memory. The Add methods only record what they are given; Zip then derives the content type list
 * and the .rels files from those records and turns the XML to bytes. Everything must be added
 * before Zip is called, because its result is a finished snapshot. Failures while packing surface
 * as std::runtime_error.
 */
#include "docx_package.h"

#include <stdexcept>

#include "docx_names.h"
#include "kmtutils/unicode.h"
#include "libzip/zip_writer.h"
#include "xmldoc/xml_exception.h"

namespace wordml {

namespace {

// A fixed time stamp keeps the same document byte for byte the same; it lies after 1980,
// the earliest time a ZIP entry can hold, in every time zone.
constexpr std::time_t kEntryTime = 315576000;  // 1980-01-01 12:00 UTC

// Turns the XML library's exception into the std::runtime_error that Zip also throws, so its
// callers need to handle just one type.
std::string XmlBytes(const xmldoc::CXmlDocument& document)
{
  try {
    return kmtutils::EncodeUtf8(document.GetXml(true));
  } catch (const xmldoc::CXmlException& e) {
    throw std::runtime_error(kmtutils::EncodeUtf8(e.GetMessage()));
  }
}

}  // namespace

// The .rels file sits in a _rels folder beside its source: word/document.xml gives
// word/_rels/document.xml.rels. An empty source stands for the package and gives _rels/.rels.
std::wstring RelationshipsPartName(const std::wstring& part)
{
  const auto slash = part.rfind(L'/');
  if (slash == std::wstring::npos)
    return L"_rels/" + part + L".rels";
  return part.substr(0, slash + 1) + L"_rels/" + part.substr(slash + 1) + L".rels";
}

void CDocxPackage::AddXmlPart(const std::wstring& name, const std::wstring& contentType,
                              const boost::shared_ptr<xmldoc::CXmlDocument>& document)
{
  parts_.push_back(CPart{name, contentType, document, {}});
}

void CDocxPackage::AddBinaryPart(const std::wstring& name, const std::string& bytes)
{
  // The empty content type makes Zip leave out an override, so the part's extension needs a
  // default type.
  parts_.push_back(CPart{name, {}, nullptr, bytes});
}

void CDocxPackage::AddDefaultContentType(const std::wstring& extension, const std::wstring& contentType)
{
  // Registering an extension again replaces its type, so each picture can do it without adding a
  // duplicate.
  defaults_[extension] = contentType;
}

std::wstring CDocxPackage::AddRelationship(const std::wstring& source, const std::wstring& type,
                                           const std::wstring& target, bool external)
{
  auto& list = relationships_[source];
  // Ids are counted separately for each source, so two parts can both have an rId1. The same
  // target added twice gets two ids.
  std::wstring id = L"rId" + std::to_wstring(list.size() + 1);
  list.push_back(CRelationship{id, type, target, external});
  return id;
}

std::string CDocxPackage::Zip() const
{
  using xmldoc::CXmlDocument;
  std::vector<std::pair<std::wstring, std::string>> entries;

  auto types = CXmlDocument::Create(false);
  auto typesRoot = types->CreateRootNode(L"Types");
  typesRoot->SetNamespaceUri(kContentTypesNamespace);
  for (const auto& [extension, contentType] : defaults_) {
    auto node = typesRoot->AddChild(L"Default");
    node->SetNamespaceUri(kContentTypesNamespace);
    node->GetAttributes()->SetAttribute(L"Extension", extension);
    node->GetAttributes()->SetAttribute(L"ContentType", contentType);
  }
  for (const auto& part : parts_) {
    if (part.contentType.empty())
      continue;
    auto node = typesRoot->AddChild(L"Override");
    node->SetNamespaceUri(kContentTypesNamespace);
    // Part names in the content type list start with a slash, while the ZIP entries do not.
    node->GetAttributes()->SetAttribute(L"PartName", L"/" + part.name);
    node->GetAttributes()->SetAttribute(L"ContentType", part.contentType);
  }
  entries.emplace_back(L"[Content_Types].xml", XmlBytes(*types));

  for (const auto& [source, list] : relationships_) {
    auto rels = CXmlDocument::Create(false);
    auto root = rels->CreateRootNode(L"Relationships");
    root->SetNamespaceUri(kPackageRelationshipsNamespace);
    for (const auto& relationship : list) {
      auto node = root->AddChild(L"Relationship");
      node->SetNamespaceUri(kPackageRelationshipsNamespace);
      node->GetAttributes()->SetAttribute(L"Id", relationship.id);
      node->GetAttributes()->SetAttribute(L"Type", relationship.type);
      node->GetAttributes()->SetAttribute(L"Target", relationship.target);
      // Without this mode a reader would look for the target inside the package, relative to the
      // source part's folder.
      if (relationship.external)
        node->GetAttributes()->SetAttribute(L"TargetMode", L"External");
    }
    entries.emplace_back(RelationshipsPartName(source), XmlBytes(*rels));
  }
  for (const auto& part : parts_)
    entries.emplace_back(part.name, part.xml ? XmlBytes(*part.xml) : part.bytes);

  libzip::CZipMemoryOutput output;
  libzip::CZipWriter zip(output);
  libzip::CZipEntryOptions options;
  options.modified = kEntryTime;
  // All XML is already converted by now, so a document that can't be written fails before any
  // packing starts.
  for (const auto& [name, bytes] : entries) {
    if (!zip.AddEntry(name, bytes, options))
      throw std::runtime_error("Could not add " + kmtutils::EncodeUtf8(name) + " to the document");
  }
  // A ZIP's directory comes at its end, so the bytes are complete only after this succeeds.
  if (!zip.Finish())
    throw std::runtime_error("Could not finish the document");
  return output.Bytes();
}

}  // namespace wordml
