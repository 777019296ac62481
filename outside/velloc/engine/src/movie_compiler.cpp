/*
 * Compiles a movie description into the bytes of a SWF file. Definitions collect in one tag list,
 * while each frame's tags are first written to a buffer of their own and appended after them, so a
 * character stands before the frame that uses it. The timeline writer receives the compiler as its
 * object resolver, and definitions are made on demand, once per object, with nested sprites
 * handled by recursion. Ids must be indexed before the first lookup, and the header is built last
 * because it needs the frame count and total length. Failures surface as CEngineError, carrying
 * the place in the description where one is known.
 */
#include "movie_compiler.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

#include "actions.h"
#include "as2_compiler.h"
#include "bitmaps.h"
#include "external_movie.h"
#include "fonts.h"
#include "kmtutils/unicode.h"
#include "sounds.h"
#include "resources.h"
#include "shapes.h"
#include "tag_writer.h"
#include "timeline.h"

namespace velloc {

namespace {

// SWF stores character ids in 16 bits, and numbering starts at 1.
constexpr std::uint32_t kLargestCharacterId = 65535;
constexpr std::uint64_t kMaxDescriptionFile = std::uint64_t{256} << 20;
constexpr int kMovieCompressionLevel = 1;
// Applies to each script, include or class file by itself, not to their sum.
constexpr std::uint64_t kMaxScriptFile = std::uint64_t{64} << 20;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Holds the state of a single compilation. Ids, tags and script names accumulate in the members,
// so each movie needs a fresh object: a second Compile would meet its own index entries and report
// duplicate ids.
class CMovieCompiler : public IObjectResolver {
public:
  CMovieCompiler(const MovieDescription& movie, const std::string& folder) : movie_(movie), folder_(folder) {}

  Bytes Compile()
  {
    // Must come first: Find and the fontId lookup search the map that this fills, and an object
    // may be used before the point where it is declared.
    Index(movie_.root);
    WriteMovieSettings();
    CTimelineWriter timeline(movie_.root.layers);
    // With everything defined up front, the later Define calls return the stored ids and the
    // frames hold no new definitions between them.
    if (movie_.saveObjectsFirst) DefineAll(movie_.root);
    for (int n = 0; n < timeline.FrameCount(); ++n) {
      // WriteFrame may call Define, which appends to tags_. Keeping the frame's own tags apart
      // until it is finished puts those definitions ahead of the tags that refer to them.
      Bytes frame;
      std::vector<const ObjectDef*> exports;
      timeline.WriteFrame(n, frame, exports, *this);
      // May define further objects itself, so it too runs before the frame's bytes are appended.
      WriteExports(exports);
      tags_.insert(tags_.end(), frame.begin(), frame.end());
      WriteTag(tags_, kShowFrame, Bytes{});
    }
    // Definitions no frame uses still belong to the movie.
    DefineAll(movie_.root);
    WriteTag(tags_, kEnd, Bytes{});
    return Assemble(static_cast<std::uint16_t>(timeline.FrameCount()));
  }

  // Looks in one map for the whole movie, so a command can name an object declared inside another
  // sprite's content. The reference points into the description.
  const ObjectDef& Find(const Command& command) override
  {
    const auto it = objects_.find(command.objectId);
    if (it == objects_.end()) throw CEngineError(command.place, "undefined objectId " + Quoted(command.objectId));
    return *it->second;
  }

  // Writes the object's tags on first use and returns the same id from then on. The kinds that
  // depend on others, such as sprites and text with a font, come back here recursively, so
  // dependencies land in tags_ first.
  std::uint16_t Define(const ObjectDef& object, const Place& usedAt) override
  {
    // Tested before the cycle check on purpose: a built sprite stores its id before its exports
    // are written, and an export that names the sprite itself must find that id although the
    // sprite is still in defining_.
    if (const auto it = ids_.find(&object); it != ids_.end()) return it->second;
    // defining_ holds the objects whose definition is under way. If sprite A contains B and B
    // places A, the inner request for A finds it here and fails instead of recursing without end.
    if (!defining_.insert(&object).second)
      throw CEngineError(usedAt, "object " + Quoted(object.id) + " is used inside itself");
    std::uint16_t id = 0;
    switch (object.kind) {
      case ObjectKind::Rectangle:
      case ObjectKind::Oval:
      case ObjectKind::Arc:
      case ObjectKind::Polygon:
      case ObjectKind::Shape:
        id = DefineShape(object);
        break;
      case ObjectKind::HtmlText:
        id = DefineHtmlText(object);
        break;
      case ObjectKind::Image:
        id = DefineImage(object);
        break;
      case ObjectKind::Sprite:
        id = object.content ? DefineBuiltSprite(object) : DefineExternalSprite(object);
        break;
      case ObjectKind::Font:
        id = DefineFont(object);
        break;
      case ObjectKind::Sound:
        id = DefineSound(object);
        break;
    }
    defining_.erase(&object);
    ids_[&object] = id;
    return id;
  }

