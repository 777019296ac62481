/*
 * One object plays two parts here: as a CScormBuilder it runs the build steps, and as an
 * IManifestBuilderInfo it answers the questions that the manifest and metadata writers ask while
 * they run. The steps and the XML layout are shared with the other SCORM kind, so the overrides
 * mostly supply what differs: names, namespaces, schema files and the time format.
 */
#pragma once
// SCORM 1.2 packages (LMS version 0): the template "scorm12.tpl" and an IMS CP 1.1.2 manifest
// with IMS metadata 1.2.1.

#include "libscorm/manifest_builder.h"
#include "libscorm/scorm_builder.h"

namespace libscorm {

class CScormBuilder12 : public CScormBuilder, public IManifestBuilderInfo {
public:
  explicit CScormBuilder12(const CScormSettings& settings);
  ~CScormBuilder12() override;

  void WriteManifestAttributes(const XmlNodePtr& manifest) override;
  void WriteSequencing(const XmlNodePtr& organization) override;
  std::wstring GetScormTypeAttribute() const override;
  std::wstring GetContentPackagingNamespace() const override;
  std::shared_ptr<CTemplateInfo> GetTemplateInfo() override;
  std::wstring GetDataFromLmsElement() const override;
  std::wstring GetAdlcpNamespace() const override;
  std::wstring GetTimeLimitActionElement() const override;
  std::wstring GetTypicalLearningTimeElement() const override;
  // "HH:MM:SS", each at least two digits.
  std::wstring FormatLearningTime(std::uint32_t seconds) const override;
  std::wstring GetMetadataNamespace() const override;
  std::wstring GetLangStringElement() const override;
  std::wstring GetSchemaVersion() const override;
  std::wstring GetLearningTimeValueElement() const override;
  // The manifest's single resource lists each of these as a file element.
  std::vector<std::wstring> GetSchemaFiles() const override;

protected:
  void WriteManifest(const std::wstring& manifestPath) override;
  std::wstring GetTemplateFileName() const override;
  std::wstring GetSchemaSet() const override;
};

}  // namespace libscorm
