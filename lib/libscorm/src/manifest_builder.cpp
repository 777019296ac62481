/*
 * Builds the SCORM manifest as a tree of XML nodes and saves it once it is complete. Write creates
 * the root and hands it to the metadata, organizations and resources steps, whose call order is
 * the element order in the file. Where SCORM versions differ, the steps ask info_ for the name,
 * namespace or file list. Fixed identifiers tie the parts together: the default organization holds
 * one item, and that item refers to the one resource listing the files.
 */
#include "libscorm/manifest_builder.h"

#include <algorithm>

#include "kmtutils/unicode.h"

#include "libscorm/metadata.h"
#include "libscorm/scorm_exception.h"
#include "xmldoc/xml_document.h"

namespace libscorm {
namespace {

// A folder of a manifest path: as given, with "/" after it unless empty.
std::wstring FolderPrefix(const std::wstring& folder) { return folder.empty() ? folder : folder + L"/"; }

// The text after the last "\" or "/".
std::wstring FileNameOf(const std::wstring& path)
{
  // Both separators count, so "a\b.mp3" and "a/b.mp3" give "b.mp3". The result has to match the
  // name under which CopyMovieFiles stores the file, or the manifest would list a file the package
  // lacks.
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The name may carry a prefix, as "lom:title" does. The namespace is set separately, so the caller
// must pass the one that belongs to that prefix.
XmlNodePtr AddNamespacedChild(const XmlNodePtr& parent, const std::wstring& name, const std::wstring& namespaceUri)
{
  XmlNodePtr child = parent->AddChild(name);
  child->SetNamespaceUri(namespaceUri);
  return child;
}

// Percent-encodes the UTF-8 bytes, apart from letters, digits, "-", ".", "_", "~" and "/"; a "\"
// becomes "/". For example "a b\é.js" gives "a%20b/%C3%A9.js". A "%" is encoded as "%25", so a
// path must pass through here just once.
std::wstring CManifestXmlBuilder::ToUrlPath(const std::wstring& path)
{
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::wstring url;
  for (const unsigned char byte : kmtutils::EncodeUtf8(path)) {
    const bool alnum = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
    if (alnum || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/') {
      url += static_cast<wchar_t>(byte);
    } else if (byte == '\\') {
      url += L'/';
    } else {
      url += {L'%', static_cast<wchar_t>(kHex[byte >> 4]), static_cast<wchar_t>(kHex[byte & 15])};
    }
  }
  return url;
}

const CLmsSettings& CManifestXmlBuilder::GetLmsSettings() const
{
  if (!settings_.GetLmsSettings()) throw CScormException(L"lms settings must be set");
  return *settings_.GetLmsSettings();
}

void CManifestXmlBuilder::Write(const std::wstring& path)
{
  const auto document = xmldoc::CXmlDocument::Create(false);
  // The root is in the content-packaging namespace, which its own attributes declare, so every
  // namespace is declared once, on the root, in the order written.
  const XmlNodePtr root = document->CreateRootNode(L"manifest");
  root->SetNamespaceUri(info_.GetContentPackagingNamespace());
  WriteManifestElement(root);
  try {
    document->Save(path);
  } catch (const xmldoc::CXmlException& error) {
    throw CScormException(L"Can not write manifest " + path + L": " + error.GetMessage());
  }
}

void CManifestXmlBuilder::WriteManifestElement(const XmlNodePtr& root)
{
  // The attributes go first because they declare the namespaces that the elements below use.
  info_.WriteManifestAttributes(root);
  WriteMetadata(root);
  WriteOrganizations(root);
  WriteResources(root);
}

void CManifestXmlBuilder::WriteMetadata(const XmlNodePtr& root)
{
  const CLmsSettings& lms = GetLmsSettings();
  CMetadataSettings metadata;
  metadata.lmsVersion = lms.GetLmsVersion();
  metadata.title = lms.GetCourseTitle();
  metadata.description = lms.GetDescription();
  metadata.keywords = lms.GetKeywords();
  // The time limit serves as the typical learning time, formatted the way the SCORM version wants
  // it.
  metadata.typicalLearningTime = info_.FormatLearningTime(lms.GetTimeLimit());
  metadata.scormEdition = lms.GetScormEdition();
  CMetadata(metadata, info_).Write(root);
}

void CManifestXmlBuilder::WriteOrganizations(const XmlNodePtr& root)
{
  const XmlNodePtr organizations = AddNamespacedChild(root, L"organizations", info_.GetContentPackagingNamespace());
  // Must equal the identifier that WriteOrganization sets.
  organizations->GetAttributes()->SetAttribute(L"default", L"organization");
  WriteOrganization(organizations);
}

void CManifestXmlBuilder::WriteOrganization(const XmlNodePtr& organizations)
{
  const std::wstring cp = info_.GetContentPackagingNamespace();
  const XmlNodePtr organization = AddNamespacedChild(organizations, L"organization", cp);
  organization->GetAttributes()->SetAttribute(L"identifier", L"organization");
  AddNamespacedChild(organization, L"title", cp)->SetText(GetLmsSettings().GetCourseTitle());
  WriteItem(organization);
  // Called after the title and item are in place, so whatever it appends follows them.
  info_.WriteSequencing(organization);
}

void CManifestXmlBuilder::WriteItem(const XmlNodePtr& organization)
{
  const std::wstring cp = info_.GetContentPackagingNamespace();
  const XmlNodePtr item = AddNamespacedChild(organization, L"item", cp);
  item->GetAttributes()->SetAttribute(L"identifier", L"item");
  // Refers to the identifier set in WriteResource; the two strings must change together.
  item->GetAttributes()->SetAttribute(L"identifierref", L"resource");
  AddNamespacedChild(item, L"title", cp)->SetText(GetLmsSettings().GetLessonTitle());
}

void CManifestXmlBuilder::WriteResources(const XmlNodePtr& root)
{
  WriteResource(AddNamespacedChild(root, L"resources", info_.GetContentPackagingNamespace()));
}

void CManifestXmlBuilder::WriteResource(const XmlNodePtr& resources)
{
  const auto templateInfo = info_.GetTemplateInfo();
  // A reference into the template description, which the shared pointer above keeps alive for the
  // whole function.
  const std::wstring& index = templateInfo->GetIndexFile();
  const XmlNodePtr resource = AddNamespacedChild(resources, L"resource", info_.GetContentPackagingNamespace());
  const auto attributes = resource->GetAttributes();
  attributes->SetAttribute(L"identifier", L"resource");
  attributes->SetAttribute(L"type", L"webcontent");
  attributes->SetAttribute(info_.GetScormTypeAttribute(), L"sco");
  attributes->SetAttribute(L"href", ToUrlPath(index));

  WriteFileElement(resource, index);
  for (const auto& file : templateInfo->GetSpecialFiles()) WriteFileElement(resource, file);
  for (const auto& file : info_.GetSchemaFiles()) WriteFileElement(resource, file);
  // With data folder "data" and relative folder "audio", "/src/a.mp3" is listed as
  // "data/audio/a.mp3"; with both empty it is "a.mp3". CopyMovieFiles builds the same layout on
  // disk.
  const std::wstring data = FolderPrefix(templateInfo->GetDataDirectory());
  for (const auto& file : settings_.GetMovieFiles().GetFiles()) {
    WriteFileElement(resource, data + FolderPrefix(file->GetRelativeFolder()) + FileNameOf(file->GetPath()));
  }
  WriteFileElement(resource, data + L"movie.swf");
}

void CManifestXmlBuilder::WriteFileElement(const XmlNodePtr& resource, const std::wstring& href)
{
  AddNamespacedChild(resource, L"file", info_.GetContentPackagingNamespace())
      ->GetAttributes()
      ->SetAttribute(L"href", ToUrlPath(href));
}

}  // namespace libscorm
