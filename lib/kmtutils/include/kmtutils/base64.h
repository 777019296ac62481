#pragma once
// Base64 of the standard alphabet with "=" padding, both ways.

#include <string>

namespace kmtutils {

// CR LF after every full line of 76 characters.
std::string Base64EncodeA(const std::string& bytes);

// Bytes of standard padded Base64 text. CR and LF are skipped, so text with the line breaks of
// the Base64 encoder decodes too. Any other character outside the alphabet, a length (line
// breaks not counted) that is no multiple of four, or '=' anywhere but as the final padding
// gives an empty result, as for the empty text.
std::string Base64Decode(const std::string& text);

}  // namespace kmtutils
