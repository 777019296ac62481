/*
 * Looks up installed fonts through fontconfig and checks the chosen file with FreeType.
 * GetFontData asks for the best match, rejects it if the family differs, then reads the file and
 * opens the face before returning anything. The two listing functions instead go through all fonts
 * of the configuration and reduce them to names or to one set of characters. All three lookups
 * share Config() and return an empty result when it gives null. Names are wide strings for callers
 * and UTF-8 for fontconfig.
 */
#include "fontdata/fontdata.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <sys/stat.h>

#include "kmtutils/unicode.h"

namespace fontdata {
namespace {

// Lets every early return release the pattern. Strings read from a pattern belong to it and must
// not be used after it is gone.
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The process's fontconfig configuration, loaded once; FONTCONFIG_FILE chooses another
// configuration before the first lookup.
FcConfig* Config()
{
  static std::once_flag once;
  static FcConfig* config = nullptr;
  // Runs once even when threads race here. If loading fails, the pointer stays null for the rest
  // of the process, as there is no second try.
  std::call_once(once, [] {
    if (FcInit()) config = FcConfigGetCurrent();
  });
  return config;
}

// A face may carry several family names, such as localised ones, so each is tried until fontconfig
// has no more.
bool FamilyMatches(FcPattern* match, const std::wstring& family)
{
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    if (SameFamily(kmtutils::DecodeUtf8(reinterpret_cast<const char*>(value)), family)) return true;
  }
  return false;
}

std::optional<std::vector<unsigned char>> ReadFontFile(const std::string& path)
{
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // The sign is tested before the cast, which would turn a negative size into a huge one. A file
  // of exactly 64 MiB still passes.
  if (info.st_size <= 0 || static_cast<std::uint64_t>(info.st_size) > kMaxFontFileSize) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A short count means the file shrank after stat or a read failed.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
  // A file that grew meanwhile would be cut: refuse it as well.
  if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  return bytes;
}

// The engine reads the outlines from these bytes later, so the face must open now.
bool FaceOpens(const std::vector<unsigned char>& bytes, int face_index)
{
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  // FreeType reads from this buffer without copying it, so the bytes must outlive the face; it is
  // released before returning.
  bool ok = FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), face_index, &face) == 0;
  if (ok) {
    // Faces that hold only bitmaps have no outlines to embed.
    ok = FT_IS_SCALABLE(face);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return ok;
}

}  // namespace

bool SameFamily(const std::wstring& a, const std::wstring& b)
{
  return kmtutils::FoldCase(a) == kmtutils::FoldCase(b);
}

std::optional<FontData> GetFontData(const std::wstring& family, bool bold, bool italic)
{
  if (family.empty()) return std::nullopt;
  FcConfig* config = Config();
  if (!config) return std::nullopt;

  const std::string name = kmtutils::EncodeUtf8(family);
  Pattern pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have run. They add fallback families to the pattern,
  // which is why the match may be another family and is checked below.
  if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return std::nullopt;
  FcDefaultSubstitute(pattern.get());

  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(config, pattern.get(), &result));
  if (!match || result != FcResultMatch) return std::nullopt;
  if (!FamilyMatches(match.get(), family)) return std::nullopt;

  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  int index = 0;
  // A missing index means the first face. With an index of 0x00020001, the mask below leaves face
  // 1.
  if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  // The upper half numbers the named instances of a variable font; the face is the lower half.
  index &= 0xFFFF;

  FontData data;
  // Copies the path, because the pointer belongs to the match.
  data.file = reinterpret_cast<const char*>(file);
  auto bytes = ReadFontFile(data.file);
  if (!bytes) return std::nullopt;
  // Moved, since a font may take up to 64 MiB.
  data.bytes = std::move(*bytes);
  data.face_index = index;
  if (!FaceOpens(data.bytes, data.face_index)) return std::nullopt;
  return data;
}

}  // namespace fontdata

namespace fontdata {

std::vector<std::wstring> ListTrueTypeFamilies()
{
  std::vector<std::wstring> families;
  FcConfig* config = Config();
  if (config == nullptr) return families;
  // An empty pattern matches every font; the object set limits the answer to the two properties
  // read below.
  Pattern pattern(FcPatternCreate());
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(config, pattern.get(), objects);
  FcObjectSetDestroy(objects);
  if (set == nullptr) return families;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* format = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
        std::string(reinterpret_cast<const char*>(format)) != "TrueType")
      continue;
    // The first family name is the face's own; the others are localised aliases.
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
      families.push_back(kmtutils::DecodeUtf8(reinterpret_cast<const char*>(family)));
  }
  FcFontSetDestroy(set);
  // Sorting puts equal names side by side, which std::unique needs to remove repeats from several
  // styles.
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

std::wstring CharactersInNoFont(const std::wstring& text)
{
  std::wstring missing;
  FcConfig* config = Config();
  if (config == nullptr || text.empty()) return missing;
  // One union of every face's charset, so each character costs one look-up.
  std::unique_ptr<FcCharSet, void (*)(FcCharSet*)> covered(FcCharSetCreate(), FcCharSetDestroy);
  Pattern pattern(FcPatternCreate());
  FcObjectSet* objects = FcObjectSetBuild(FC_CHARSET, nullptr);
  FcFontSet* set = FcFontList(config, pattern.get(), objects);
  FcObjectSetDestroy(objects);
  // Without a font set the union stays empty, and every character that can be drawn counts as
  // missing.
  if (set != nullptr) {
    for (int i = 0; i < set->nfont; ++i) {
      FcCharSet* charset = nullptr;
      // The charset belongs to the font's pattern, so it is merged before the set is destroyed.
      if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch && charset)
        FcCharSetMerge(covered.get(), charset, nullptr);
    }
    FcFontSetDestroy(set);
  }
  for (const wchar_t c : text) {
    const auto code = static_cast<std::uint32_t>(c);
    // Control characters are never drawn; a surrogate half is no character of its own.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xD800 && code < 0xE000)) continue;
    // Searching the result so far keeps the first place of a repeated character and drops later
    // ones.
    if (FcCharSetHasChar(covered.get(), code) || missing.find(c) != std::wstring::npos) continue;
    missing.push_back(c);
  }
  return missing;
}

}  // namespace fontdata
