#pragma once
// Embedded fonts: glyph outlines read through FreeType from font files, written as
// DefineFont3 (DefineFont2 before SWF 8) with a 16-bit code table, advances and layout.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bit_writer.h"

namespace velloc {

struct FontRequest {
  std::string path;  // resolved
  int faceIndex = 0;
  std::u32string chars;  // empty: every character of the font
  std::string name;      // empty: the face's family name
  std::optional<bool> bold, italic;  // unset: the face's own style
  std::vector<std::string> substitutes;  // resolved, in order
  bool embedNothing = false;  // a character no font has is left out, not drawn as missing
  bool kerning = false;       // the main face's kerning pairs of the embedded characters
  int swfVersion = 8;
};

struct FontTags {
  std::uint16_t code = 0;  // DefineFont3 or DefineFont2
  Bytes body;
  std::string name;  // for DefineFontName
};

// Throws CResourceError naming the file that cannot be read or is no font.
FontTags MakeFontTags(std::uint16_t id, const FontRequest& request);

// The body of DefineFontName.
Bytes DefineFontNameBody(std::uint16_t id, const std::string& name);

}  // namespace velloc