  // Each action becomes a DoAction tag of its own, in the order of the description, appended to
  // the caller's buffer and not to tags_, so it stays in its frame.
  void WriteActions(const Command& command, Bytes& out) override
  {
    for (const ActionDef& action : command.actions) {
      switch (action.kind) {
        case ActionDef::Kind::Script:
          // A script from a file goes by its src, an inline one by the action's id. scriptNames_
          // is shared by all scripts of the movie.
          WriteTag(out, kDoAction,
                   CompileActionScript(action.src.empty() ? action.id : action.src, ScriptText(action), scriptNames_, movie_.version,
                                       ScriptFiles(action)));
          break;
        case ActionDef::Kind::GetUrl:
          try {
            WriteTag(out, kDoAction, GetUrlActions(action.url, action.target));
          } catch (const CEngineError& e) {
            // Rethrown with the action's place, which GetUrlActions is not given.
            throw CEngineError(action.place, e.what());
          }
          break;
        case ActionDef::Kind::Stop:
          WriteTag(out, kDoAction, StopActions());
          break;
      }
    }
  }

private:
  std::string ScriptText(const ActionDef& action)
  {
    if (action.src.empty()) return action.text;
    try {
      const Bytes text = ReadResourceFile(ResolveResourcePath(folder_, action.src), kMaxScriptFile);
      return std::string(text.begin(), text.end());
    } catch (const CResourceError& e) {
      throw CEngineError(action.place, e.what());
    }
  }

  // Includes and class files are read from the resource folder, then from the folders of the
  // movie's class path, the first that has the file.
  ScriptSource ScriptFiles(const ActionDef& action) const
  {
    // The returned function keeps a copy of the place but only a pointer to this compiler, so it
    // must not be called after the compiler is gone.
    return [this, place = action.place](const std::string& path) -> std::optional<std::string> {
      std::vector<std::string> folders{folder_};
      // Class path entries are themselves relative to the resource folder: with folder "res" and
      // entry "lib", the file "a/B.as" is looked for as "res/a/B.as", then as "res/lib/a/B.as".
      for (const std::string& entry : movie_.classPath) folders.push_back(ResolveResourcePath(folder_, entry));
      for (const std::string& folder : folders) {
        const std::string full = ResolveResourcePath(folder, path);
        std::error_code error;
        // The error_code overload keeps a missing file or folder from throwing; the search just
        // moves on.
        if (!std::filesystem::is_regular_file(full, error)) continue;
        try {
          const Bytes text = ReadResourceFile(full, kMaxScriptFile);
          return std::string(text.begin(), text.end());
        } catch (const CResourceError& e) {
          // A file that exists but is too large or unreadable ends the search with an error, so a
          // later folder's file of the same name does not silently take its place.
          throw CEngineError(place, e.what());
        }
      }
      return std::nullopt;
    };
  }

  // Walks nested sprite content too, which makes ids unique across the whole movie and not just
  // within a scope. The parts of a shape are not entered, so commands cannot refer to them.
  void Index(const Scope& scope)
  {
    for (const auto& object : scope.objects) {
      if (!objects_.emplace(object->id, object.get()).second)
        throw CEngineError(object->place, "duplicate id " + Quoted(object->id));
      if (object->content) Index(*object->content);
    }
  }

  // Covers the scope's direct objects; nested ones follow when their sprite is defined. Objects
  // that already have an id add nothing.
  void DefineAll(const Scope& scope)
  {
    for (const auto& object : scope.objects) Define(*object, object->place);
  }

