#pragma once
// Reads Flash HTML text ("textformat", "p", "li", "font", "b", "i", "u", "a" and "<br>")
// into a formatted-text model.

#include <cstddef>
#include <string>

#include "kmtutils/htmlparser/formatted_text.h"

namespace kmtutils::htmlparser {

// Elements nested deeper than this (the wrapper around the text included) make the text
// malformed; the limit keeps the stack bounded whatever the input.
constexpr std::size_t kMaxMarkupDepth = 256;

class CFormattedTextParser {
public:
  // Clears `target` and fills it. std::runtime_error "html parsing error" for markup that is
  // not well-formed or nested too deeply; the target is then empty.
  void Parse(const std::wstring& text, CFormattedText& target) const;
};

}  // namespace kmtutils::htmlparser
