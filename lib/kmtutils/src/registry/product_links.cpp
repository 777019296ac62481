/*
 * Adds a uid parameter to an address, built from the edition code, the module's file version and
 * the UID value stored under the product's registry key, joined by semicolons.
 */
#include "kmtutils/product_links.h"

#include "kmtutils/encoding.h"
#include "kmtutils/module_version.h"
#include "kmtutils/product_registry.h"
#include "kmtutils/reg_key.h"

#include <win32/constants.h>

namespace kmtutils {

std::wstring AppendUidParameter(const std::wstring& url, HMODULE module, const std::wstring& product_key,
                                const std::wstring& edition_code)
{
  std::wstring installation_id;
  reg_key key;
  // If the key cannot be opened the id stays empty, and the parameter's value simply ends with the
  // second semicolon.
  if (key.Open(HKEY_LOCAL_MACHINE, product_key + L"\\UID", KEY_READ) == static_cast<LONG>(win32::ERROR_SUCCESS))
    installation_id = key.GetStringValue(nullptr, L"");
  const CModuleVersion version(module);
  return AddUrlParameter(url, L"uid", edition_code + L";" + version.GetFileVersion() + L";" + installation_id);
}

std::wstring AppendProductUidParameter(const std::wstring& url)
{
  return AppendUidParameter(url, GetProgramModule(), GetProductRegistryKey(kEditionProductType, L"6"),
                            kEditionCode);
}

}  // namespace kmtutils
