#pragma once

#include <string>

namespace kmtutils {

// Bytes of standard padded Base64 text. CR and LF are skipped, so text with the line breaks of
// the Base64 encoder decodes too. Any other character outside the alphabet, a length (line
// breaks not counted) that is no multiple of four, or '=' anywhere but as the final padding
// gives an empty result, as for the empty text.
std::string Base64Decode(const std::string& text);

}  // namespace kmtutils
