/*
 * Writes and removes the keys under HKEY_CLASSES_ROOT that lead to a class by its id and, where it
 * has them, by its two ProgIDs. Both public functions check the entry first, then make their
 * changes while one transaction is open and commit only if every step returned 0. The first error
 * makes the later steps be skipped and is what the caller gets.
 */
#include "localserver/registration.h"

#include <vector>

namespace localserver {
namespace {

using registry_store::HKEY;
using registry_store::LONG;

LONG WriteKey(const std::wstring& path, const std::wstring& text)
{
  HKEY key;
  LONG error = registry_store::CreateKey(registry_store::HKEY_CLASSES_ROOT, path, registry_store::KEY_WRITE, key);
  if (error == 0) error = registry_store::SetString(key, nullptr, text);
  return error;
}

LONG DeleteIfPresent(const std::wstring& path)
{
  // A key that is already absent counts as deleted, so a first registration and a repeated
  // unregistration both get past this step.
  const LONG error = registry_store::DeleteTree(registry_store::HKEY_CLASSES_ROOT, path);
  return error == win32::ERROR_FILE_NOT_FOUND ? 0 : error;
}

// Both ProgIDs, or none for a class known only by its id.
bool ProgIdsSound(const ClassRegistration& entry)
{
  // With only one of the two set, registration would write to an empty path and unregistration
  // would pass an empty path to DeleteTree.
  return entry.prog_id.empty() == entry.version_independent_prog_id.empty();
}

}  // namespace

LONG RegisterLocalServerClass(const ClassRegistration& entry, const std::wstring& program, const ClassExtras& extras)
{
  if (!ProgIdsSound(entry) || program.empty()) return win32::ERROR_INVALID_PARAMETER;
  const std::wstring clsid = win32::GuidToWText(entry.clsid);
  const std::wstring class_key = L"CLSID\\" + clsid;
  registry_store::CTransaction transaction(registry_store::HKEY_CLASSES_ROOT);
  // The program is stored in quotes so that a path with spaces stays one piece and cannot run into
  // arguments.
  std::vector<std::pair<std::wstring, std::wstring>> keys = {
      {class_key, entry.name},
      {class_key + L"\\LocalServer32", L"\"" + program + L"\""},
  };
  if (!entry.prog_id.empty())
    keys.insert(keys.end(), {
                                {class_key + L"\\ProgID", entry.prog_id},
                                {class_key + L"\\VersionIndependentProgID", entry.version_independent_prog_id},
                                {entry.prog_id, entry.name},
                                {entry.prog_id + L"\\CLSID", clsid},
                                {entry.version_independent_prog_id, entry.name},
                                {entry.version_independent_prog_id + L"\\CLSID", clsid},
                                {entry.version_independent_prog_id + L"\\CurVer", entry.prog_id},
                            });
  // The class key is written whole, so nothing of an earlier registration stays in it.
  LONG error = DeleteIfPresent(class_key);
  for (const auto& [path, text] : keys)
    if (error == 0) error = WriteKey(path, text);
  HKEY key;
  if (error == 0 && extras.programmable)
    error = registry_store::CreateKey(registry_store::HKEY_CLASSES_ROOT, class_key + L"\\Programmable", registry_store::KEY_WRITE, key);
  if (error == 0 && !extras.type_lib.empty()) error = WriteKey(class_key + L"\\TypeLib", extras.type_lib);
  // The AppID is a named value of the class key itself, whereas the type library is the default
  // value of a subkey; hence the class key is opened again here.
  if (error == 0 && !extras.app_id.empty()) {
    error = registry_store::CreateKey(registry_store::HKEY_CLASSES_ROOT, class_key, registry_store::KEY_WRITE, key);
    if (error == 0) error = registry_store::SetString(key, L"AppID", extras.app_id);
  }
  if (error == 0) error = transaction.Commit();
  return error;
}

LONG UnregisterLocalServerClass(const ClassRegistration& entry)
{
  if (!ProgIdsSound(entry)) return win32::ERROR_INVALID_PARAMETER;
  registry_store::CTransaction transaction(registry_store::HKEY_CLASSES_ROOT);
  LONG error = DeleteIfPresent(L"CLSID\\" + win32::GuidToWText(entry.clsid));
  if (error == 0 && !entry.prog_id.empty()) error = DeleteIfPresent(entry.prog_id);
  if (error == 0 && !entry.prog_id.empty()) error = DeleteIfPresent(entry.version_independent_prog_id);
  if (error == 0) error = transaction.Commit();
  return error;
}

}  // namespace localserver
