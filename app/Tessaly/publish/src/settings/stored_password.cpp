/*
 * Reads a password kept either as plain registry text or in protected form, and writes only the
 * protected form.
 */
#include "publish/stored_password.h"

#include <vector>

#include <secrets/protected_value.h>
#include <win32/constants.h>

namespace publish {

std::wstring ReadStoredPassword(const kmtutils::reg_key& key, const wchar_t* name)
{
  registry_store::DWORD type = 0;
  std::vector<unsigned char> bytes;
  // A value that cannot be read gives an empty password.
  if (registry_store::GetValue(key.Handle(), name, type, bytes) != win32::ERROR_SUCCESS) return {};
  // The value's type tells the two forms apart.
  if (type == win32::REG_SZ || type == win32::REG_EXPAND_SZ) return key.GetStringValue(name, L"");
  return secrets::ReadProtectedString(key.Handle(), name);
}

bool WriteStoredPassword(kmtutils::reg_key& key, const wchar_t* name, const std::wstring& password)
{
  return secrets::WriteProtectedString(key.Handle(), name, password);
}

}  // namespace publish
