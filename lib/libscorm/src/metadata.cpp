/*
 * Adds the manifest's metadata element: the schema name and version, then a LOM description of the
 * course. Each method creates its node under the one it is given and passes it on, so elements
 * appear in call order. The texts come from settings_, and info_ supplies the namespaces and the
 * names that vary between versions.
 */
#include "libscorm/metadata.h"

#include <boost/algorithm/string/trim.hpp>

#include "xmldoc/xml_node.h"

namespace libscorm {

void CMetadata::Write(const XmlNodePtr& parent) { WriteMetadataElement(parent); }

void CMetadata::WriteMetadataElement(const XmlNodePtr& parent)
{
  const XmlNodePtr metadata = AddNamespacedChild(parent, L"metadata", info_.GetContentPackagingNamespace());
  WriteSchema(metadata);
  WriteLom(metadata);
}

void CMetadata::WriteSchema(const XmlNodePtr& metadata)
{
  const std::wstring cp = info_.GetContentPackagingNamespace();
  AddNamespacedChild(metadata, L"schema", cp)->SetText(L"ADL SCORM");
  AddNamespacedChild(metadata, L"schemaversion", cp)->SetText(info_.GetSchemaVersion());
}

void CMetadata::WriteLom(const XmlNodePtr& metadata)
{
  const XmlNodePtr lom = AddNamespacedChild(metadata, L"lom:lom", info_.GetMetadataNamespace());
  WriteGeneral(lom);
  WriteEducational(lom);
  // Both conditions must hold: SCORM 1.2 and the other edition values get no such element.
  if (settings_.lmsVersion == kLmsScorm2004 && settings_.scormEdition == 0) WriteMetaMetadata(lom);
}

void CMetadata::WriteGeneral(const XmlNodePtr& lom)
{
  const XmlNodePtr general = AddNamespacedChild(lom, L"lom:general", info_.GetMetadataNamespace());
  WriteLangString(general, L"lom:title", settings_.title);
  WriteLangString(general, L"lom:description", settings_.description);
  const std::wstring& keywords = settings_.keywords;
  if (keywords.empty()) return;
  // Splits at ";" and trims each piece: "a; b;" gives "a", "b" and a last empty piece, which
  // WriteLangString drops. The piece with no ";" after it ends the loop.
  for (std::size_t start = 0;;) {
    const std::size_t end = keywords.find(L';', start);
    std::wstring piece = keywords.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    boost::algorithm::trim(piece);
    WriteLangString(general, L"lom:keyword", piece);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
}

void CMetadata::WriteEducational(const XmlNodePtr& lom)
{
  const std::wstring md = info_.GetMetadataNamespace();
  const XmlNodePtr educational = AddNamespacedChild(lom, L"lom:educational", md);
  const XmlNodePtr time = AddNamespacedChild(educational, L"lom:" + info_.GetTypicalLearningTimeElement(), md);
  // The text is already in the version's format; CManifestXmlBuilder::WriteMetadata had it
  // formatted.
  AddNamespacedChild(time, L"lom:" + info_.GetLearningTimeValueElement(), md)->SetText(settings_.typicalLearningTime);
}

void CMetadata::WriteMetaMetadata(const XmlNodePtr& lom)
{
  const std::wstring md = info_.GetMetadataNamespace();
  const XmlNodePtr meta = AddNamespacedChild(lom, L"lom:metaMetadata", md);
  AddNamespacedChild(meta, L"lom:metadataSchema", md)->SetText(L"LOMv1.0");
  AddNamespacedChild(meta, L"lom:metadataSchema", md)->SetText(L"SCORM_CAM_v1.3");
}

void CMetadata::WriteLangString(const XmlNodePtr& parent, const std::wstring& name, const std::wstring& text)
{
  // An empty text leaves out the whole element, so a course without a description gets no
  // lom:description at all.
  if (text.empty()) return;
  const std::wstring md = info_.GetMetadataNamespace();
  AddNamespacedChild(AddNamespacedChild(parent, name, md), L"lom:" + info_.GetLangStringElement(), md)->SetText(text);
}

}  // namespace libscorm
