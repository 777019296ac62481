/*
 * Takes the name for a product type straight from kmtutils.
 */
#include "mainframe/product_name.h"

#include <kmtutils/product_registry.h>

namespace mainframe {

std::wstring GetProductName(int productType) { return kmtutils::GetProductTypeName(productType); }

}  // namespace mainframe
