#pragma once
// The SCORM content-packaging manifest "imsmanifest.xml": one organization with one item and
// one sharable content object, the start page. SCORM 1.2 and SCORM 2004 write the same
// structure; the names, namespaces and formats in which they differ come from the builder's
// IManifestBuilderInfo.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "libscorm/scorm_settings.h"
#include "libscorm/template_info.h"

namespace xmldoc {
class CXmlNode;
}

namespace libscorm {

// Published namespace URIs of the SCORM bindings.
namespace ns {
inline constexpr wchar_t kImscp112[] = L"http://www.imsproject.org/xsd/imscp_rootv1p1p2";
inline constexpr wchar_t kImsmd121[] = L"http://www.imsglobal.org/xsd/imsmd_rootv1p2p1";
inline constexpr wchar_t kAdlcp12[] = L"http://www.adlnet.org/xsd/adlcp_rootv1p2";
inline constexpr wchar_t kImscp11[] = L"http://www.imsglobal.org/xsd/imscp_v1p1";
inline constexpr wchar_t kImsss[] = L"http://www.imsglobal.org/xsd/imsss";
inline constexpr wchar_t kAdlcp13[] = L"http://www.adlnet.org/xsd/adlcp_v1p3";
inline constexpr wchar_t kAdlseq13[] = L"http://www.adlnet.org/xsd/adlseq_v1p3";
inline constexpr wchar_t kAdlnav13[] = L"http://www.adlnet.org/xsd/adlnav_v1p3";
inline constexpr wchar_t kLom[] = L"http://ltsc.ieee.org/xsd/LOM";
inline constexpr wchar_t kXsi[] = L"http://www.w3.org/2001/XMLSchema-instance";
}  // namespace ns

using XmlNodePtr = boost::shared_ptr<xmldoc::CXmlNode>;

// What SCORM 1.2 and SCORM 2004 manifests differ in.
class IManifestBuilderInfo {
public:
  explicit IManifestBuilderInfo(const CScormSettings& settings) : settings_(settings) {}
  virtual ~IManifestBuilderInfo() = default;

  // The root's identifier, namespace declarations and schema locations.
  virtual void WriteManifestAttributes(const XmlNodePtr& manifest) = 0;
  // Appended to the organization after its item.
  virtual void WriteSequencing(const XmlNodePtr& organization) = 0;
  virtual std::wstring GetScormTypeAttribute() const = 0;
  virtual std::wstring GetContentPackagingNamespace() const = 0;
  virtual std::shared_ptr<CTemplateInfo> GetTemplateInfo() = 0;
  virtual std::wstring GetDataFromLmsElement() const = 0;
  virtual std::wstring GetAdlcpNamespace() const = 0;
  virtual std::wstring GetTimeLimitActionElement() const = 0;
  virtual std::wstring GetTypicalLearningTimeElement() const = 0;
  virtual std::wstring FormatLearningTime(std::uint32_t seconds) const = 0;
  virtual std::wstring GetMetadataNamespace() const = 0;
  virtual std::wstring GetLangStringElement() const = 0;
  virtual std::wstring GetSchemaVersion() const = 0;
  virtual std::wstring GetLearningTimeValueElement() const = 0;
  // The schema files at the package root, which the resource lists after the template's.
  virtual std::vector<std::wstring> GetSchemaFiles() const = 0;

protected:
  const CScormSettings& GetManifestSettings() const { return settings_; }

private:
  const CScormSettings& settings_;
};

// Writes the manifest of one build.
class CManifestXmlBuilder {
public:
  CManifestXmlBuilder(const CScormSettings& settings, IManifestBuilderInfo& info) : settings_(settings), info_(info) {}
  virtual ~CManifestXmlBuilder() = default;

  // Throws CScormException "Can not write manifest " + path + ": " + the reason.
  void Write(const std::wstring& path);

  // "\" becomes "/", and each segment is percent-encoded as UTF-8: every byte but the
  // unreserved letters, digits and "-._~" becomes "%XX", so any file name is a valid
  // relative URI naming that file ("50% off#1.png" gives "50%25%20off%231.png").
  static std::wstring ToUrlPath(const std::wstring& path);

private:
  void WriteManifestElement(const XmlNodePtr& root);
  void WriteMetadata(const XmlNodePtr& root);
  void WriteOrganizations(const XmlNodePtr& root);
  void WriteOrganization(const XmlNodePtr& organizations);
  void WriteItem(const XmlNodePtr& organization);
  void WriteResources(const XmlNodePtr& root);
  void WriteResource(const XmlNodePtr& resources);
  void WriteFileElement(const XmlNodePtr& resource, const std::wstring& href);
  const CLmsSettings& GetLmsSettings() const;

  const CScormSettings& settings_;
  IManifestBuilderInfo& info_;
};

// Appends the element <name> (its prefix part of the name) in the namespace to the parent.
XmlNodePtr AddNamespacedChild(const XmlNodePtr& parent, const std::wstring& name, const std::wstring& namespaceUri);

}  // namespace libscorm
