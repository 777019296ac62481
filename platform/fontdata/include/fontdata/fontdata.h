#pragma once
// The data of an installed font: what the system read from the platform's font store for a
// family, weight and slant before embedding the font in a movie.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fontdata {

struct FontData {
  // The whole font file: a collection (TTC) is kept whole, and the face index says which of
  // its faces was chosen.
  std::vector<unsigned char> bytes;
  int face_index = 0;
  // Where the bytes were read from, for messages.
  std::string file;
};

// Font files larger than this are refused rather than read.
constexpr std::uint64_t kMaxFontFileSize = std::uint64_t{64} << 20;

// The installed face of the family closest to the weight and slant, or nothing when the
// family is not installed. The platform's matcher always offers some face; it counts only
// when one of that face's family names equals the requested family under simple case
// folding, so that a missing family is reported instead of silently replaced. A face whose
// file cannot be read or that FreeType cannot open is not available either.
std::optional<FontData> GetFontData(const std::wstring& family, bool bold, bool italic);

// The installed TrueType families, each once, in character-code order of their names.
std::vector<std::wstring> ListTrueTypeFamilies();

// The characters of `text` that no installed face has, each once in the order of their first
// place; control characters and surrogate halves are never named.
std::wstring CharactersInNoFont(const std::wstring& text);

// Whether two family names are the same family: simple case folding, ordinal comparison.
bool SameFamily(const std::wstring& a, const std::wstring& b);

}  // namespace fontdata