  std::uint16_t NextId(const ObjectDef& object)
  {
    // The counter is wider than the ids, so it can reach 65536 without wrapping: 65535 is still
    // handed out and the next request fails.
    if (nextId_ > kLargestCharacterId) throw CEngineError(object.place, "the movie has over 65535 characters");
    return static_cast<std::uint16_t>(nextId_++);
  }

  // Searches from the object's own scope outwards, so an inner style hides an outer one with the
  // same id. The nearest match decides: if it is of the wrong kind the lookup fails and does not
  // go on to outer scopes.
  const StyleDef& FindStyle(const ObjectDef& object, const std::string& id, StyleDef::Kind kind, const char* attribute)
  {
    for (const Scope* scope = object.scope; scope; scope = scope->parent)
      for (const StyleDef& style : scope->styles)
        if (style.id == id) {
          if (style.kind != kind) throw CEngineError(object.place, std::string(attribute) + " " + Quoted(id) + " is a style of another kind");
          return style;
        }
    throw CEngineError(object.place, "undefined " + std::string(attribute) + " " + Quoted(id));
  }

  // A style left unnamed leaves its optional empty, which DefineShape3Body writes as style index
  // 0, meaning no fill or no line.
  ShapePart Part(const ObjectDef& object)
  {
    ShapePart part{Outline(object), std::nullopt, std::nullopt};
    if (!object.fillStyle.empty()) {
      part.fill.emplace();
      part.fill->color = FindStyle(object, object.fillStyle, StyleDef::Kind::SolidFill, "fillStyle").color;
    }
    if (!object.lineStyle.empty()) {
      const StyleDef& style = FindStyle(object, object.lineStyle, StyleDef::Kind::Line, "lineStyle");
      part.line.emplace();
      part.line->width = static_cast<std::uint16_t>(style.width);
      part.line->color = style.color;
    }
    return part;
  }

  static COutline Outline(const ObjectDef& object)
  {
    switch (object.kind) {
      case ObjectKind::Oval: return OvalOutline(object.x, object.y, object.width, object.height);
      case ObjectKind::Arc:
        // For an arc, x and y are the centre and width and height are the two radii, unlike the
        // box that the other kinds describe.
        return ArcOutline(object.x, object.y, object.width, object.height, object.startAngle, object.endAngle, object.closed);
      case ObjectKind::Polygon: {
        std::vector<PathPoint> points;
        for (const PointDef& p : object.points) points.push_back(PathPoint{p.x, p.y, p.control});
        return PolygonOutline(points, object.closed);
      }
      default: return RectangleOutline(object.x, object.y, object.width, object.height);
    }
  }

  // Rectangles, ovals, squares, circles, arcs, polygons, and shapes made of them.
  std::uint16_t DefineShape(const ObjectDef& object)
  {
    // A composite shape becomes one character with many parts, not one character per part, so it
    // takes a single id.
    std::vector<ShapePart> parts;
    if (object.kind == ObjectKind::Shape)
      for (const auto& part : object.parts) parts.push_back(Part(*part));
    else
      parts.push_back(Part(object));
    const std::uint16_t id = NextId(object);
    try {
      WriteTag(tags_, kDefineShape3, DefineShape3Body(id, parts));
    } catch (const std::length_error&) {
      // Raised for a curve that does not fit its record or for more styles than the format's short
      // count allows. The body is built before WriteTag runs, so no partial tag is left behind.
      throw CEngineError(object.place, "the shape is too large");
    }
    return id;
  }

