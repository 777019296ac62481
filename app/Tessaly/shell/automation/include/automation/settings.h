#pragma once
// The settings object of a Core and its compression settings: the quiz builder core's values,
// kept in a file or below a registry key.

#include <cstdint>
#include <memory>
#include <string>

#include <libLumbrel/settings.h>

#include "automation/status.h"

namespace automation {

enum ImageCompression { IC_PNG = 0, IC_JPEG = 1, IC_SMART = 2 };

enum class RegistryHive { LocalMachine, CurrentUser };

// "HKEY_LOCAL_MACHINE\..." or "HKEY_CURRENT_USER\..." exactly as written: the hive and the
// text after the first backslash. False for any other form.
bool SplitRegistryKey(const std::wstring& key, RegistryHive& hive, std::wstring& subkey);

class CCompressionSettings {
public:
  static std::shared_ptr<CCompressionSettings> Create();
  void Attach(libLumbrel::ICompressionSettings* settings);
  void Detach();

  Status GetAudioBitrate(std::uint32_t& bitrate) const;
  // A bitrate the quiz builder does not know is refused with Fail.
  Status PutAudioBitrate(std::uint32_t bitrate);
  Status GetJpegCompressionQuality(std::uint32_t& quality) const;
  // Above 100: Fail.
  Status PutJpegCompressionQuality(std::uint32_t quality);
  Status GetImageCompressionType(ImageCompression& type) const;
  // An unknown type is InvalidArg and changes nothing.
  Status PutImageCompressionType(std::int32_t type);
  Status GetVideoCompressionQuality(std::uint32_t& quality) const;
  Status PutVideoCompressionQuality(std::uint32_t quality);
  Status GetVideoFrameRate(std::uint32_t& frameRate) const;
  Status PutVideoFrameRate(std::uint32_t frameRate);

private:
  CCompressionSettings() = default;

  CModuleLock lock_;
  libLumbrel::ICompressionSettings* settings_ = nullptr;
  bool attached_ = false;
};

class CSettings {
public:
  static std::shared_ptr<CSettings> Create();
  // Attaches the compression object too.
  void Attach(libLumbrel::ISettings* settings);
  void Detach();

  Status GetCompression(std::shared_ptr<CCompressionSettings>& compression) const;
  Status SaveToFile(const std::wstring& filePath) const;
  Status LoadFromFile(const std::wstring& filePath);
  // Fail for a key that does not split, and for the machine hive, which the program only
  // reads.
  Status SaveToRegistry(const std::wstring& registryKey) const;
  Status LoadFromRegistry(const std::wstring& registryKey);

private:
  CSettings() = default;

  CModuleLock lock_;
  libLumbrel::ISettings* settings_ = nullptr;
  std::shared_ptr<CCompressionSettings> compression_;
  bool attached_ = false;
};

}  // namespace automation
