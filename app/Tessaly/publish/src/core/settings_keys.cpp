#include "publish/settings_keys.h"

#include <kmtutils/product_registry.h>

namespace publish {

namespace {

// Computed once; every key of the program is a copy of it with a suffix.
const std::wstring& ProductKey()
{
  static const std::wstring key = kmtutils::GetProductRegistryKey(kmtutils::kEditionProductType, L"6");
  return key;
}

}  // namespace

std::wstring GetAppRegistryKey() { return ProductKey(); }

std::wstring GetPublishRegistryKey() { return ProductKey() + L"\\Publish"; }

std::wstring GetOptionsRegistryKey() { return ProductKey() + L"\\Options"; }

std::wstring GetOnlineRegistryKey() { return GetPublishRegistryKey() + L"\\Online"; }

std::wstring GetCompressionRegistryKey() { return GetPublishRegistryKey() + L"\\Compression"; }

std::wstring GetUpdateRegistryKey() { return ProductKey() + L"\\Update"; }

std::wstring GetMakerRegistryKey()
{
  // The product key is the maker's key followed by the product's own name.
  const std::wstring& key = ProductKey();
  return key.substr(0, key.rfind(L'\\') + 1);
}

}  // namespace publish
