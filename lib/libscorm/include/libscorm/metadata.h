#pragma once
// The LOM metadata of a SCORM manifest: the schema it follows, the course's title,
// description and keywords, and its typical learning time.

#include <cstdint>
#include <string>

#include "libscorm/lms_settings.h"
#include "libscorm/manifest_builder.h"

namespace libscorm {

class CMetadataSettings {
public:
  virtual ~CMetadataSettings() = default;

  std::int32_t lmsVersion = kLmsScorm2004;
  std::wstring title;
  std::wstring description;
  // Separated by ";".
  std::wstring keywords;
  // Already formatted by IManifestBuilderInfo::FormatLearningTime.
  std::wstring typicalLearningTime;
  std::int32_t scormEdition = 0;
};

class IMetadata {
public:
  virtual ~IMetadata() = default;
  virtual void Write(const XmlNodePtr& parent) = 0;
};

class CMetadata : public IMetadata {
public:
  CMetadata(const CMetadataSettings& settings, IManifestBuilderInfo& info) : settings_(settings), info_(info) {}

  // Appends "metadata" to the parent (the manifest root).
  void Write(const XmlNodePtr& parent) override;

private:
  void WriteMetadataElement(const XmlNodePtr& parent);
  void WriteSchema(const XmlNodePtr& metadata);
  void WriteLom(const XmlNodePtr& metadata);
  void WriteGeneral(const XmlNodePtr& lom);
  void WriteEducational(const XmlNodePtr& lom);
  void WriteMetaMetadata(const XmlNodePtr& lom);
  // Nothing for an empty text.
  void WriteLangString(const XmlNodePtr& parent, const std::wstring& name, const std::wstring& text);

  const CMetadataSettings& settings_;
  IManifestBuilderInfo& info_;
};

}  // namespace libscorm
