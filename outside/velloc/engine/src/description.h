#pragma once
// The movie description as the engine reads it: stage values, styles, object definitions and
// layers of frames with their commands. Lengths are in twips; every item keeps its place in
// the text for messages.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine_error.h"
#include "swf_records.h"

namespace velloc {

struct StyleDef {
  enum class Kind { Line, SolidFill };
  Kind kind = Kind::SolidFill;
  std::string id;
  Rgba color;
  std::int32_t width = 0;  // line styles
  Place place;
};

enum class CommandKind { Show, Replace, Modify, Hide, Export, Actions };

// One action of an `actions` command: a script (its text, or an include file), a URL to
// open, or a stop.
struct ActionDef {
  enum class Kind { Script, GetUrl, Stop };
  Kind kind = Kind::Script;
  std::string id;
  std::string src;   // scripts: the include file as written
  std::string text;  // scripts without src
  std::string url, target;
  Place place;
};

struct Command {
  CommandKind kind = CommandKind::Show;
  std::string instanceId;  // show: id; replace, modify, hide: showId
  std::string objectId;    // show, replace, export
  Matrix matrix;
  ColorTransform color;
  std::vector<ActionDef> actions;  // actions
  Place place;
};

struct Frame {
  int index = 0;
  std::string label;
  std::vector<Command> commands;
  Place place;
};

struct Layer {
  std::vector<Frame> frames;
  Place place;
};

struct ObjectDef;

// What the movie and each built sprite hold.
struct Scope {
  std::vector<StyleDef> styles;
  std::vector<std::unique_ptr<ObjectDef>> objects;
  std::vector<Layer> layers;
  const Scope* parent = nullptr;
};

enum class ObjectKind { Rectangle, Oval, Arc, Polygon, Shape, HtmlText, Image, Sprite, Font, Sound };

struct PointDef {
  std::int32_t x = 0, y = 0;  // twips
  bool control = false;       // a quadratic curve's control point
};

struct ObjectDef {
  ObjectKind kind = ObjectKind::Rectangle;
  std::string id;
  std::string name;  // sprites: the export name when set
  Place place;
  const Scope* scope = nullptr;  // where the object is defined, for its style references

  // Rectangles, ovals and images: the box in twips. An image's width and height are whole
  // pixels, 0 taking the bitmap's own.
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  std::string fillStyle, lineStyle;

  // Arcs: the centre in x, y, the radii in width and height, the angles in degrees (clockwise
  // on the stage from the x axis), closed through the centre. Polygons: the points, closed
  // back to the first unless `closed` is false.
  double startAngle = 0, endAngle = 360;
  bool closed = true;
  std::vector<PointDef> points;
  // Shapes: the primitives drawn together as one character.
  std::vector<std::unique_ptr<ObjectDef>> parts;

  // HTML text fields, in the box x, y, width, height: the HTML, its colour, the font object
  // (embedded; none for a device font) and size in twips, and the field's flags.
  std::string html;
  Rgba textColor{0, 0, 0, 255};
  std::string fontId;
  std::int32_t fontSize = 240;
  bool multiline = false, wordWrap = false, selectable = false, autoSize = false;

  // Images and external sprites: the file as written, resolved against the resource folder.
  std::string src;
  int jpegQuality = 0;
  bool smoothing = false;

  // Fonts: the characters (all of the font when empty), the face, the style when given
  // ("regular", "bold", "italic", "boldItalic") and the files that supply missing characters.
  std::string chars;
  int faceIndex = 0;
  bool kerning = false;
  bool autoFillChars = false;
  std::string style;
  std::vector<std::string> substitutes;
  bool embedNothing = false;

  // Sounds: the MP3 bit rate to re-encode at, 0 to keep the original where it can be kept.
  int mp3Quality = 0;
  bool keepOriginalQuality = false;

  // Sprites.
  bool lockroot = true;
  std::unique_ptr<Scope> content;  // built sprites; null for an external one
};

struct MovieDescription {
  double frameRate = 10.0;
  std::int32_t width = 11000, height = 8000;  // twips
  bool compressed = true;
  bool saveObjectsFirst = true;
  Rgba background{255, 255, 255, 255};
  bool useNetwork = false;
  // Folders (";" between them, relative to the resource folder) searched for class files and
  // includes after the resource folder itself.
  std::vector<std::string> classPath;
  int version = 8;
  Scope root;
  Place place;
};

}  // namespace velloc
