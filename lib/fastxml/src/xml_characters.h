#pragma once

#include <string>

namespace fastxml {

// The text without the characters XML 1.0 cannot hold: controls other than tab, LF and CR,
// U+FFFE, U+FFFF and unpaired surrogates. A surrogate pair (text that came from UTF-16) is
// joined into its character first.
std::wstring RemoveForbiddenXmlChars(const std::wstring& text);

}  // namespace fastxml
