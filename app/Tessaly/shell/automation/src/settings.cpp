#include "automation/settings.h"

#include <kmtutils/reg_key.h>

namespace automation {

bool SplitRegistryKey(const std::wstring& key, RegistryHive& hive, std::wstring& subkey)
{
  const std::size_t slash = key.find(L'\\');
  if (slash == std::wstring::npos) return false;
  const std::wstring name = key.substr(0, slash);
  if (name == L"HKEY_LOCAL_MACHINE")
    hive = RegistryHive::LocalMachine;
  else if (name == L"HKEY_CURRENT_USER")
    hive = RegistryHive::CurrentUser;
  else
    return false;
  subkey = key.substr(slash + 1);
  return true;
}

std::shared_ptr<CCompressionSettings> CCompressionSettings::Create()
{
  return std::shared_ptr<CCompressionSettings>(new CCompressionSettings());
}

void CCompressionSettings::Attach(libLumbrel::ICompressionSettings* settings)
{
  settings_ = settings;
  attached_ = true;
}

void CCompressionSettings::Detach()
{
  settings_ = nullptr;
  attached_ = false;
}

namespace {

// The core keeps its values as int; a value beyond that range is not one it could hold.
bool FitsInt(std::uint32_t value) { return value <= 0x7FFFFFFFu; }

}  // namespace

Status CCompressionSettings::GetAudioBitrate(std::uint32_t& bitrate) const
{
  return CallAttached(attached_, settings_, [&](const libLumbrel::ICompressionSettings& s) {
    bitrate = static_cast<std::uint32_t>(s.GetAudioBitrate());
    return Status::Ok;
  });
}

Status CCompressionSettings::PutAudioBitrate(std::uint32_t bitrate)
{
  return CallAttached(attached_, settings_, [&](libLumbrel::ICompressionSettings& s) {
    if (!FitsInt(bitrate)) return Status::Fail;
    s.SetAudioBitrate(static_cast<int>(bitrate));
    return Status::Ok;
  });
}

Status CCompressionSettings::GetJpegCompressionQuality(std::uint32_t& quality) const
{
  return CallAttached(attached_, settings_, [&](const libLumbrel::ICompressionSettings& s) {
    quality = static_cast<std::uint32_t>(s.GetJpegQuality());
    return Status::Ok;
  });
}

Status CCompressionSettings::PutJpegCompressionQuality(std::uint32_t quality)
{
  return CallAttached(attached_, settings_, [&](libLumbrel::ICompressionSettings& s) {
    if (quality > 100) return Status::Fail;
    s.SetJpegQuality(static_cast<int>(quality));
    return Status::Ok;
  });
}

Status CCompressionSettings::GetImageCompressionType(ImageCompression& type) const
{
  return CallAttached(attached_, settings_, [&](const libLumbrel::ICompressionSettings& s) {
    type = static_cast<ImageCompression>(s.GetImageCompressionType());
    return Status::Ok;
  });
}

Status CCompressionSettings::PutImageCompressionType(std::int32_t type)
{
  return CallAttached(attached_, settings_, [&](libLumbrel::ICompressionSettings& s) {
    if (type != IC_PNG && type != IC_JPEG && type != IC_SMART) return Status::InvalidArg;
    s.SetImageCompressionType(type);
    return Status::Ok;
  });
}

Status CCompressionSettings::GetVideoCompressionQuality(std::uint32_t& quality) const
{
  return CallAttached(attached_, settings_, [&](const libLumbrel::ICompressionSettings& s) {
    quality = static_cast<std::uint32_t>(s.GetVideoQuality());
    return Status::Ok;
  });
}

Status CCompressionSettings::PutVideoCompressionQuality(std::uint32_t quality)
{
  return CallAttached(attached_, settings_, [&](libLumbrel::ICompressionSettings& s) {
    if (!FitsInt(quality)) return Status::Fail;
    s.SetVideoQuality(static_cast<int>(quality));
    return Status::Ok;
  });
}

Status CCompressionSettings::GetVideoFrameRate(std::uint32_t& frameRate) const
{
  return CallAttached(attached_, settings_, [&](const libLumbrel::ICompressionSettings& s) {
    frameRate = static_cast<std::uint32_t>(s.GetFrameRate());
    return Status::Ok;
  });
}

Status CCompressionSettings::PutVideoFrameRate(std::uint32_t frameRate)
{
  return CallAttached(attached_, settings_, [&](libLumbrel::ICompressionSettings& s) {
    if (!FitsInt(frameRate)) return Status::Fail;
    s.SetFrameRate(static_cast<int>(frameRate));
    return Status::Ok;
  });
}

std::shared_ptr<CSettings> CSettings::Create()
{
  std::shared_ptr<CSettings> settings(new CSettings());
  settings->compression_ = CCompressionSettings::Create();
  return settings;
}

void CSettings::Attach(libLumbrel::ISettings* settings)
{
  settings_ = settings;
  compression_->Attach(&settings->GetCompression());
  attached_ = true;
}

void CSettings::Detach()
{
  settings_ = nullptr;
  attached_ = false;
  compression_->Detach();
}

Status CSettings::GetCompression(std::shared_ptr<CCompressionSettings>& compression) const
{
  if (!attached_) return Status::Fail;
  compression = compression_;
  return Status::Ok;
}

Status CSettings::SaveToFile(const std::wstring& filePath) const
{
  return CallAttached(attached_, settings_, [&](const libLumbrel::ISettings& s) {
    s.SaveToFile(filePath);
    return Status::Ok;
  });
}

Status CSettings::LoadFromFile(const std::wstring& filePath)
{
  return CallAttached(attached_, settings_, [&](libLumbrel::ISettings& s) {
    s.LoadFromFile(filePath);
    return Status::Ok;
  });
}

Status CSettings::SaveToRegistry(const std::wstring& registryKey) const
{
  return CallAttached(attached_, settings_, [&](const libLumbrel::ISettings& s) {
    RegistryHive hive{};
    std::wstring subkey;
    // The program writes nothing machine-wide.
    if (!SplitRegistryKey(registryKey, hive, subkey) || hive != RegistryHive::CurrentUser) return Status::Fail;
    s.SaveToRegistry(kmtutils::HKEY_CURRENT_USER, subkey);
    return Status::Ok;
  });
}

Status CSettings::LoadFromRegistry(const std::wstring& registryKey)
{
  return CallAttached(attached_, settings_, [&](libLumbrel::ISettings& s) {
    RegistryHive hive{};
    std::wstring subkey;
    if (!SplitRegistryKey(registryKey, hive, subkey)) return Status::Fail;
    s.LoadFromRegistry(hive == RegistryHive::LocalMachine ? kmtutils::HKEY_LOCAL_MACHINE : kmtutils::HKEY_CURRENT_USER,
                       subkey);
    return Status::Ok;
  });
}

}  // namespace automation
