/*
 * Saves settings to an XML file or the registry and reads them back. CSettings checks the root
 * element and opens the keys, then hands the compression settings the element or registry path
 * they work on. Saving and loading share the names below, so both must change together.
 */
#include "libLumbrel/settings.h"

#include "libLumbrel/errors.h"
#include "xmldoc/xml_document.h"
#include "xmldoc/xml_node.h"

namespace libLumbrel {

namespace {

const wchar_t kRootName[] = L"settings";
const wchar_t kCompressionElement[] = L"compressionSettings";
const wchar_t kCompressionKey[] = L"Compression";

}  // namespace

CSettings::CSettings() : compression_(std::make_unique<CCompressionSettings>()) {}

CSettings::~CSettings() = default;

void CSettings::SaveToFile(const std::wstring& path) const
{
  const auto document = xmldoc::CXmlDocument::Create(false);
  SaveToXml(*document->CreateRootNode(kRootName));
  document->Save(path);
}

// The checks come before anything is read into the object: a file that fails to load, has no root
// or has another root name leaves the current settings as they were.
void CSettings::LoadFromFile(const std::wstring& path)
{
  const auto document = xmldoc::CXmlDocument::Create(false);
  if (!document->Load(path)) throw CIOError("Cannot load file");
  if (!document->HasRootNode()) throw CXmlParsingError("Invalid settings file format");
  const auto root = document->GetRootNode();
  if (root->GetName() != kRootName) throw CXmlParsingError("Invalid Settings file format");
  LoadFromXml(*root);
}

void CSettings::SaveToXml(xmldoc::CXmlNode& parent) const { compression_->SaveToXml(*parent.AddChild(kCompressionElement)); }

void CSettings::LoadFromXml(const xmldoc::CXmlNode& parent)
{
  // A missing element is no error, but it resets the compression settings, so values from before
  // the load do not linger.
  if (const auto element = parent.FindChild(kCompressionElement, 0))
    compression_->LoadFromXml(*element);
  else
    compression_->ResetToDefaults();
}

void CSettings::SaveToRegistry(const kmtutils::HKEY& parent, const std::wstring& path) const
{
  kmtutils::reg_key key;
  if (key.Create(parent, path, kmtutils::KEY_READ | kmtutils::KEY_WRITE) != 0)
    throw CRegistryException("Unable to create registry key");
  // The child gets the parent and a full path, not the key opened above: path "A" gives
  // "A\Compression".
  compression_->SaveToRegistry(parent, path + L"\\" + kCompressionKey);
}

void CSettings::LoadFromRegistry(const kmtutils::HKEY& parent, const std::wstring& path)
{
  kmtutils::reg_key key;
  // Unlike a missing XML element, a key that cannot be opened throws instead of giving defaults.
  if (key.Open(parent, path, kmtutils::KEY_READ) != 0) throw CRegistryException("Unable to open registry key");
  compression_->LoadFromRegistry(parent, path + L"\\" + kCompressionKey);
}

}  // namespace libLumbrel
