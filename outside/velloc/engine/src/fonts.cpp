/*
 * Reads glyph outlines with FreeType and packs them into the body of a DefineFont2 or DefineFont3
 * tag. CFontBuilder::Build picks the character codes, finds a face for each and has MakeGlyph turn
 * the outline into an encoded shape through CGlyphOutline. It then writes the header, offsets,
 * shapes, codes, metrics and kerning in the order the tag demands. Opened faces stay in faces_ for
 * the life of the builder, and glyph measures are scaled from their face's own units to em_.
 */
#include "fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "engine_error.h"
#include "resources.h"
#include "shapes.h"
#include "tag_writer.h"

namespace velloc {

namespace {

// DefineFont3 draws glyphs on an EM square of 1024 at twenty times the resolution;
// DefineFont2 on 1024.
constexpr double kFont3Em = 1024.0 * 20.0;
constexpr double kFont2Em = 1024.0;
// 64 shifted left by 20 is 67,108,864 bytes, the limit passed to ReadResourceFile for each font.
constexpr std::uint64_t kMaxFontFile = std::uint64_t{64} << 20;
constexpr char32_t kLargestCode = 0xFFFF;  // the code table is 16-bit

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// One font file, read whole and opened from memory.
struct OpenFace {
  std::string path;
  // FreeType reads from this buffer as long as the face is open and makes no copy. Members are
  // destroyed in reverse order, so face must stay declared after data.
  Bytes data;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> face;
};

// Clamps first so that the result fits 32 bits. Halves round away from zero: 2.5 becomes 3 and
// -2.5 becomes -3.
std::int32_t Round(double value)
{
  const double clamped = std::clamp(value, -1e9, 1e9);
  return static_cast<std::int32_t>(std::lround(clamped));
}

// Saturates where a plain cast would wrap: 40000 becomes 32767.
std::int16_t ClampS16(double value)
{
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(Round(value), std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

// FreeType's outline walk into contours in SWF space: scaled, y downwards, cubic curves as
// two quadratic ones each.
class CGlyphOutline {
public:
  explicit CGlyphOutline(double scale) : scale_(scale) {}

  // Passes this object through FreeType's user pointer, since the callbacks are plain C functions.
  // A callback that returns non-zero stops the walk, which ends in the exception. The contours are
  // moved out, so an object reads one outline.
  std::vector<COutline> Read(FT_Outline& outline)
  {
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* user) { return static_cast<CGlyphOutline*>(user)->MoveTo(*to); };
    funcs.line_to = [](const FT_Vector* to, void* user) { return static_cast<CGlyphOutline*>(user)->LineTo(*to); };
    funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
      return static_cast<CGlyphOutline*>(user)->ConicTo(*control, *to);
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
      return static_cast<CGlyphOutline*>(user)->CubicTo(*c1, *c2, *to);
    };
    if (FT_Outline_Decompose(&outline, &funcs, this) != 0) throw CResourceError("a glyph outline cannot be read");
    return std::move(contours_);
  }

private:
  struct Point {
    double x, y;
  };
  std::int32_t X(double x) const { return Round(x * scale_); }
  // Font outlines have y pointing up, hence the minus. A face with 2048 units per EM drawn on
  // 20480 has scale 10, so y = 700 becomes -7000.
  std::int32_t Y(double y) const { return Round(-y * scale_); }

  int MoveTo(const FT_Vector& to)
  {
    contours_.emplace_back(X(static_cast<double>(to.x)), Y(static_cast<double>(to.y)));
    // Kept in font units, not in the rounded output, so that rounding does not enter the cubic
    // split.
    last_ = {static_cast<double>(to.x), static_cast<double>(to.y)};
    return 0;
  }
  int LineTo(const FT_Vector& to)
  {
    // A segment before any MoveTo has no contour to join; returning 1 makes the whole outline
    // fail.
    if (contours_.empty()) return 1;
    contours_.back().LineTo(X(static_cast<double>(to.x)), Y(static_cast<double>(to.y)));
    last_ = {static_cast<double>(to.x), static_cast<double>(to.y)};
    return 0;
  }
  int Quad(Point control, Point to)
  {
    if (contours_.empty()) return 1;
    contours_.back().CurveTo(X(control.x), Y(control.y), X(to.x), Y(to.y));
    last_ = to;
    return 0;
  }
  int ConicTo(const FT_Vector& control, const FT_Vector& to)
  {
    return Quad({static_cast<double>(control.x), static_cast<double>(control.y)},
                {static_cast<double>(to.x), static_cast<double>(to.y)});
  }
  // Splits the cubic into two halves and approximates each by one quadratic. For the points (0,0),
  // (0,4), (4,4), (4,0) the cut m is (2,3), and the first half gets the control point (0.25,3). p0
  // is a copy because the first Quad call already moves last_ to m.
  int CubicTo(const FT_Vector& c1v, const FT_Vector& c2v, const FT_Vector& tov)
  {
    const Point p0 = last_, c1{static_cast<double>(c1v.x), static_cast<double>(c1v.y)},
                c2{static_cast<double>(c2v.x), static_cast<double>(c2v.y)}, p3{static_cast<double>(tov.x), static_cast<double>(tov.y)};
    const auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    // Cut at t = 1/2, then each half's quadratic control point.
    const Point a = mid(p0, c1), b = mid(c1, c2), c = mid(c2, p3), ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
    // Exact when the half is really a quadratic curve raised to a cubic, otherwise an
    // approximation.
    const auto control = [](Point s, Point k1, Point k2, Point e) {
      return Point{(3 * (k1.x + k2.x) - s.x - e.x) / 4, (3 * (k1.y + k2.y) - s.y - e.y) / 4};
    };
    if (Quad(control(p0, a, ab, m), m) != 0) return 1;
    return Quad(control(m, bc, c, p3), p3);
  }

  double scale_;
  std::vector<COutline> contours_;
  Point last_{0, 0};
};

struct Glyph {
  char16_t code = 0;
  FT_UInt mainIndex = 0;  // in the main face; 0 when another face drew it
  Bytes shape;
  std::int16_t advance = 0;
  Rect bounds;
};

class CFontBuilder {
public:
  explicit CFontBuilder(const FontRequest& request) : request_(request)
  {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw CResourceError("FreeType cannot be started");
    library_.reset(library);
    em_ = request.swfVersion >= 8 ? kFont3Em : kFont2Em;
  }

