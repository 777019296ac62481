/*
 * Splits a decoded SWF into definitions, timeline and trailing tags while giving its characters
 * new ids. ImportMovie checks the header and unpacks the data, then CImporter::Run walks the tags
 * once: Control takes what belongs on a timeline and TopLevel sorts, converts, drops or refuses
 * the rest. Define records each old id with its new one in ids_, and Refer looks it up, so the
 * tags must be handled in file order. Ids are overwritten in place as 16-bit values, which keeps
 * every offset and length inside a patched body valid.
 */
#include "external_movie.h"

#include <string>
#include <unordered_map>

#include "byte_reader.h"
#include "engine_error.h"
#include "kmtutils/swf_content.h"
#include "tag_writer.h"

namespace velloc {

namespace {

// A view of one tag inside the reader's data. It owns nothing, so the body has to be copied before
// ids are patched in it.
struct RawTag {
  std::uint16_t code = 0;
  const std::uint8_t* body = nullptr;
  std::size_t size = 0;
};

// Splits a tag header into a code in the upper ten bits and a length in the lower six. For
// example, 0x0040 is code 1 with an empty body. The length 0x3F means that a 32-bit length follows
// instead.
RawTag NextTag(CByteReader& reader)
{
  const std::uint16_t head = reader.U16();
  RawTag tag;
  tag.code = static_cast<std::uint16_t>(head >> 6);
  std::size_t size = head & 0x3F;
  if (size == 0x3F) size = reader.U32();
  // Must come before the body pointer is handed out, because the callers copy size bytes from it
  // without another check.
  if (size > reader.Remaining()) throw CResourceError("the movie is damaged: a tag runs past its end");
  tag.body = reader.Here();
  tag.size = size;
  reader.Skip(size);
  return tag;
}

// Writes low byte first and checks no bounds. Define and Refer call Get16 at the same offset
// first, which does the check.
void Put16(Bytes& body, std::size_t at, std::uint16_t value)
{
  body[at] = static_cast<std::uint8_t>(value);
  body[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Reads low byte first, so the bytes 34 12 give 0x1234. A position with fewer than two bytes left
// is reported as damage.
std::uint16_t Get16(const Bytes& body, std::size_t at)
{
  if (at + 2 > body.size()) throw CResourceError("the movie is damaged: a tag ends early");
  return static_cast<std::uint16_t>(body[at] | (body[at + 1] << 8));
}

[[noreturn]] void RefuseAs3() { throw CResourceError("it is an ActionScript 3 movie, which cannot be embedded"); }

// Holds the id map, the JPEG tables and the growing result of one movie. Run moves the result out
// at its end, so an importer serves a single movie.
class CImporter {
public:
  explicit CImporter(const std::function<std::uint16_t()>& nextId) : nextId_(nextId) {}

  ImportedMovie Run(const kmtutils::swf_content& content)
  {
    CByteReader reader(content.GetTagData(), content.GetTagDataSize());
    bool pendingFrame = false;
    while (reader.Remaining() > 0) {
      const RawTag tag = NextTag(reader);
      if (tag.code == kEnd) break;
      // Copied because the ids are patched in place, while the tag's bytes still belong to
      // content.
      Bytes body(tag.body, tag.body + tag.size);
      // Control has already patched the ids in body when it returns true, so the tag can be
      // written straight to the timeline.
      if (Control(tag.code, body)) {
        WriteTag(result_.timeline, tag.code, body);
        if (tag.code == kShowFrame) {
          ++result_.frameCount;
          pendingFrame = false;
        } else {
          // Marks tags that no ShowFrame has closed yet. A timeline of placement, ShowFrame,
          // placement therefore gets a closing ShowFrame and counts two frames, and a movie with
          // no ShowFrame at all still gets one.
          pendingFrame = true;
        }
        continue;
      }
      TopLevel(tag.code, std::move(body));
    }
    // Placements after the last ShowFrame would never be seen otherwise.
    if (pendingFrame || result_.frameCount == 0) {
      WriteTag(result_.timeline, kShowFrame, Bytes{});
      ++result_.frameCount;
    }
    return std::move(result_);
  }

private:
  // Gives the character defined at this offset a new id, records the pair and patches the body.
  // The old id must be new to the map; otherwise references to it would be ambiguous.
  std::uint16_t Define(Bytes& body, std::size_t at)
  {
    const std::uint16_t old = Get16(body, at);
    if (ids_.count(old)) throw CResourceError("the movie is damaged: character " + std::to_string(old) + " is defined twice");
    const std::uint16_t id = nextId_();
    ids_[old] = id;
    Put16(body, at, id);
    return id;
  }

  // Replaces the id at this offset with the one Define assigned. An id not yet in the map is an
  // error, so forward references are refused.
  void Refer(Bytes& body, std::size_t at)
  {
    const std::uint16_t old = Get16(body, at);
    const auto it = ids_.find(old);
    if (it == ids_.end()) throw CResourceError("the movie is damaged: character " + std::to_string(old) + " is used before it is defined");
    Put16(body, at, it->second);
  }

  // Tags of a timeline (the main one or a sprite's); false for anything else.
  bool Control(std::uint16_t code, Bytes& body)
  {
    switch (code) {
      case kShowFrame:
      case kFrameLabel:
      case kDoAction:
      case kRemoveObject2:
      case kSoundStreamHead:
      case kSoundStreamHead2:
      case kSoundStreamBlock:
      case kSetTabIndex:
        return true;
      // These four tags begin with the character id, so it sits at offset 0.
      case kPlaceObject:
      case kRemoveObject:
      case kStartSound:
      case kVideoFrame:
        Refer(body, 0);
        return true;
      case kPlaceObject2:
        // Bit 0x02 says that a character id is present. It comes after the flag byte and the
        // 16-bit depth, hence offset 3. Without the bit the tag names no character and passes
        // unchanged.
        if (!body.empty() && (body[0] & 0x02)) Refer(body, 3);
        return true;
      case kPlaceObject3: {
        CByteReader r(body.data(), body.size());
        const std::uint8_t flags = r.U8();
        const std::uint8_t more = r.U8();
        r.U16();
        const bool hasCharacter = flags & 0x02;
        // An optional class name stands between the depth and the character id. It has to be
        // skipped first, or the id would be patched into the middle of the string.
        if ((more & 0x08) || ((more & 0x10) && hasCharacter)) r.SkipString();
        if (hasCharacter) Refer(body, r.Position());
        return true;
      }
      case kStartSound2:
        RefuseAs3();
      default:
        return false;
    }
  }

  // Handles what Control declined. The body is taken by value so that it can be patched, or moved
  // into jpegTables_ or RenumberSprite.
  void TopLevel(std::uint16_t code, Bytes body)
  {
    switch (code) {
      case kFileAttributes:
        // Bit 0x08 of the first byte marks an ActionScript 3 movie.
        if (!body.empty() && (body[0] & 0x08)) RefuseAs3();
        return;
      case kDoAbc:
      case kDoAbcDefine:
      case kSymbolClass:
        RefuseAs3();
      // Movie-wide settings of the other movie are this movie's to make.
      case kSetBackgroundColor:
      case kMetadata:
      case kScriptLimits:
      case kEnableDebugger:
      case kEnableDebugger2:
      case kProtect:
      case kProductInfo:
      case kDebugId:
      case kDefineSceneAndFrameLabelData:
        return;
      case kJpegTables:
        // Kept for the DefineBits tags that follow; the tag itself is not written, since
        // FoldJpegTables merges its content into each image.
        jpegTables_ = std::move(body);
        return;
      case kDefineBits:
        // Has to run before the fold: it proves that the body holds the two id bytes
        // FoldJpegTables copies, and it puts the new id there.
        Define(body, 0);
        return Emit(kDefineBitsJpeg2, FoldJpegTables(body));
      case kDefineBitsJpeg2:
      case kDefineBitsJpeg3:
      case kDefineBitsJpeg4:
      case kDefineBitsLossless:
      case kDefineBitsLossless2:
      case kDefineSound:
      case kDefineVideoStream:
      case kDefineFont:
      case kDefineFont2:
      case kDefineFont3:
      case kDefineFont4:
      case kDefineBinaryData:
        Define(body, 0);
        return Emit(code, body);
      case kDefineFontInfo:
      case kDefineFontInfo2:
      case kDefineFontAlignZones:
      case kDefineFontName:
      case kCsmTextSettings:
      case kDefineScalingGrid:
      case kDefineButtonCxform:
        // These tags add to a character defined earlier, so their leading id is looked up and gets
        // no new number.
        Refer(body, 0);
        return Emit(code, body);
      case kDefineShape:
      case kDefineShape2:
      case kDefineShape3:
      case kDefineShape4:
        Define(body, 0);
        // The version decides how wide colours are, whether a style count can be extended and
        // which line style layout applies.
        RenumberShape(body, code == kDefineShape ? 1 : code == kDefineShape2 ? 2 : code == kDefineShape3 ? 3 : 4);
        return Emit(code, body);
      case kDefineMorphShape:
      case kDefineMorphShape2:
        Define(body, 0);
        RenumberMorphShape(body, code == kDefineMorphShape2);
        return Emit(code, body);
      case kDefineEditText:
        Define(body, 0);
        RenumberEditText(body);
        return Emit(code, body);
      case kDefineText:
      case kDefineText2:
        Define(body, 0);
        RenumberText(body, code == kDefineText2);
        return Emit(code, body);
      case kDefineButton2:
        Define(body, 0);
        RenumberButton(body, true);
        return Emit(code, body);
      case kDefineButton:
        Define(body, 0);
        RenumberButton(body, false);
        return Emit(code, body);
      case kDefineButtonSound:
        RenumberButtonSound(body);
        return Emit(code, body);
      case kDefineSprite:
        return Emit(code, RenumberSprite(std::move(body)));
      case kExportAssets:
        RenumberExports(body);
        // Goes to trailing and not through Emit. The ids are already patched here, so the
        // characters they name must have been defined earlier in the movie.
        WriteTag(result_.trailing, code, body);
        return;
      case kDoInitAction:
        Refer(body, 0);
        WriteTag(result_.trailing, code, body);
        return;
      case kImportAssets:
      case kImportAssets2:
        throw CResourceError("it imports assets from another movie, which cannot be embedded");
      default:
        throw CResourceError("it holds a tag the engine does not know (" + std::to_string(code) + ")");
    }
  }

  void Emit(std::uint16_t code, const Bytes& body) { WriteTag(result_.definitions, code, body); }

  // DefineBits leans on the movie's JPEGTables; DefineBitsJPEG2 carries one whole JPEG.
  Bytes FoldJpegTables(const Bytes& body) const
  {
    const auto strip = [](const std::uint8_t* p, std::size_t n, std::size_t& start) {
      // Old writers put an empty image (EOI SOI) in front.
      start = (n >= 4 && p[0] == 0xFF && p[1] == 0xD9 && p[2] == 0xFF && p[3] == 0xD8) ? 4 : 0;
    };
    Bytes out;
    out.reserve(body.size() + jpegTables_.size());
    out.push_back(body[0]);
    out.push_back(body[1]);
    std::size_t imageStart = 0;
    strip(body.data() + 2, body.size() - 2, imageStart);
    const std::uint8_t* image = body.data() + 2 + imageStart;
    std::size_t imageSize = body.size() - 2 - imageStart;
    std::size_t tablesStart = 0;
    strip(jpegTables_.data(), jpegTables_.size(), tablesStart);
    std::size_t tablesSize = jpegTables_.size() - tablesStart;
    // The size tests guard the marker reads: four bytes of tables are at least a start and an end
    // marker, and two bytes of image cover its start marker.
    if (tablesSize >= 4 && imageSize >= 2 && image[0] == 0xFF && image[1] == 0xD8 &&
        jpegTables_[jpegTables_.size() - 2] == 0xFF && jpegTables_.back() == 0xD9) {
      // Tables without their EOI, then the image without its SOI: one JPEG stream.
      out.insert(out.end(), jpegTables_.begin() + static_cast<std::ptrdiff_t>(tablesStart), jpegTables_.end() - 2);
      image += 2;
      imageSize -= 2;
    }
    out.insert(out.end(), image, image + imageSize);
    return out;
  }

  // Keeps the first four bytes, the new id and the sprite's own frame count, then rewrites the
  // nested tags one by one. Only timeline tags and End are accepted inside. Frames counted here do
  // not touch result_.frameCount.
  Bytes RenumberSprite(Bytes body)
  {
    Define(body, 0);
    Bytes out(body.begin(), body.begin() + std::min<std::size_t>(4, body.size()));
    if (body.size() < 4) throw CResourceError("the movie is damaged: a sprite ends early");
    CByteReader reader(body.data() + 4, body.size() - 4);
    while (reader.Remaining() > 0) {
      const RawTag tag = NextTag(reader);
      Bytes inner(tag.body, tag.body + tag.size);
      if (tag.code != kEnd && !Control(tag.code, inner))
        throw CResourceError("it holds a tag the engine does not know inside a sprite (" + std::to_string(tag.code) + ")");
      WriteTag(out, tag.code, inner);
      if (tag.code == kEnd) break;
    }
    return out;
  }

  // Each entry is an id followed by a name. Refer patches at the reader's position before the
  // reader steps over the id, so both stay in step.
  void RenumberExports(Bytes& body)
  {
    CByteReader r(body.data(), body.size());
    const std::uint16_t count = r.U16();
    for (std::uint16_t i = 0; i < count; ++i) {
      Refer(body, r.Position());
      r.U16();
      r.SkipString();
    }
  }

  void RenumberEditText(Bytes& body)
  {
    CByteReader r(body.data(), body.size());
    r.U16();
    r.SkipRect();
    const std::uint8_t flags = r.U8();
    const std::uint8_t more = r.U8();
    // The font id directly follows the two flag bytes. It is there when 0x01 is set, unless 0x80
    // in the second byte says that the font is given by class name.
    if ((flags & 0x01) && !(more & 0x80)) Refer(body, r.Position());
  }

  // Walks the text records up to the zero flag byte, because font ids appear only in records with
  // bit 0x08 and can be found only by measuring the records before them.
  void RenumberText(Bytes& body, bool withAlpha)
  {
    CByteReader r(body.data(), body.size());
    r.U16();
    r.SkipRect();
    r.SkipMatrix();
    const int glyphBits = r.U8();
    const int advanceBits = r.U8();
    for (;;) {
      const std::uint8_t flags = r.U8();
      if (flags == 0) return;
      if (flags & 0x08) {
        Refer(body, r.Position());
        r.U16();
      }
      // The order of these fields is fixed: font id, colour, the two offsets, then the text
      // height, which shares bit 0x08 with the font id.
      if (flags & 0x04) r.Skip(withAlpha ? 4 : 3);
      if (flags & 0x01) r.U16();
      if (flags & 0x02) r.U16();
      if (flags & 0x08) r.U16();
      const int glyphs = r.U8();
      for (int i = 0; i < glyphs; ++i) {
        r.UBits(glyphBits);
        r.UBits(advanceBits);
      }
      // The glyph entries are packed as bits, while the next record starts on a whole byte.
      r.Align();
    }
  }

  // Patches the character id of each button record up to the zero flag byte. The actions behind
  // the records are left alone, and their stored offset stays right because no length changes.
  void RenumberButton(Bytes& body, bool second)
  {
    CByteReader r(body.data(), body.size());
    r.U16();
    if (second) {
      r.U8();
      r.U16();  // offset to the actions
    }
    for (;;) {
      const std::uint8_t flags = r.U8();
      if (flags == 0) return;
      Refer(body, r.Position());
      r.U16();
      r.U16();  // depth
      r.SkipMatrix();
      if (second) {
        r.SkipColorTransform(true);
        // Filters and the blend mode have to be measured although they hold no ids, since the next
        // record begins after them.
        if (flags & 0x10) SkipFilters(r);
        if (flags & 0x20) r.U8();
      }
    }
  }

  // Steps over a filter list by the size of each kind. An unknown kind has no known length, so
  // going on would misread whatever follows.
  static void SkipFilters(CByteReader& r)
  {
    const int count = r.U8();
    for (int i = 0; i < count; ++i) {
      switch (r.U8()) {
        case 0: r.Skip(23); break;   // drop shadow
        case 1: r.Skip(9); break;    // blur
        case 2: r.Skip(15); break;   // glow
        case 3: r.Skip(27); break;   // bevel
        case 4:
        case 7: {                    // gradient glow, gradient bevel
          const int colors = r.U8();
          // Each colour takes four bytes and its ratio one, followed by 19 fixed bytes: two
          // colours make 2 * 5 + 19 = 29.
          r.Skip(static_cast<std::size_t>(colors) * 5 + 19);
          break;
        }
        case 5: {                    // convolution
          const int x = r.U8();
          const int y = r.U8();
          // The matrix holds x * y four-byte values between 8 and 5 fixed bytes. A 3 by 3 matrix
          // skips 8 + 36 + 5 = 49 bytes.
          r.Skip(8 + static_cast<std::size_t>(x) * static_cast<std::size_t>(y) * 4 + 5);
          break;
        }
        case 6: r.Skip(80); break;   // colour matrix
        default: throw CResourceError("the movie is damaged: an unknown filter");
      }
    }
  }

  // The button's id comes first, then four sound slots. A slot with sound id 0 is two bytes long
  // and carries no sound settings, so the loop goes straight to the next one.
  void RenumberButtonSound(Bytes& body)
  {
    Refer(body, 0);
    CByteReader r(body.data(), body.size());
    r.U16();
    for (int i = 0; i < 4; ++i) {
      // Saved before the id is read, because reading it moves the reader past the place to patch.
      const std::size_t at = r.Position();
      if (r.U16() == 0) continue;
      Refer(body, at);
      const std::uint8_t flags = r.U8();
      if (flags & 0x01) r.U32();
      if (flags & 0x02) r.U32();
      if (flags & 0x04) r.U16();
      if (flags & 0x08) r.Skip(static_cast<std::size_t>(r.U8()) * 8);
    }
  }

  // Bitmap ids sit in the fill styles, and a style change in the middle of the outline can bring
  // further style arrays. The whole edge list is therefore decoded bit by bit just to find them.
  void RenumberShape(Bytes& body, int version)
  {
    CByteReader r(body.data(), body.size());
    r.U16();
    r.SkipRect();
    if (version == 4) {
      r.SkipRect();
      r.U8();
    }
    StyleArrays(body, r, version);
    r.Align();
    int fillBits = static_cast<int>(r.UBits(4));
    int lineBits = static_cast<int>(r.UBits(4));
    for (;;) {
      if (r.UBits(1)) {
        const bool straight = r.UBits(1);
        // Stored two less than the real width, so a stored 3 means five bits per coordinate.
        const int bits = static_cast<int>(r.UBits(4)) + 2;
        if (straight) {
          // A set bit means a general line with two deltas. Otherwise one more bit picks
          // horizontal or vertical, and a single delta follows.
          if (r.UBits(1)) {
            r.UBits(bits);
            r.UBits(bits);
          } else {
            r.UBits(1);
            r.UBits(bits);
          }
        } else {
          for (int i = 0; i < 4; ++i) r.UBits(bits);
        }
        continue;
      }
      const std::uint32_t flags = r.UBits(5);
      // A non-edge record with all five flags clear ends the shape.
      if (flags == 0) return;
      if (flags & 0x01) {
        const int bits = static_cast<int>(r.UBits(5));
        r.UBits(bits);
        r.UBits(bits);
      }
      // These indexes still use the old widths. New style arrays come after them in the record and
      // replace both widths for the records that follow.
      if (flags & 0x02) r.UBits(fillBits);
      if (flags & 0x04) r.UBits(fillBits);
      if (flags & 0x08) r.UBits(lineBits);
      if (flags & 0x10) {
        StyleArrays(body, r, version);
        r.Align();
        fillBits = static_cast<int>(r.UBits(4));
        lineBits = static_cast<int>(r.UBits(4));
      }
    }
  }

  // Only the styles of a morph shape can name bitmaps; its edges cannot bring new styles.
  void RenumberMorphShape(Bytes& body, bool second)
  {
    CByteReader r(body.data(), body.size());
    r.U16();
    r.SkipRect();
    r.SkipRect();
    if (second) {
      r.SkipRect();
      r.SkipRect();
      r.U8();
    }
    r.U32();  // offset to the end edges
    // The counts are read as version 2, which allows the extended form for both kinds of morph
    // shape.
    for (std::size_t n = Count(r, 2); n > 0; --n) MorphFillStyle(body, r);
    for (std::size_t n = Count(r, 2); n > 0; --n) {
      r.U16();
      r.U16();
      if (!second) {
        // A start and an end colour with alpha, four bytes each.
        r.Skip(8);
        continue;
      }
      const std::uint8_t flags = r.U8();
      r.U8();
      if (((flags >> 4) & 0x03) == 2) r.U16();
      if (flags & 0x08)
        MorphFillStyle(body, r);
      else
        r.Skip(8);
    }
  }

  // The morph form of FillStyle: colours, matrices and gradient records come in pairs for start
  // and end, so a gradient record takes 10 bytes. A bitmap fill still holds one id, with 0xFFFF
  // left as it is.
  void MorphFillStyle(Bytes& body, CByteReader& r)
  {
    const std::uint8_t type = r.U8();
    if (type == 0x00) {
      r.Skip(8);
    } else if (type == 0x10 || type == 0x12 || type == 0x13) {
      r.SkipMatrix();
      r.SkipMatrix();
      r.Skip(static_cast<std::size_t>(r.U8() & 0x0F) * 10);
    } else if (type >= 0x40 && type <= 0x43) {
      if (Get16(body, r.Position()) != 0xFFFF) Refer(body, r.Position());
      r.U16();
      r.SkipMatrix();
      r.SkipMatrix();
    } else {
      throw CResourceError("the movie is damaged: an unknown fill style");
    }
  }

  // One byte, or from version 2 on 0xFF followed by a 16-bit count: FF 2C 01 means 300. In version
  // 1, 0xFF is simply 255.
  static std::size_t Count(CByteReader& r, int version)
  {
    std::size_t count = r.U8();
    if (count == 0xFF && version >= 2) count = r.U16();
    return count;
  }

  // Reads the fill styles, then the line styles, and leaves the reader behind both. A version 4
  // line can carry a fill style of its own, so it can name a bitmap too.
  void StyleArrays(Bytes& body, CByteReader& r, int version)
  {
    for (std::size_t n = Count(r, version); n > 0; --n) FillStyle(body, r, version);
    for (std::size_t n = Count(r, version); n > 0; --n) {
      r.U16();
      if (version < 4) {
        r.Skip(version >= 3 ? 4 : 3);
        continue;
      }
      const std::uint8_t flags = r.U8();
      const std::uint8_t more = r.U8();
      // Present only when the two join bits hold 2; skipping it in other cases would shift
      // everything behind it.
      if (((flags >> 4) & 0x03) == 2) r.U16();  // miter limit
      if (flags & 0x08)
        FillStyle(body, r, version);
      else
        r.Skip(4);
      (void)more;
    }
  }

  // Steps over one fill style and patches its bitmap id if it has one. Colours take 3 bytes before
  // version 3 and 4 from then on.
  void FillStyle(Bytes& body, CByteReader& r, int version)
  {
    const std::uint8_t type = r.U8();
    const std::size_t color = version >= 3 ? 4 : 3;
    if (type == 0x00) {
      r.Skip(color);
    } else if (type == 0x10 || type == 0x12 || type == 0x13) {
      r.SkipMatrix();
      const int records = r.U8() & 0x0F;
      // A record is one ratio byte and a colour: three records take 12 bytes in version 1 and 15
      // in version 3.
      r.Skip(static_cast<std::size_t>(records) * (1 + color));
      if (type == 0x13) r.U16();
    } else if (type >= 0x40 && type <= 0x43) {
      // 0xFFFF stands for no bitmap at all.
      if (Get16(body, r.Position()) != 0xFFFF) Refer(body, r.Position());
      r.U16();
      r.SkipMatrix();
    } else {
      throw CResourceError("the movie is damaged: an unknown fill style");
    }
  }

  std::function<std::uint16_t()> nextId_;
  // Old id to new id, for the whole movie. Sprites share it with the main timeline.
  std::unordered_map<std::uint16_t, std::uint16_t> ids_;
  Bytes jpegTables_;
  ImportedMovie result_;
};

}  // namespace

// The size test comes first because the header bytes are indexed directly afterwards. A compressed
// file may well be shorter than its declared length, so only an uncompressed one is compared with
// the file size; the upper limit holds for both.
ImportedMovie ImportMovie(const Bytes& movie, const std::function<std::uint16_t()>& nextId)
{
  if (movie.size() < 8) throw CResourceError("it is not a SWF movie");
  const bool compressed = movie[0] == 'C';
  if ((movie[0] != 'F' && !compressed) || movie[1] != 'W' || movie[2] != 'S')
    throw CResourceError("it is not a SWF movie");
  // The length is stored low byte first in bytes 4 to 7, so 00 01 00 00 means 256.
  const std::uint32_t declared = static_cast<std::uint32_t>(movie[4] | (movie[5] << 8) | (movie[6] << 16)) |
                                 (static_cast<std::uint32_t>(movie[7]) << 24);
  // The header's length is checked against the data before anything of that size is made.
  if (declared > kmtutils::swf_content::kMaxMovieLength || (!compressed && declared > movie.size()))
    throw CResourceError("its header claims " + std::to_string(declared) + " bytes, which the file does not hold");
  const auto content = kmtutils::swf_content::CreateFromData(movie);
  if (!content) throw CResourceError("the movie is damaged");
  return CImporter(nextId).Run(*content);
}

}  // namespace velloc