  // DefineEditText: read-only HTML text in the box, drawn with the embedded font when one is
  // named (the player takes the faces of the same name for bold and italic runs).
  std::uint16_t DefineHtmlText(const ObjectDef& object)
  {
    std::optional<std::uint16_t> font;
    if (!object.fontId.empty()) {
      const auto it = objects_.find(object.fontId);
      if (it == objects_.end() || it->second->kind != ObjectKind::Font)
        throw CEngineError(object.place, "undefined fontId " + Quoted(object.fontId));
      // The font is defined before the text takes its id, so its tag precedes the text tag that
      // refers to it.
      font = Define(*it->second, object.place);
    }
    const std::uint16_t id = NextId(object);
    CBitWriter body;
    body.U16(id);
    WriteRect(body, Rect{object.x, object.x + object.width, object.y, object.y + object.height});
    // HasText, WordWrap, Multiline, Password, ReadOnly, HasTextColor, HasMaxLength, HasFont.
    std::uint8_t first = 0x80 | 0x08 | 0x04;
    // The fixed bits make 0x8C; word wrap and multiline raise that to 0xEC, and a font to 0xED.
    if (object.wordWrap) first |= 0x40;
    if (object.multiline) first |= 0x20;
    if (font) first |= 0x01;
    // HasFontClass, AutoSize, HasLayout, NoSelect, Border, WasStatic, HTML, UseOutlines.
    std::uint8_t second = 0x02;
    if (object.autoSize) second |= 0x40;
    if (!object.selectable) second |= 0x10;
    if (font) second |= 0x01;
    body.U8(first);
    body.U8(second);
    // These two fields may be present only when the HasFont bit is set; otherwise a reader would
    // take the colour bytes for the font id.
    if (font) {
      body.U16(*font);
      body.U16(static_cast<std::uint16_t>(object.fontSize));
    }
    WriteRgba(body, object.textColor);
    body.String("");  // no variable
    body.String(object.html);
    WriteTag(tags_, kDefineEditText, body.Data());
    return id;
  }

  // Produces two characters: the bitmap, and a rectangle filled with it. The id returned is the
  // rectangle's, which is what the timeline places.
  std::uint16_t DefineImage(const ObjectDef& object)
  {
    image::Bitmap bitmap;
    try {
      bitmap = LoadBitmap(ResolveResourcePath(folder_, object.src));
    } catch (const CResourceError& e) {
      throw CEngineError(object.place, e.what());
    }
    const std::uint16_t bitmapId = NextId(object);
    const BitmapTag tag = MakeBitmapTag(bitmapId, bitmap, object.jpegQuality);
    WriteTag(tags_, tag.code, tag.body);

    // The bitmap stretched over the box; a side of 0 keeps the bitmap's own.
    const std::int32_t width = (object.width ? object.width : bitmap.width()) * 20;
    const std::int32_t height = (object.height ? object.height : bitmap.height()) * 20;
    FillStyle fill;
    fill.kind = FillStyle::Kind::ClippedBitmap;
    fill.bitmapId = bitmapId;
    fill.smoothed = object.smoothing;
    // The fill matrix maps bitmap pixels to twips, so natural size is a scale of 20. A 100 pixel
    // wide bitmap in a box 50 wide gives 1000 / 100 = 10, half size.
    fill.bitmapMatrix.scaleX = ToFixed16(static_cast<double>(width) / bitmap.width());
    fill.bitmapMatrix.scaleY = ToFixed16(static_cast<double>(height) / bitmap.height());
    // The fill is positioned in the shape's coordinates, so it has to be moved to the rectangle's
    // corner along with the outline.
    fill.bitmapMatrix.translateX = object.x;
    fill.bitmapMatrix.translateY = object.y;
    const std::uint16_t id = NextId(object);
    WriteTag(tags_, kDefineShape3,
             DefineShape3Body(id, RectangleOutline(object.x, object.y, width, height), fill, std::nullopt));
    return id;
  }

  std::uint16_t DefineFont(const ObjectDef& object)
  {
    FontRequest request;
    request.path = ResolveResourcePath(folder_, object.src);
    request.faceIndex = object.faceIndex;
    const std::wstring chars = kmtutils::DecodeUtf8(object.chars);
    request.chars.assign(chars.begin(), chars.end());
    request.name = object.name;
    // An empty style leaves both flags unset and so keeps the face's own style; "regular" sets
    // both to false, which is a different request.
    if (!object.style.empty()) {
      request.bold = object.style == "bold" || object.style == "boldItalic";
      request.italic = object.style == "italic" || object.style == "boldItalic";
    }
    for (const std::string& substitute : object.substitutes) request.substitutes.push_back(ResolveResourcePath(folder_, substitute));
    request.embedNothing = object.embedNothing;
    request.kerning = object.kerning;
    request.swfVersion = movie_.version;
    const std::uint16_t id = NextId(object);
    FontTags font;
    try {
      font = MakeFontTags(id, request);
    } catch (const CResourceError& e) {
      throw CEngineError(object.place, e.what());
    }
    WriteTag(tags_, font.code, font.body);
    // The DefineFontName tag belongs to SWF 9 and later.
    if (movie_.version >= 9) WriteTag(tags_, kDefineFontName, DefineFontNameBody(id, font.name));
    return id;
  }

