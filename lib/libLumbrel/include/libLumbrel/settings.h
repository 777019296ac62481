#pragma once
// The quiz builder core's settings: the compression settings, kept in a settings file
// (root "settings") or below a registry key (sub-key "Compression").

#include <memory>
#include <string>

#include "libLumbrel/compression_settings.h"

namespace libLumbrel {

class ISettings {
public:
  virtual const ICompressionSettings& GetCompression() const = 0;
  virtual ICompressionSettings& GetCompression() = 0;
  virtual void SaveToFile(const std::wstring& path) const = 0;
  virtual void LoadFromFile(const std::wstring& path) = 0;
  virtual void SaveToRegistry(const kmtutils::HKEY& parent, const std::wstring& path) const = 0;
  virtual void LoadFromRegistry(const kmtutils::HKEY& parent, const std::wstring& path) = 0;
  virtual ~ISettings() = default;
};

class CSettings : public ISettings {
public:
  CSettings();
  ~CSettings() override;

  const ICompressionSettings& GetCompression() const override { return *compression_; }
  ICompressionSettings& GetCompression() override { return *compression_; }

  // Writes through a temporary file; the XML layer's exception passes through.
  void SaveToFile(const std::wstring& path) const override;
  // CIOError "Cannot load file"; CXmlParsingError "Invalid settings file format" without a
  // root, "Invalid Settings file format" for a root other than "settings".
  void LoadFromFile(const std::wstring& path) override;
  // CRegistryException "Unable to create registry key" / "Unable to open registry key",
  // and the compression settings' own failures.
  void SaveToRegistry(const kmtutils::HKEY& parent, const std::wstring& path) const override;
  void LoadFromRegistry(const kmtutils::HKEY& parent, const std::wstring& path) override;

  // The child "compressionSettings"; without one, loading returns to the defaults.
  void SaveToXml(xmldoc::CXmlNode& parent) const;
  void LoadFromXml(const xmldoc::CXmlNode& parent);

private:
  std::unique_ptr<CCompressionSettings> compression_;
};

}  // namespace libLumbrel