  // Opens the main face, gathers the glyphs and then writes the tag. All shapes must exist before
  // the first byte is written, because their total size decides the offset width in the flags.
  FontTags Build(std::uint16_t id)
  {
    const OpenFace& main = Face(request_.path, request_.faceIndex);
    std::vector<Glyph> glyphs;
    for (char32_t code : Codes(main)) {
      const OpenFace* face = &main;
      FT_UInt index = FT_Get_Char_Index(main.face.get(), code);
      // Index 0 means that the face lacks the character. The substitutes are tried in order and
      // opened only when needed, and the first one that has the character wins.
      for (std::size_t i = 0; index == 0 && i < request_.substitutes.size(); ++i) {
        face = &Face(request_.substitutes[i], 0);
        index = FT_Get_Char_Index(face->face.get(), code);
      }
      if (index == 0) {
        if (request_.embedNothing) continue;
        face = &main;  // its missing-glyph shape stands in
      }
      glyphs.push_back(MakeGlyph(*face, index, static_cast<char16_t>(code)));
      if (face == &main) glyphs.back().mainIndex = index;
    }

    const FT_Face f = main.face.get();
    // A value in the request wins, even if it is false; the font's own style flag counts only when
    // none is given.
    const bool bold = request_.bold.value_or((f->style_flags & FT_STYLE_FLAG_BOLD) != 0);
    const bool italic = request_.italic.value_or((f->style_flags & FT_STYLE_FLAG_ITALIC) != 0);
    FontTags tags;
    tags.code = request_.swfVersion >= 8 ? kDefineFont3 : kDefineFont2;
    tags.name = !request_.name.empty() ? request_.name : f->family_name ? f->family_name : "";
    // The length is written as a single byte below.
    if (tags.name.size() > 255) tags.name.resize(255);
    const double scale = em_ / f->units_per_EM;

    std::size_t shapeBytes = 0;
    for (const Glyph& g : glyphs) shapeBytes += g.shape.size();
    // Tests the largest offset, the one of the code table, using two-byte entries. 100 glyphs need
    // 202 bytes of offsets, so 65,334 bytes of shapes make 65,536 and call for four-byte entries.
    const bool wideOffsets = (glyphs.size() + 1) * 2 + shapeBytes > 0xFFFF;
    const std::size_t offsetSize = wideOffsets ? 4 : 2;

    CBitWriter out;
    out.U16(id);
    std::uint8_t flags = 0x80 | 0x04;  // layout, wide codes
    if (wideOffsets) flags |= 0x08;
    if (italic) flags |= 0x02;
    if (bold) flags |= 0x01;
    out.U8(flags);
    out.U8(1);  // Latin: the language only guides line breaking in text fields
    out.U8(static_cast<std::uint8_t>(tags.name.size()));
    out.Append(reinterpret_cast<const std::uint8_t*>(tags.name.data()), tags.name.size());
    out.U16(static_cast<std::uint16_t>(glyphs.size()));
    // Offsets count from the start of the offset table. Two glyphs of 10 and 20 bytes with
    // two-byte entries give 6, 16 and 36, where 36 is the code table.
    std::size_t offset = (glyphs.size() + 1) * offsetSize;
    const auto writeOffset = [&](std::size_t value) {
      if (wideOffsets)
        out.U32(static_cast<std::uint32_t>(value));
      else
        out.U16(static_cast<std::uint16_t>(value));
    };
    for (const Glyph& g : glyphs) {
      writeOffset(offset);
      offset += g.shape.size();
    }
    writeOffset(offset);  // the code table
    for (const Glyph& g : glyphs) out.Append(g.shape);
    // From here on each table follows the order of glyphs, so the position in it ties a code, an
    // advance and bounds to a shape.
    for (const Glyph& g : glyphs) out.U16(g.code);
    out.U16(static_cast<std::uint16_t>(std::max<std::int16_t>(0, ClampS16(f->ascender * scale))));
    // FreeType gives the descent as a negative number below the baseline, while the tag wants it
    // positive.
    out.U16(static_cast<std::uint16_t>(std::max<std::int16_t>(0, ClampS16(-f->descender * scale))));
    // The leading is the line height beyond ascent plus descent: a height of 2450 with 1900 and
    // -500 leaves 50 units before scaling.
    out.U16(static_cast<std::uint16_t>(ClampS16((f->height - f->ascender + f->descender) * scale)));
    for (const Glyph& g : glyphs) out.U16(static_cast<std::uint16_t>(g.advance));
    for (const Glyph& g : glyphs) WriteRect(out, g.bounds);
    const std::vector<Kerning> pairs = request_.kerning ? KerningPairs(f, glyphs, scale) : std::vector<Kerning>{};
    out.U16(static_cast<std::uint16_t>(pairs.size()));
    for (const Kerning& k : pairs) {
      out.U16(k.first);
      out.U16(k.second);
      out.U16(static_cast<std::uint16_t>(k.adjustment));
    }
    tags.body = out.Take();
    return tags;
  }

private:
  struct Kerning {
    char16_t first, second;
    std::int16_t adjustment;
  };

