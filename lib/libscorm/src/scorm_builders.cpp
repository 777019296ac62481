/*
 * Supplies what differs between a SCORM 1.2 and a SCORM 2004 manifest. WriteManifest passes the
 * settings and the builder itself to CManifestXmlBuilder, so the builder serves as the source of
 * element names, namespaces and value formats. The two classes mirror each other method by method,
 * and a namespace returned by a getter has to be the one WriteManifestAttributes declares on the
 * root. Both share the helpers that split a duration and join the schema locations.
 */
#include <cstdio>

#include "kmtutils/text.h"
#include "libscorm/scorm_builder12.h"
#include "libscorm/scorm_builder2004.h"
#include "xmldoc/xml_node.h"

namespace libscorm {
namespace {

struct CTime {
  std::uint32_t hours, minutes, seconds;
};

// Hours are not wrapped into days: 3725 gives 1, 2, 5 and 90000 gives 25, 0, 0.
CTime SplitSeconds(std::uint32_t seconds) { return {seconds / 3600, (seconds % 3600) / 60, seconds % 60}; }

// Each namespace with its schema file, in the order the schema locations list them.
std::wstring SchemaLocation(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> pairs)
{
  std::wstring location;
  for (const auto& [uri, file] : pairs) {
    // The attribute is one flat list separated by spaces, read in pairs, so a space goes between
    // pairs but not before the first.
    if (!location.empty()) location += L' ';
    location += std::wstring(uri) + L' ' + file;
  }
  return location;
}

}  // namespace

// SCORM 1.2.

CScormBuilder12::CScormBuilder12(const CScormSettings& settings) : CScormBuilder(settings), IManifestBuilderInfo(settings) {}

CScormBuilder12::~CScormBuilder12() = default;

void CScormBuilder12::WriteManifest(const std::wstring& manifestPath)
{
  // The class has two bases that were both constructed from the settings; the qualifier states
  // whose GetSettings is used.
  CManifestXmlBuilder(CScormBuilder::GetSettings(), *this).Write(manifestPath);
}

std::wstring CScormBuilder12::GetTemplateFileName() const { return L"scorm12.tpl"; }

void CScormBuilder12::WriteManifestAttributes(const XmlNodePtr& manifest)
{
  const auto attributes = manifest->GetAttributes();
  attributes->SetAttribute(L"identifier", MakeIdentifier());
  attributes->SetAttribute(L"xmlns", ns::kImscp112);
  attributes->SetAttribute(L"xmlns:adlcp", ns::kAdlcp12);
  attributes->SetAttribute(L"xmlns:xsi", ns::kXsi);
  // The lom prefix is used for both standards but bound to a different namespace in each: the IMS
  // metadata one here, kLom for SCORM 2004. GetMetadataNamespace must return the same constant as
  // this line.
  attributes->SetAttribute(L"xmlns:lom", ns::kImsmd121);
  // Needs the xsi prefix declared above. Each namespace declared here, apart from xsi itself, is
  // paired with its schema file; a namespace added to the root needs its pair here too.
  attributes->SetAttribute(L"xsi:schemaLocation", SchemaLocation({{ns::kImscp112, L"imscp_rootv1p1p2.xsd"},
                                                                  {ns::kImsmd121, L"imsmd_rootv1p2p1.xsd"},
                                                                  {ns::kAdlcp12, L"adlcp_rootv1p2.xsd"}}));
}

// SCORM 1.2 has no sequencing, so the organization is left untouched.
void CScormBuilder12::WriteSequencing(const XmlNodePtr&) {}
// XML names are case-sensitive: SCORM 1.2 spells this and the element names below in lower case,
// while SCORM 2004 uses camel case. The two sets can't be merged.
std::wstring CScormBuilder12::GetScormTypeAttribute() const { return L"adlcp:scormtype"; }
std::wstring CScormBuilder12::GetContentPackagingNamespace() const { return ns::kImscp112; }
// Forwards to the CScormBuilder implementation; without the qualifier the method would call
// itself.
std::shared_ptr<CTemplateInfo> CScormBuilder12::GetTemplateInfo() { return CScormBuilder::GetTemplateInfo(); }
std::wstring CScormBuilder12::GetDataFromLmsElement() const { return L"datafromlms"; }
std::wstring CScormBuilder12::GetAdlcpNamespace() const { return ns::kAdlcp12; }
std::wstring CScormBuilder12::GetTimeLimitActionElement() const { return L"timelimitaction"; }
std::wstring CScormBuilder12::GetTypicalLearningTimeElement() const { return L"typicallearningtime"; }

// Gives HH:MM:SS, with two digits as a minimum and not a limit for the hours: 3725 becomes
// 01:02:05 and 360000 becomes 100:00:00.
std::wstring CScormBuilder12::FormatLearningTime(std::uint32_t seconds) const
{
  const CTime time = SplitSeconds(seconds);
  wchar_t text[32];
  // The size argument counts wide characters, not bytes, hence the division. The largest 32-bit
  // input gives 1193046:28:15, which is 13 characters and a terminator, so 32 are enough.
  std::swprintf(text, sizeof text / sizeof *text, L"%02u:%02u:%02u", time.hours, time.minutes, time.seconds);
  return text;
}

std::wstring CScormBuilder12::GetMetadataNamespace() const { return ns::kImsmd121; }
std::wstring CScormBuilder12::GetLangStringElement() const { return L"langstring"; }
std::wstring CScormBuilder12::GetSchemaVersion() const { return L"1.2"; }
// Names the element that goes with FormatLearningTime: a clock-style value here, an ISO 8601
// duration for SCORM 2004. Change the two together.
std::wstring CScormBuilder12::GetLearningTimeValueElement() const { return L"datetime"; }
std::vector<std::wstring> CScormBuilder12::GetSchemaFiles() const { return GetPackageSchemaFiles(); }
std::wstring CScormBuilder12::GetSchemaSet() const { return L"1.2"; }

// SCORM 2004.

CScormBuilder2004::CScormBuilder2004(const CScormSettings& settings)
    : CScormBuilder(settings), IManifestBuilderInfo(settings)
{
}

CScormBuilder2004::~CScormBuilder2004() = default;

void CScormBuilder2004::WriteManifest(const std::wstring& manifestPath)
{
  CManifestXmlBuilder(CScormBuilder::GetSettings(), *this).Write(manifestPath);
}

std::wstring CScormBuilder2004::GetTemplateFileName() const { return L"scorm2004.tpl"; }

// Declares more prefixes than the 1.2 variant because sequencing and navigation have namespaces of
// their own in SCORM 2004. The imsss prefix is the one WriteSequencing puts in its element names.
void CScormBuilder2004::WriteManifestAttributes(const XmlNodePtr& manifest)
{
  const auto attributes = manifest->GetAttributes();
  attributes->SetAttribute(L"identifier", MakeIdentifier());
  attributes->SetAttribute(L"xmlns", ns::kImscp11);
  attributes->SetAttribute(L"xmlns:imsss", ns::kImsss);
  attributes->SetAttribute(L"xmlns:adlcp", ns::kAdlcp13);
  attributes->SetAttribute(L"xmlns:adlseq", ns::kAdlseq13);
  attributes->SetAttribute(L"xmlns:adlnav", ns::kAdlnav13);
  attributes->SetAttribute(L"xmlns:lom", ns::kLom);
  attributes->SetAttribute(L"xmlns:xsi", ns::kXsi);
  attributes->SetAttribute(L"xsi:schemaLocation",
                           SchemaLocation({{ns::kImscp11, L"imscp_v1p1.xsd"},
                                           {ns::kImsss, L"imsss_v1p0.xsd"},
                                           {ns::kAdlcp13, L"adlcp_v1p3.xsd"},
                                           {ns::kAdlseq13, L"adlseq_v1p3.xsd"},
                                           {ns::kAdlnav13, L"adlnav_v1p3.xsd"},
                                           {ns::kLom, L"lom.xsd"}}));
}

// Adds a sequencing element whose control mode turns flow on. Flow is off by default in SCORM
// 2004, and without it a learner can't move through the activities with Continue and Previous.
void CScormBuilder2004::WriteSequencing(const XmlNodePtr& organization)
{
  const XmlNodePtr sequencing = AddNamespacedChild(organization, L"imsss:sequencing", ns::kImsss);
  AddNamespacedChild(sequencing, L"imsss:controlMode", ns::kImsss)->GetAttributes()->SetAttribute(L"flow", L"true");
}

std::wstring CScormBuilder2004::GetScormTypeAttribute() const { return L"adlcp:scormType"; }
std::wstring CScormBuilder2004::GetContentPackagingNamespace() const { return ns::kImscp11; }
std::shared_ptr<CTemplateInfo> CScormBuilder2004::GetTemplateInfo() { return CScormBuilder::GetTemplateInfo(); }
std::wstring CScormBuilder2004::GetDataFromLmsElement() const { return L"dataFromLMS"; }
std::wstring CScormBuilder2004::GetAdlcpNamespace() const { return ns::kAdlcp13; }
std::wstring CScormBuilder2004::GetTimeLimitActionElement() const { return L"timeLimitAction"; }
std::wstring CScormBuilder2004::GetTypicalLearningTimeElement() const { return L"typicalLearningTime"; }

// Builds an ISO 8601 duration without padding and keeps zero parts: 3725 becomes PT1H2M5S and 0
// becomes PT0H0M0S.
std::wstring CScormBuilder2004::FormatLearningTime(std::uint32_t seconds) const
{
  const CTime time = SplitSeconds(seconds);
  return L"PT" + kmtutils::ToWString(time.hours) + L"H" + kmtutils::ToWString(time.minutes) + L"M" +
         kmtutils::ToWString(time.seconds) + L"S";
}

std::wstring CScormBuilder2004::GetMetadataNamespace() const { return ns::kLom; }
std::wstring CScormBuilder2004::GetLangStringElement() const { return L"string"; }

std::wstring CScormBuilder2004::GetSchemaVersion() const
{
  const auto& lms = CScormBuilder::GetSettings().GetLmsSettings();
  // Missing LMS settings count as edition 0, which takes the default branch, so the manifest still
  // gets a version string.
  switch (lms ? lms->GetScormEdition() : 0) {
  case 1: return L"2004 3rd Edition";
  case 2: return L"2004 4th Edition";
  default: return L"CAM 1.3";
  }
}

std::wstring CScormBuilder2004::GetLearningTimeValueElement() const { return L"duration"; }
std::vector<std::wstring> CScormBuilder2004::GetSchemaFiles() const { return GetPackageSchemaFiles(); }

// The second edition's grammar is not in the pinned schema package; the third edition's is the
// nearest, and the manifest is the same for every edition.
std::wstring CScormBuilder2004::GetSchemaSet() const
{
  const auto& lms = CScormBuilder::GetSettings().GetLmsSettings();
  // The condition groups as (lms and edition 2), so the null check guards the call. Editions 0 and
  // 1 and missing settings all share the third edition's set, although GetSchemaVersion tells 0
  // and 1 apart.
  return lms && lms->GetScormEdition() == 2 ? L"2004-4th" : L"2004-3rd";
}

}  // namespace libscorm
