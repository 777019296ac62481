/*
 * Checks that the registry path ends in product name and version, and that type 3 gives the same
 * name as the edition's own type.
 */
#include "kmtutils/product_registry.h"

#include <gtest/gtest.h>

namespace {

TEST(ProductRegistry, KeyIsMakerFolderProductNameAndVersion)
{
  EXPECT_EQ(kmtutils::GetProductRegistryKey(kmtutils::kEditionProductType, L"6"), L"Software\\Torvane\\Free Examora 6");
  EXPECT_EQ(kmtutils::GetProductRegistryKey(3, L"7.1"), L"Software\\Torvane\\Free Examora 7.1");
}

}  // namespace
