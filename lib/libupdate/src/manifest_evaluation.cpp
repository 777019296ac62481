#include "libupdate/update_query.h"

#include <memory>
#include <string>

#include <kmtutils/encoding.h>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xerces_platform/dom_normaliser.h>
#include <xerces_platform/dom_parser.h>

#include "libupdate/xml/update_manifest.h"

namespace libupdate {
namespace {

using xerces_platform::CDomChildRule;
using xerces_platform::CDomElementRule;

// The manifest is read the tolerant way: either order, unknown elements skipped and only the
// first of a name kept, here and inside the update elements.
const CDomChildRule kUpdateChildren[] = {{u"releaseNotes", nullptr}};
const CDomElementRule kUpdateRule(kUpdateChildren);
const CDomChildRule kManifestChildren[] = {
    {u"minorUpdate", nullptr, false, &kUpdateRule},
    {u"majorUpdate", nullptr, false, &kUpdateRule},
};
const CDomElementRule kManifestRule(kManifestChildren);

// Throws on anything that is not a readable manifest.
std::unique_ptr<xml::CT_AvailableUpdates> ReadManifest(const std::string& body)
{
  // The body's own declaration (or byte-order mark) decides its encoding; no schema is
  // applied, and a DOCTYPE is refused.
  xerces_platform::CSecureDomParser parser;
  xerces_platform::DomDocumentPtr document = parser.Parse(body);
  if (!document || !document->getDocumentElement()) throw std::runtime_error("manifest is not well-formed");
  xerces_platform::NormaliseElement(*document->getDocumentElement(), kManifestRule);
  // The root function refuses any other root element.
  return xml::availableUpdates(*document, xml_schema::flags::dont_initialize);
}

std::string NotesOf(const xml::CT_BasicUpdateInfo& update)
{
  return update.releaseNotes() ? static_cast<const std::string&>(*update.releaseNotes()) : std::string();
}

void Offer(CCheckUpdatesResult& result, int status, const std::wstring& version, const std::wstring& url,
           const std::string& notes)
{
  result.SetStatus(status);
  result.SetVersion(version);
  result.SetUrl(url);
  result.SetReleaseNotes(notes);
}

}  // namespace

void CUpdateQuery::EvaluateManifest(const std::string& body, CCheckUpdatesResult& result, bool runningVersionDiffers,
                                    const std::wstring& majorVersion) const
{
  try {
    const auto manifest = ReadManifest(body);
    if (manifest->majorUpdate()) {
      const xml::CT_MajorUpdate& major = *manifest->majorUpdate();
      const std::wstring offered = kmtutils::AnsiToWString(major.version());
      const std::wstring offeredMajor = offered.substr(0, offered.find(L'.'));
      const std::wstring information =
          major.informationUrl() ? kmtutils::AnsiToWString(*major.informationUrl()) : std::wstring();
      // The user is not offered the same major version twice while the same version runs.
      if (!information.empty() && (runningVersionDiffers || majorVersion != offeredMajor)) {
        Offer(result, kStatusMajorUpdate, offered, information, NotesOf(major));
        return;
      }
    }
    if (manifest->minorUpdate()) {
      const xml::CT_MinorUpdate& minor = *manifest->minorUpdate();
      Offer(result, kStatusMinorUpdate, kmtutils::AnsiToWString(minor.version()),
            kmtutils::AnsiToWString(minor.downloadUrl()), NotesOf(minor));
      return;
    }
    Offer(result, kStatusNoUpdate, L"", L"", "");
  } catch (...) {
    Offer(result, kStatusFailed, L"", L"", "");
  }
}

}  // namespace libupdate
