#pragma once
// Product names, and the registry path under which a product keeps its settings.

#include <string>

namespace kmtutils {

// The product type of the edition this program is.
constexpr int kEditionProductType = 3;

// The display name of a product type: "Free Examora" for this edition, empty text for every
// other type (the maker's other products are no part of this program).
std::wstring GetProductTypeName(int product_type);

// "Software\Torvane\" + the product's display name + " " + version, relative to a root key;
// "Software\Torvane\Free Examora 6" for this edition and version "6".
std::wstring GetProductRegistryKey(int product_type, const std::wstring& version);

}  // namespace kmtutils
