#include "kmtutils/product_registry.h"

namespace kmtutils {

namespace {

const wchar_t kMakerKey[] = L"Software\\Torvane\\";

// The display names of the products whose keys this program reads; the maker's other
// products are not part of it and get no name.
std::wstring DisplayName(int product_type) { return product_type == kEditionProductType ? L"Free Examora" : L""; }

}  // namespace

std::wstring GetProductRegistryKey(int product_type, const std::wstring& version)
{
  return kMakerKey + DisplayName(product_type) + L" " + version;
}

}  // namespace kmtutils
