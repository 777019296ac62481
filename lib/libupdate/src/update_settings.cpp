/*
 * Carries the update check's settings between memory and one registry key. SetRegistryKey has to
 * name the key first, because Save and Load return false without a root and a path.
 */
#include "libupdate/update_settings.h"

namespace libupdate {

void CUpdateSettings::SetRegistryKey(kmtutils::HKEY root, const std::wstring& path)
{
  root_ = std::move(root);
  path_ = path;
}

bool CUpdateSettings::Save()
{
  if (!root_ || path_.empty()) return false;
  kmtutils::reg_key key;
  // Create rather than Open, so that the first save on a new installation makes the key.
  if (key.Create(root_, path_, kmtutils::KEY_READ | kmtutils::KEY_WRITE) != 0) return false;
  // A single failed write neither stops the others nor changes the answer.
  key.SetDwordValue(autoCheck_ ? 1 : 0, L"AutoCheck");
  key.SetDwordValue(static_cast<kmtutils::DWORD>(interval_), L"Interval");
  key.SetDwordValue(static_cast<kmtutils::DWORD>(lastTime_.load()), L"LastTime");
  key.SetStringValue(lastVersion_, L"LastVersion");
  key.SetStringValue(majorVersion_, L"MajorVersion");
  key.Close();
  return true;
}

// If the key cannot be opened, the members keep what they held. Once it is open, Load succeeds
// even when values are missing, as each has a default here.
bool CUpdateSettings::Load()
{
  if (!root_ || path_.empty()) return false;
  kmtutils::reg_key key;
  if (key.Open(root_, path_, kmtutils::KEY_READ) != 0) return false;
  autoCheck_ = key.GetDwordValue(L"AutoCheck", 1) != 0;
  interval_ = static_cast<std::int32_t>(key.GetDwordValue(L"Interval", 24));
  lastTime_ = static_cast<std::int32_t>(key.GetDwordValue(L"LastTime", 0));
  lastVersion_ = key.GetStringValue(L"LastVersion", L"");
  majorVersion_ = key.GetStringValue(L"MajorVersion", L"");
  key.Close();
  return true;
}

}  // namespace libupdate
