/*
 * Builds the registry paths on one product key, so changing that moves the options and online keys
 * along.
 */
#include "publish/settings_keys.h"

#include <kmtutils/product_registry.h>

namespace publish {

std::wstring GetApplicationKey() { return kmtutils::GetProductRegistryKey(kmtutils::kEditionProductType, L"6"); }

std::wstring GetOptionsKey() { return GetApplicationKey() + L"\\Options"; }

std::wstring GetOnlineKey() { return GetApplicationKey() + L"\\Publish\\Online"; }

}  // namespace publish
