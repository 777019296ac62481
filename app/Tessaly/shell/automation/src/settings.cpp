/*
 * Gives clients the core's program settings: single compression values, and the whole set saved to
 * or loaded from a file or a registry key. Both objects borrow pointers into the core, set by
 * Attach and cleared by Detach, and the settings object takes its compression child along in both.
 * Setters refuse numbers an int cannot hold and unknown image types, then leave finer limits to
 * the core. A registry key arrives as one string and is split into hive and subkey before the core
 * sees it; loading accepts two hives, saving only the current user's.
 */
#include "automation/settings.h"

#include <filesystem>
#include <system_error>

#include <kmtutils/reg_key.h>
#include <libLumbrel/errors.h>

namespace automation {

// Cuts at the first backslash: HKEY_CURRENT_USER\Software\Demo gives CurrentUser and
// Software\Demo. The hive must be spelled out in capitals, so HKCU\Software\Demo is refused. On
// false, neither output has been written.
bool SplitRegistryKey(const std::wstring& key, RegistryHive& hive, std::wstring& subkey)
{
  const std::size_t slash = key.find(L'\\');
  // A hive name alone, with no backslash after it, is not accepted as a key.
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

// The pointer is borrowed from the core's settings and must stay valid until Detach.
void CCompressionSettings::Attach(libLumbrel::ICompressionSettings* settings)
{
  settings_ = settings;
  attached_ = true;
}

// A client may still hold this object; from here on its accessors find neither the flag nor a
// pointer.
void CCompressionSettings::Detach()
{
  settings_ = nullptr;
  attached_ = false;
}

namespace {

// The core keeps its values as int; a value beyond that range is not one it could hold.
bool FitsInt(std::uint32_t value) { return value <= 0x7FFFFFFFu; }

// The text carries the name and the number, such as "video quality out of range: 3000000000".
Status OutOfRange(const wchar_t* what, std::uint32_t value)
{
  return Failure(ErrorKind::InvalidArg, std::wstring(what) + L" out of range: " + std::to_wstring(value));
}

// Whether nothing is at the path.
bool IsAbsent(const std::wstring& path)
{
  // The overload with an error code does not throw when the path cannot be examined.
  std::error_code error;
  // Only a certain absence counts. A path that cannot be looked at, for instance for lack of
  // rights, sets the error and gives false, so the load is still tried and reports its own reason.
  return !std::filesystem::exists(std::filesystem::path(path), error) && !error;
}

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
    // The core names the bitrates it knows.
    if (!FitsInt(bitrate)) return Failure(ErrorKind::InvalidArg, L"Invalid bitrate");
    // The cast keeps the value, since FitsInt let through at most 2147483647. Without that test
    // 3000000000 would reach the core as a negative number.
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
    // The core refuses a quality above 100 with its own text.
    if (!FitsInt(quality)) return Failure(ErrorKind::InvalidArg, L"Jpeg compression quality is out of range");
    // A quality of 150 fits an int and so gets this far; the limit of 100 is the core's to
    // enforce.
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

// Takes a plain number instead of the enumeration, so that a value outside the three known types
// can be told apart and refused.
Status CCompressionSettings::PutImageCompressionType(std::int32_t type)
{
  return CallAttached(attached_, settings_, [&](libLumbrel::ICompressionSettings& s) {
    if (type != IC_PNG && type != IC_JPEG && type != IC_SMART)
      return Failure(ErrorKind::InvalidArg, L"Invalid image compression type", Status::InvalidArg);
    // Passed on without translation: the client's enumeration and the core use the same numbers,
    // which the getter's cast relies on too.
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
    // Only the int range is tested here, so 0 and every number up to 2147483647 go on to the core.
    // The frame rate follows the same rule.
    if (!FitsInt(quality)) return OutOfRange(L"video quality", quality);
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
    if (!FitsInt(frameRate)) return OutOfRange(L"video frame rate", frameRate);
    s.SetFrameRate(static_cast<int>(frameRate));
    return Status::Ok;
  });
}

namespace {

// Used by saving and loading alike when the string has no backslash or starts with another hive.
Status NotAKey(const std::wstring& key)
{
  return Failure(ErrorKind::InvalidArg, L"not a key below HKEY_CURRENT_USER\\ or HKEY_LOCAL_MACHINE\\: " + key);
}

}  // namespace

std::shared_ptr<CSettings> CSettings::Create()
{
  std::shared_ptr<CSettings> settings(new CSettings());
  // The child is made together with its parent, so Attach and Detach can use compression_ without
  // a null test.
  settings->compression_ = CCompressionSettings::Create();
  return settings;
}

// The pointer must not be null, since the compression part is fetched from it at once. The flag is
// set last, after the child is attached.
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
  // A client can hold the compression object by itself, so it has to be cut from the core as well.
  compression_->Detach();
}

Status CSettings::GetCompression(std::shared_ptr<CCompressionSettings>& compression) const
{
  // Needs no access to the core, only the flag. The child handed out is the same one at each call,
  // so all holders edit the same values.
  if (!attached_) return Detached();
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
    // Tested first so that a missing file is told apart as NotFound; for a file that is there but
    // cannot be read, the core's own failure stands.
    if (IsAbsent(filePath)) return Failure(ErrorKind::NotFound, L"Cannot load file: " + filePath);
    s.LoadFromFile(filePath);
    return Status::Ok;
  });
}

Status CSettings::SaveToRegistry(const std::wstring& registryKey) const
{
  return CallAttached(attached_, settings_, [&](const libLumbrel::ISettings& s) {
    RegistryHive hive{};
    std::wstring subkey;
    // A malformed key ends the call before the core is asked to write anything.
    if (!SplitRegistryKey(registryKey, hive, subkey)) return NotAKey(registryKey);
    // The program writes nothing machine-wide.
    if (hive != RegistryHive::CurrentUser)
      return Failure(ErrorKind::Refused, L"the program writes nothing below HKEY_LOCAL_MACHINE: " + registryKey);
    // The core gets the hive as a handle and the subkey without the hive's name: for
    // HKEY_CURRENT_USER\Software\Demo that is Software\Demo.
    s.SaveToRegistry(kmtutils::HKEY_CURRENT_USER, subkey);
    return Status::Ok;
  });
}

Status CSettings::LoadFromRegistry(const std::wstring& registryKey)
{
  return CallAttached(attached_, settings_, [&](libLumbrel::ISettings& s) {
    RegistryHive hive{};
    std::wstring subkey;
    if (!SplitRegistryKey(registryKey, hive, subkey)) return NotAKey(registryKey);
    try {
      // Reading is allowed from both hives, unlike saving. SplitRegistryKey yields no third one,
      // so whatever is not LocalMachine is the current user's.
      s.LoadFromRegistry(hive == RegistryHive::LocalMachine ? kmtutils::HKEY_LOCAL_MACHINE : kmtutils::HKEY_CURRENT_USER,
                         subkey);
    } catch (const libLumbrel::CRegistryException& error) {
      // The key that is not there is the one failure a caller can mend.
      return Failure(ErrorKind::NotFound, DescribeException(error) + L": " + registryKey);
    }
    return Status::Ok;
  });
}

}  // namespace automation
