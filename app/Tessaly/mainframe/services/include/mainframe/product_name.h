#pragma once

#include <string>

namespace mainframe {

// The display name that captions and messages use: "Free Examora" for this edition's type 3,
// empty text for any other type.
std::wstring GetProductName(int productType);

}  // namespace mainframe