  std::uint16_t DefineSound(const ObjectDef& object)
  {
    SoundRequest request;
    request.path = ResolveResourcePath(folder_, object.src);
    request.mp3Quality = object.mp3Quality;
    const std::uint16_t id = NextId(object);
    try {
      WriteTag(tags_, kDefineSound, DefineSoundBody(id, request));
    } catch (const CResourceError& e) {
      throw CEngineError(object.place, e.what());
    }
    return id;
  }

  // Frames are gathered in a separate buffer while the definitions they need go to tags_, because
  // a DefineSprite tag can hold control tags but no definitions.
  std::uint16_t DefineBuiltSprite(const ObjectDef& object)
  {
    // Also brings in content that no frame of the sprite uses.
    DefineAll(*object.content);
    CTimelineWriter timeline(object.content->layers);
    Bytes frames;
    std::vector<const ObjectDef*> exports;
    for (int n = 0; n < timeline.FrameCount(); ++n) {
      // Placed ahead of everything else in the first frame, so it runs before that frame's own
      // scripts.
      if (n == 0 && object.lockroot) WriteTag(frames, kDoAction, LockRootActions());
      timeline.WriteFrame(n, frames, exports, *this);
      WriteTag(frames, kShowFrame, Bytes{});
    }
    const std::uint16_t id = WriteSprite(object, static_cast<std::uint16_t>(timeline.FrameCount()), frames);
    // A sprite cannot hold ExportAssets; its exports follow it in the movie, and may name the
    // sprite itself, which is defined by now.
    ids_[&object] = id;
    WriteExports(exports);
    return id;
  }

  std::uint16_t DefineExternalSprite(const ObjectDef& object)
  {
    const std::string path = ResolveResourcePath(folder_, object.src);
    ImportedMovie imported;
    try {
      // The importer draws its ids from this movie's counter, so the imported characters cannot
      // collide with those already defined, and they count towards the same limit.
      imported = ImportMovie(ReadResourceFile(path, kMaxResourceFile), [&] { return NextId(object); });
    } catch (const CResourceError& e) {
      const std::string reason = e.what();
      // Reading the file names it already.
      if (reason.find(path) != std::string::npos) throw CEngineError(object.place, reason);
      throw CEngineError(object.place, "movie " + Quoted(path) + ": " + reason);
    }
    // The order is fixed: the imported definitions, then the sprite whose timeline uses them, then
    // the tags that have to follow it.
    tags_.insert(tags_.end(), imported.definitions.begin(), imported.definitions.end());
    Bytes frames;
    if (object.lockroot) WriteTag(frames, kDoAction, LockRootActions());
    frames.insert(frames.end(), imported.timeline.begin(), imported.timeline.end());
    const std::uint16_t id = WriteSprite(object, imported.frameCount, frames);
    tags_.insert(tags_.end(), imported.trailing.begin(), imported.trailing.end());
    return id;
  }

  // The id is taken only now, after the content has been defined, so a sprite's number is higher
  // than those of the characters defined for it.
  std::uint16_t WriteSprite(const ObjectDef& object, std::uint16_t frameCount, const Bytes& frames)
  {
    const std::uint16_t id = NextId(object);
    CBitWriter body;
    body.U16(id);
    body.U16(frameCount);
    body.Append(frames);
    Bytes out = body.Take();
    // A sprite's tag list needs its own End tag, besides the one that closes the movie.
    WriteTag(out, kEnd, Bytes{});
    WriteTag(tags_, kDefineSprite, out);
    return id;
  }

  void WriteExports(const std::vector<const ObjectDef*>& exports)
  {
    if (exports.empty()) return;
    std::vector<std::uint16_t> ids;
    // Resolved in a pass of its own, as Define may append tags; the definitions are then in place
    // before the export tag that lists them. With no exports, no tag is written.
    for (const ObjectDef* object : exports) ids.push_back(Define(*object, object->place));
    CBitWriter body;
    body.U16(static_cast<std::uint16_t>(exports.size()));
    for (std::size_t i = 0; i < exports.size(); ++i) {
      body.U16(ids[i]);
      body.String(ExportName(*exports[i]));
    }
    WriteTag(tags_, kExportAssets, body.Data());
  }

