/*
 * Ties the groups of publish settings together and moves them between the registry and memory.
 * Load and Save open the user's publish key and pass it first to the common step, then to the
 * output step, which also handles the upload, online and compression settings. Some stored numbers
 * are checked or replaced on the way in. The LMS version and edition come from the registry only
 * when the quiz did not bring its own. CSettingsStandaloneFree fixes the Flash version and web
 * type and leaves out the output step's registry work.
 */
#include "publish/settings_standalone.h"

#include <cstdint>

#include <kmtutils/paths.h>
#include <libscorm/lms_settings.h>

#include "publish/settings_keys.h"

namespace publish {

namespace {

constexpr kmtutils::REGSAM kReadWrite = kmtutils::KEY_READ | kmtutils::KEY_WRITE;

// Stored numbers are 32-bit; negative ones come back as such.
int ReadInt(const kmtutils::reg_key& key, const wchar_t* name, int fallback)
{
  // The fallback makes the same round trip: -1 goes in as 0xFFFFFFFF and comes back as -1.
  return static_cast<std::int32_t>(key.GetDwordValue(name, static_cast<kmtutils::DWORD>(fallback)));
}

// Any value other than 0 is true.
bool ReadBool(const kmtutils::reg_key& key, const wchar_t* name, bool fallback)
{
  return key.GetDwordValue(name, fallback ? 1 : 0) != 0;
}

void WriteInt(kmtutils::reg_key& key, const wchar_t* name, int value)
{
  key.SetDwordValue(static_cast<kmtutils::DWORD>(value), name);
}

void WriteBool(kmtutils::reg_key& key, const wchar_t* name, bool value) { key.SetDwordValue(value ? 1 : 0, name); }

// Out of range gives 0, not the nearest bound: with limits 0 and 3, a 5 becomes 0.
int InRange(int value, int low, int high) { return value < low || value > high ? 0 : value; }

}  // namespace

// The paths instance is picked once, here, so a CScopedPathSettings must be in place before the
// object is made.
CSettingsStandalone::CSettingsStandalone() : paths_(&GetPathSettingsInstance()) {}

void CSettingsStandalone::SetConfirmFolderClearing(bool confirm)
{
  confirmFolderClearing_ = confirm;
  // Set for either answer, so a chosen false differs from no choice.
  confirmFolderClearingSet_ = true;
}

std::wstring CSettingsStandalone::GetOutputFilePath() const
{
  // The name comes from the quiz file: joined only as one plain name, so a publish never
  // lands outside the output folder, nor in it directly where it could clear the author's
  // files.
  const std::wstring& folder = destination_.GetOutputFolder();
  const std::wstring& name = quiz_.GetFileName();
  // Without a folder, or with a name such as a/b, the result is empty.
  if (folder.empty() || !kmtutils::IsSinglePathComponent(name)) return {};
  return kmtutils::AddTrailingSlash(folder) + name;
}

void CSettingsStandalone::ResetQuizSpecificSettings()
{
  // Reset must come first: it clears the loaded flag, and only then does Load take the LMS version
  // and edition from the registry.
  quiz_.Reset();
  Load();
}

void CSettingsStandalone::Load()
{
  kmtutils::reg_key machine;
  // DebugMode is a machine-wide value; if the key cannot be opened, debugMode_ stays as it was.
  if (machine.Open(kmtutils::HKEY_LOCAL_MACHINE, GetAppRegistryKey(), kmtutils::KEY_READ) == 0)
    debugMode_ = machine.GetDwordValue(L"DebugMode", 0) != 0;

  kmtutils::reg_key key;
  // Opened, not created: when nothing was ever saved, the settings stay as they are and neither
  // step runs.
  if (key.Open(kmtutils::HKEY_CURRENT_USER, GetPublishRegistryKey(), kmtutils::KEY_READ) != 0) return;
  LoadCommonValues(key);
  LoadOutputValues(key);
  key.Close();
}

void CSettingsStandalone::Save()
{
  kmtutils::reg_key key;
  if (key.Create(kmtutils::HKEY_CURRENT_USER, GetPublishRegistryKey(), kReadWrite) != 0) return;
  SaveCommonValues(key);
  SaveOutputValues(key);
  key.Close();
}

void CSettingsStandalone::LoadCommonValues(kmtutils::reg_key& key)
{
  destination_.SetOutputFolder(key.GetStringValue(L"OutputFolder", GetDefaultOutputFolder()));
  destination_.SetDestinationType(
      InRange(ReadInt(key, L"DestinationType", kDefaultDestinationType), kDestinationWeb, kDestinationWord));
  destination_.SetWebType(InRange(ReadInt(key, L"WebType", kDefaultWebType), kWebLocalFolder, kWebMail));
  output_.SetBackgroundColor(key.GetDwordValue(L"BackgroundColor", kDefaultBackgroundColor));
}

void CSettingsStandalone::LoadOutputValues(kmtutils::reg_key& key)
{
  output_.SetAutoSize(ReadBool(key, L"AutoSize", kDefaultAutoSize));
  output_.SetFrameRate(ReadInt(key, L"FrameRate", kDefaultFrameRate));
  output_.SetGenerateExeFile(ReadBool(key, L"GenerateExeFile", kDefaultGenerateExeFile));
  output_.SetGenerateHtmlFile(ReadBool(key, L"GenerateHtmlFile", kDefaultGenerateHtmlFile));
  output_.SetGenerateXHtmlFile(ReadBool(key, L"GenerateXHtmlFile", kDefaultGenerateXHtmlFile));
  output_.SetMovieHeight(ReadInt(key, L"MovieHeight", kDefaultMovieHeight));
  output_.SetMovieWidth(ReadInt(key, L"MovieWidth", kDefaultMovieWidth));
  output_.SetZipFiles(ReadBool(key, L"ZipFiles", kDefaultZipFiles));
  const int flashVersion = ReadInt(key, L"FlashVersion", kDefaultFlashVersion);
  // A stored 9 is loaded as 10; other versions pass unchanged.
  output_.SetFlashVersion(flashVersion == 9 ? 10 : flashVersion);

  // A quiz that brought its own settings keeps its own LMS values.
  if (!quiz_.IsLoadedFromFile()) {
    CLmsSettingsEx& lms = *quiz_.GetLmsSettings();
    lms.SetLmsVersion(static_cast<std::int32_t>(
        libscorm::ValidateLmsVersion(key.GetDwordValue(L"LmsVersion", kDefaultLmsVersion))));
    lms.SetScormEdition(static_cast<std::int32_t>(
        libscorm::ValidateScormEdition(key.GetDwordValue(L"ScormEdition", kDefaultScormEdition))));
  }

  uploading_.LoadAll();
  online_.Load();
  compression_.LoadFromRegistry(kmtutils::HKEY_CURRENT_USER, GetCompressionRegistryKey());
}

void CSettingsStandalone::SaveCommonValues(kmtutils::reg_key& key)
{
  if (key.Create(kmtutils::HKEY_CURRENT_USER, GetPublishRegistryKey(), kReadWrite) != 0) return;
  key.SetStringValue(destination_.GetOutputFolder(), L"OutputFolder");
  WriteInt(key, L"DestinationType", destination_.GetDestinationType());
  WriteInt(key, L"WebType", destination_.GetWebType());
  key.SetDwordValue(output_.GetBackgroundColor(), L"BackgroundColor");
}

void CSettingsStandalone::SaveOutputValues(kmtutils::reg_key& key)
{
  WriteBool(key, L"AutoSize", output_.GetAutoSize());
  WriteInt(key, L"FrameRate", output_.GetFrameRate());
  WriteBool(key, L"GenerateExeFile", output_.GetGenerateExeFile());
  WriteBool(key, L"GenerateHtmlFile", output_.GetGenerateHtmlFile());
  WriteBool(key, L"GenerateXHtmlFile", output_.GetGenerateXHtmlFile());
  WriteInt(key, L"MovieHeight", output_.GetMovieHeight());
  WriteInt(key, L"MovieWidth", output_.GetMovieWidth());
  WriteBool(key, L"ZipFiles", output_.GetZipFiles());
  WriteInt(key, L"FlashVersion", output_.GetFlashVersion());
  const auto lms = quiz_.GetLmsSettings();
  // Saved even when the quiz brought its own values, so these become the starting values for
  // quizzes without any.
  WriteInt(key, L"LmsVersion", lms->GetLmsVersion());
  WriteInt(key, L"ScormEdition", lms->GetScormEdition());

  uploading_.SaveAll(destination_.GetOutputFolder());
  online_.Save();
  compression_.SaveToRegistry(kmtutils::HKEY_CURRENT_USER, GetCompressionRegistryKey());
}

// Writes nothing, so the upload, online and compression settings are not saved either.
void CSettingsStandaloneFree::SaveOutputValues(kmtutils::reg_key&) {}

void CSettingsStandaloneFree::LoadCommonValues(kmtutils::reg_key& key)
{
  CSettingsStandalone::LoadCommonValues(key);
  // This edition's dialog cannot choose another web type, so a stored one would only make
  // the General page refuse a choice the author cannot see.
  GetDestinationSettings().SetWebType(kWebLocalFolder);
}

// The key is ignored: the Flash version is 8 whatever is stored, and the LMS, upload, online and
// compression settings are not loaded.
void CSettingsStandaloneFree::LoadOutputValues(kmtutils::reg_key&) { GetOutputSettings().SetFlashVersion(8); }

}  // namespace publish