  // The main face's pairs among the embedded glyphs it drew; the record count is 16-bit.
  static std::vector<Kerning> KerningPairs(FT_Face face, const std::vector<Glyph>& glyphs, double scale)
  {
    std::vector<Kerning> pairs;
    if (!FT_HAS_KERNING(face)) return pairs;
    for (const Glyph& a : glyphs) {
      if (a.mainIndex == 0) continue;
      for (const Glyph& b : glyphs) {
        if (b.mainIndex == 0) continue;
        FT_Vector delta{};
        if (FT_Get_Kerning(face, a.mainIndex, b.mainIndex, FT_KERNING_UNSCALED, &delta) != 0 || delta.x == 0) continue;
        const std::int16_t adjustment = ClampS16(static_cast<double>(delta.x) * scale);
        // A small value can round to zero after scaling and would then only take up a record.
        if (adjustment != 0) pairs.push_back({a.code, b.code, adjustment});
        if (pairs.size() == 0xFFFF) return pairs;
      }
    }
    return pairs;
  }

  // Opens a font on first use. The returned reference survives later calls, because faces_ holds
  // pointers: growing the vector moves those and not the OpenFace objects. Build relies on this,
  // keeping the main face while it opens substitutes.
  const OpenFace& Face(const std::string& path, int faceIndex)
  {
    for (const auto& open : faces_)
      if (open->path == path) return *open;
    auto open = std::make_unique<OpenFace>();
    open->path = path;
    open->data = ReadResourceFile(path, kMaxFontFile);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library_.get(), open->data.data(), static_cast<FT_Long>(open->data.size()), faceIndex, &face) != 0)
      throw CResourceError("not a font file, or no face " + std::to_string(faceIndex) + ": \"" + path + "\"");
    // Ownership passes here, before the checks below, so their exceptions still close the face.
    open->face.reset(face);
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) throw CResourceError("not an outline font: \"" + path + "\"");
    // The lookups in Build and Codes pass Unicode values, which needs this map to be the selected
    // one.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) throw CResourceError("the font has no Unicode map: \"" + path + "\"");
    faces_.push_back(std::move(open));
    return *faces_.back();
  }

  // The characters asked for, or every one the font maps, ascending, each once.
  std::vector<char32_t> Codes(const OpenFace& main) const
  {
    std::set<char32_t> codes;
    if (request_.chars.empty()) {
      FT_UInt index = 0;
      for (FT_ULong code = FT_Get_First_Char(main.face.get(), &index); index != 0;
           code = FT_Get_Next_Char(main.face.get(), code, &index))
        if (code <= kLargestCode) codes.insert(static_cast<char32_t>(code));
    } else {
      for (char32_t code : request_.chars)
        if (code <= kLargestCode) codes.insert(code);
    }
    return {codes.begin(), codes.end()};
  }

  Glyph MakeGlyph(const OpenFace& open, FT_UInt index, char16_t code)
  {
    FT_Face face = open.face.get();
    // Without scaling or hinting the outline arrives in the font's design units, so the result
    // does not depend on a pixel size.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      throw CResourceError("glyph " + std::to_string(index) + " cannot be read: \"" + open.path + "\"");
    // Taken from the face that draws the glyph, since a substitute may have a different number of
    // units per EM than the main face.
    const double scale = em_ / face->units_per_EM;
    Glyph glyph;
    glyph.code = code;
    glyph.advance = ClampS16(static_cast<double>(face->glyph->metrics.horiAdvance) * scale);
    const std::vector<COutline> contours = CGlyphOutline(scale).Read(face->glyph->outline);
    CBitWriter shape;
    WriteGlyphShape(shape, contours);
    glyph.shape = shape.Take();
    // A blank such as a space has no contours; it keeps the default bounds but still has its
    // advance.
    if (!contours.empty()) {
      glyph.bounds = contours.front().Bounds();
      for (const COutline& c : contours) {
        const Rect r = c.Bounds();
        glyph.bounds = Rect{std::min(glyph.bounds.xMin, r.xMin), std::max(glyph.bounds.xMax, r.xMax),
                            std::min(glyph.bounds.yMin, r.yMin), std::max(glyph.bounds.yMax, r.yMax)};
      }
    }
    return glyph;
  }

  // Only a reference, so the request must outlive the builder. MakeFontTags builds and finishes
  // within one expression.
  const FontRequest& request_;
  double em_ = kFont3Em;
  // Must stay declared before faces_: the faces are then closed first, while the library they
  // belong to still exists.
  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library_;
  std::vector<std::unique_ptr<OpenFace>> faces_;
};

}  // namespace

FontTags MakeFontTags(std::uint16_t id, const FontRequest& request) { return CFontBuilder(request).Build(id); }

Bytes DefineFontNameBody(std::uint16_t id, const std::string& name)
{
  CBitWriter out;
  out.U16(id);
  out.String(name);
  out.String("");  // no copyright text
  return out.Take();
}

}  // namespace velloc
