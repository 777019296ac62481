#pragma once
// SCORM 2004 packages (LMS version 1): the template "scorm2004.tpl" and an IMS CP 1.1 manifest
// with IEEE LOM metadata and IMS Simple Sequencing; the edition shows only in the metadata.

#include "libscorm/manifest_builder.h"
#include "libscorm/scorm_builder.h"

namespace libscorm {

class CScormBuilder2004 : public CScormBuilder, public IManifestBuilderInfo {
public:
  explicit CScormBuilder2004(const CScormSettings& settings);
  ~CScormBuilder2004() override;

  void WriteManifestAttributes(const XmlNodePtr& manifest) override;
  void WriteSequencing(const XmlNodePtr& organization) override;
  std::wstring GetScormTypeAttribute() const override;
  std::wstring GetContentPackagingNamespace() const override;
  std::shared_ptr<CTemplateInfo> GetTemplateInfo() override;
  std::wstring GetDataFromLmsElement() const override;
  std::wstring GetAdlcpNamespace() const override;
  std::wstring GetTimeLimitActionElement() const override;
  std::wstring GetTypicalLearningTimeElement() const override;
  // "PT<h>H<m>M<s>S".
  std::wstring FormatLearningTime(std::uint32_t seconds) const override;
  std::wstring GetMetadataNamespace() const override;
  std::wstring GetLangStringElement() const override;
  std::wstring GetSchemaVersion() const override;
  std::wstring GetLearningTimeValueElement() const override;
  std::vector<std::wstring> GetSchemaFiles() const override;

protected:
  void WriteManifest(const std::wstring& manifestPath) override;
  std::wstring GetTemplateFileName() const override;
  std::wstring GetSchemaSet() const override;
};

}  // namespace libscorm