  // The faces of one family share their font name, which text asks for with a style; each is
  // exported under a name of its own, so that no face stands in for another in a player.
  static std::string ExportName(const ObjectDef& object)
  {
    std::string name = object.name.empty() ? object.id : object.name;
    // A font named "Sans" with style "bold" is exported as "Sans_bold"; with "regular" or no style
    // it stays "Sans".
    if (object.kind == ObjectKind::Font && !object.style.empty() && object.style != "regular") name += "_" + object.style;
    return name;
  }

  // Has to run before anything else is written to tags_, since FileAttributes must be the first
  // tag of the file. Bit 0x01 is its UseNetwork flag.
  void WriteMovieSettings()
  {
    CBitWriter attributes;
    attributes.U32(movie_.useNetwork ? 0x01 : 0x00);
    WriteTag(tags_, kFileAttributes, attributes.Data());
    CBitWriter color;
    color.U8(movie_.background.red);
    color.U8(movie_.background.green);
    color.U8(movie_.background.blue);
    WriteTag(tags_, kSetBackgroundColor, color.Data());
  }

  Bytes Assemble(std::uint16_t frameCount)
  {
    CBitWriter head;
    WriteRect(head, Rect{0, movie_.width, 0, movie_.height});
    // The frame rate is 8.8 fixed point: 12.5 frames a second gives 3200, or 0x0C80.
    head.U16(static_cast<std::uint16_t>(std::lround(movie_.frameRate * 256.0)));
    head.U16(frameCount);
    Bytes body = head.Take();
    body.insert(body.end(), tags_.begin(), tags_.end());
    // The header states the uncompressed length, including its own first 8 bytes, so this is
    // computed before the body is deflated.
    const std::uint64_t length = 8 + static_cast<std::uint64_t>(body.size());
    if (length > std::numeric_limits<std::uint32_t>::max()) throw CEngineError(movie_.place, "the movie is larger than 4 GB");
    // Most of a movie's bytes are media that is deflated, JPEG or MP3 already; a second pass at
    // a higher level hardly shrinks them and took most of the compile time.
    if (movie_.compressed) body = Deflate(body.data(), body.size(), kMovieCompressionLevel);
    // The signature, version and length stay uncompressed even in a "CWS" file; compression starts
    // at the ninth byte.
    Bytes out{static_cast<std::uint8_t>(movie_.compressed ? 'C' : 'F'), 'W', 'S', static_cast<std::uint8_t>(movie_.version)};
    // Lowest byte first: a length of 0x00012345 is written as 45 23 01 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  // A reference, not a copy: the description must outlive the compiler, and the object pointers
  // below point into it.
  const MovieDescription& movie_;
  const std::string folder_;
  std::unordered_map<std::string, const ObjectDef*> objects_;
  // Keyed by the object's address, so the lookup needs no id text.
  std::unordered_map<const ObjectDef*, std::uint16_t> ids_;
  std::set<const ObjectDef*> defining_;
  std::uint32_t nextId_ = 1;
  ScriptNames scriptNames_;
  // All tags of the movie so far, without the header, which Assemble puts in front.
  Bytes tags_;
};

// "movies/a.xml" gives "movies", "a.xml" gives "." and "/a.xml" gives "/", so the result is not
// empty and a relative src is still joined to a folder.
std::string FolderOf(const std::string& path)
{
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Bytes CompileMovie(const MovieDescription& movie, const std::string& resourceFolder)
{
  return CMovieCompiler(movie, resourceFolder).Compile();
}

Bytes CompileDescriptionFile(const std::string& path, const std::string& resourceFolder, const ReadOptions& options)
{
  Bytes xml;
  try {
    xml = ReadResourceFile(path, kMaxDescriptionFile);
  } catch (const CResourceError& e) {
    // No place is given, since nothing of the description has been read yet.
    throw CEngineError(std::string("cannot read the movie description: ") + e.what());
  }
  // The reader gets a view of the buffer, not a copy; xml stays alive until the compilation is
  // done.
  const MovieDescription movie = ReadDescription(std::string_view(reinterpret_cast<const char*>(xml.data()), xml.size()), options);
  return CompileMovie(movie, resourceFolder.empty() ? FolderOf(path) : resourceFolder);
}

}  // namespace velloc
