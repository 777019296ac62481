#include "kmtutils/product_registry.h"

namespace kmtutils {

std::wstring GetProductTypeName(int product_type)
{
  // The maker's other products are not part of this program and get no name.
  return product_type == kEditionProductType ? L"Free Examora" : L"";
}

std::wstring GetProductRegistryKey(int product_type, const std::wstring& version)
{
  return L"Software\\Torvane\\" + GetProductTypeName(product_type) + L" " + version;
}

}  // namespace kmtutils
