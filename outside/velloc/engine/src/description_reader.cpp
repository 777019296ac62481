/*
 * Turns the text of a movie description into a MovieDescription, checking every element and
 * attribute on the way and throwing CEngineError at the first fault. ReadDescription parses the
 * text into a DOM and hands the root to CReader, which walks down through scopes to styles,
 * objects and layers, and from layers to frames, commands and actions; a sprite without a source
 * opens a nested scope and sends the walk round again. Each element's attributes go through one
 * CAttributes, whose Done must come after the last attribute has been asked for, because it
 * refuses the ones not yet asked for. Child elements are visited in document order and appended to
 * their lists in that order.
 */
#include "description_reader.h"

#include <xercesc/dom/DOM.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "kmtutils/unicode.h"
#include "xerces_platform/dom_parser.h"

namespace velloc {

namespace {

using xercesc::DOMElement;
using xercesc::DOMNode;

// Indexes start at 0 and SWF holds a movie's frame count in 16 bits, so a last index of 65534
// makes 65535 frames, the largest count that fits.
constexpr int kLargestFrameIndex = 65534;

std::string Utf8(const XMLCh* text)
{
  // Node values and names can be null in the DOM, and building a string view from a null pointer
  // is undefined, so null becomes an empty string first.
  if (!text) return {};
  return kmtutils::EncodeUtf8(kmtutils::FromUtf16(std::u16string_view(text)));
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The attributes of one element: each is taken once by name, and what nobody took is
// reported as unknown when the element is done.
class CAttributes {
public:
  // The element and the options are held by reference and must outlive this object; the place is
  // copied, so messages can still name it.
  CAttributes(const DOMElement& element, const Place& place, const ReadOptions& options)
      : element_(element), place_(place), options_(options)
  {
  }

  // Asking counts as taking: Find records the name, so an attribute that was only tested with Has
  // is not reported by Done.
  bool Has(const char* name) const { return Find(name) != nullptr; }

  // The fallback stands in only for a missing attribute. One that is present but empty gives an
  // empty string.
  std::string Text(const char* name, const std::string& fallback = {})
  {
    const XMLCh* value = Find(name);
    return value ? Utf8(value) : fallback;
  }

  // Only presence is demanded here, so id="" passes as an empty string.
  std::string Required(const char* name)
  {
    if (!Has(name)) throw CEngineError(place_, "missing attribute " + Quoted(name));
    return Text(name);
  }

  double Real(const char* name, double fallback)
  {
    if (!Has(name)) return fallback;
    const std::string text = Text(name);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The three tests catch different input: the error code catches "abc" and "1e400", the end
    // pointer catches trailing text as in "1.5x", and isfinite catches "inf" and "nan", which
    // from_chars accepts as numbers.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) Bad(name, text);
    return value;
  }

  // The bounds are inclusive and apply to the written value only; the fallback is returned
  // unchecked, so callers must pass one they can accept.
  std::int64_t Integer(const char* name, std::int64_t fallback, std::int64_t low, std::int64_t high)
  {
    if (!Has(name)) return fallback;
    const std::string text = Text(name);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "5.0" stops at the point, and " 5" or "+5" fail at
    // once. A value too big for 64 bits also ends here, as a bad value and not as out of range.
    if (error != std::errc() || end != text.data() + text.size()) Bad(name, text);
    if (value < low || value > high)
      throw CEngineError(place_, "attribute " + Quoted(name) + " is out of range: " + Quoted(text));
    return value;
  }

  bool Flag(const char* name, bool fallback)
  {
    if (!Has(name)) return fallback;
    const std::string text = Text(name);
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    // Bad never returns, which is why the function can end without a return statement.
    Bad(name, text);
  }

  // "250tw" is twips; a plain number is pixels.
  std::int32_t Twips(const char* name, std::int32_t fallback)
  {
    if (!Has(name)) return fallback;
    std::string text = Text(name);
    // The size must be over 2 so that a bare "tw" is not taken for a unit without a number; it
    // then fails in from_chars like other text.
    const bool twips = text.size() > 2 && text.compare(text.size() - 2, 2, "tw") == 0;
    double value = 0;
    // The number has to end exactly where the unit starts, so "250 tw" is refused: parsing stops
    // at the space, one character short of last.
    const char* last = text.data() + text.size() - (twips ? 2 : 0);
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (error != std::errc() || end != last || !std::isfinite(value)) Bad(name, text);
    // A pixel is 20 twips, so "12.5" becomes 250, the same as "250tw". The product can overflow to
    // infinity for huge input, and the range test below catches that too.
    if (!twips) value *= 20.0;
    // Lengths and their sums (a box's far edge) must fit the 31 signed bits of SWF records.
    if (std::fabs(value) > 536870911.0) throw CEngineError(place_, "attribute " + Quoted(name) + " is out of range");
    // Rounds to the nearest twip: "1.03" is 20.6 and gives 21. The range test has to come first,
    // since lround has no defined result for values that do not fit.
    return static_cast<std::int32_t>(std::lround(value));
  }

  // Takes exactly "#" and six hex digits and replaces red, green and blue only. Alpha stays as it
  // was in the fallback, so a caller with a separate alpha attribute must set it afterwards.
  Rgba Color(const char* name, Rgba fallback)
  {
    if (!Has(name)) return fallback;
    const std::string text = Text(name);
    unsigned value = 0;
    if (text.size() != 7 || text[0] != '#') Bad(name, text);
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
    if (error != std::errc() || end != text.data() + 7) Bad(name, text);
    // The casts keep the low byte of each shift: "#1A2B3C" parses to 0x1A2B3C, giving red 0x1A,
    // green 0x2B from 0x1A2B and blue 0x3C.
    fallback.red = static_cast<std::uint8_t>(value >> 16);
    fallback.green = static_cast<std::uint8_t>(value >> 8);
    fallback.blue = static_cast<std::uint8_t>(value);
    return fallback;
  }

  // Call this once all attributes of the element have been asked for; one that is asked for later
  // would be refused here as unknown.
  void Done() const
  {
    const xercesc::DOMNamedNodeMap* attributes = element_.getAttributes();
    for (XMLSize_t i = 0; attributes && i < attributes->getLength(); ++i) {
      const std::string name = Utf8(attributes->item(i)->getNodeName());
      // Namespace declarations show up in the DOM as ordinary attributes, so they are let through
      // without having been taken.
      if (name == "xmlns" || name.rfind("xmlns:", 0) == 0 || taken_.count(name)) continue;
      if (!options_.ignoreUnknownAttributes) throw CEngineError(place_, "unknown attribute " + Quoted(name));
    }
  }

private:
  const XMLCh* Find(const char* name) const
  {
    // The dialect's names are ASCII.
    const std::u16string wide(name, name + std::char_traits<char>::length(name));
    const xercesc::DOMAttr* attribute = element_.getAttributeNode(wide.c_str());
    if (!attribute) return nullptr;
    // Only attributes that are present are recorded; a lookup that finds nothing leaves no trace.
    taken_.insert(name);
    return attribute->getValue();
  }

  [[noreturn]] void Bad(const char* name, const std::string& text) const
  {
    throw CEngineError(place_, "attribute " + Quoted(name) + " has a bad value: " + Quoted(text));
  }

  const DOMElement& element_;
  Place place_;
  const ReadOptions& options_;
  // Mutable because Has and Find are const and still have to mark what they looked up.
  mutable std::set<std::string> taken_;
};

// Decides by element name which elements ReadPrimitive handles. A name added here must get its
// branch there as well, since the last branch treats whatever is left as an arc.
bool IsPrimitive(const std::string& name)
{
  static const std::set<std::string> kNames = {"rectangle", "oval", "square", "circle", "arc", "polygon"};
  return kNames.count(name) != 0;
}

class CReader {
public:
  CReader(const xerces_platform::CSecureDomParser& parser, const ReadOptions& options)
      : parser_(parser), options_(options)
  {
  }

  MovieDescription ReadMovie(const DOMElement& element)
  {
    MovieDescription movie;
    // The default values of MovieDescription serve as the fallbacks below, so an attribute that is
    // left out keeps the default of its field.
    movie.place = PlaceOf(element);
    if (movie.place.element != "movie") throw CEngineError(movie.place, "the root element must be <movie>");
    CAttributes a(element, movie.place, options_);
    movie.frameRate = a.Real("frameRate", movie.frameRate);
    // SWF stores the frame rate as 8.8 fixed point, whose whole part ends at 255; 255.5 passes and
    // 256 is refused.
    if (movie.frameRate < 0 || movie.frameRate >= 256.0)
      throw CEngineError(movie.place, "attribute \"frameRate\" is out of range");
    movie.width = a.Twips("width", movie.width);
    movie.height = a.Twips("height", movie.height);
    movie.compressed = a.Flag("compressed", movie.compressed);
    movie.saveObjectsFirst = a.Flag("saveObjectsFirst", movie.saveObjectsFirst);
    movie.background = a.Color("bgColor", movie.background);
    movie.useNetwork = a.Flag("useNetwork", movie.useNetwork);
    const std::string classPath = a.Text("classPath");
    // Splits at semicolons and drops blank entries: "a;;b" yields "a", skips the empty piece at 2,
    // and yields "b". When no semicolon is left, find gives npos and min turns it into the length,
    // so start ends one past it and the loop stops. Folders are kept untrimmed.
    for (std::size_t start = 0; start <= classPath.size();) {
      const std::size_t end = std::min(classPath.find(';', start), classPath.size());
      const std::string folder = classPath.substr(start, end - start);
      if (folder.find_first_not_of(" \t") != std::string::npos) movie.classPath.push_back(folder);
      start = end + 1;
    }
    movie.version = static_cast<int>(a.Integer("SWFVersion", movie.version, 1, 255));
    a.Done();
    // Tests the resulting values and not the attributes, so a default counts like a written value.
    // SWF knows the compressed form from version 6 on.
    if (movie.compressed && movie.version < 6)
      throw CEngineError(movie.place, "a compressed movie needs SWFVersion 6 or later");
    ReadScope(element, movie.root);
    return movie;
  }

private:
  Place PlaceOf(const DOMElement& element) const
  {
    // The local name leaves out a namespace prefix, so the element names compared in this class
    // work with or without one. It is null for nodes made without namespace support, and the tag
    // name then takes its place.
    const XMLCh* name = element.getLocalName() ? element.getLocalName() : element.getTagName();
    return Place{Utf8(name), parser_.LineOf(element)};
  }

  // The element children, with text other than white space refused.
  template <typename F>
  void ForEachChild(const DOMElement& parent, F&& visit)
  {
    // Comments and processing instructions match neither branch and are passed over. The text
    // check blames the parent, since a text node has no element name of its own.
    for (const DOMNode* node = parent.getFirstChild(); node; node = node->getNextSibling()) {
      if (node->getNodeType() == DOMNode::ELEMENT_NODE) {
        const auto& child = static_cast<const DOMElement&>(*node);
        visit(child, PlaceOf(child));
      } else if (node->getNodeType() == DOMNode::TEXT_NODE || node->getNodeType() == DOMNode::CDATA_SECTION_NODE) {
        for (const XMLCh* c = node->getNodeValue(); c && *c; ++c)
          if (*c != u' ' && *c != u'\t' && *c != u'\r' && *c != u'\n')
            throw CEngineError(PlaceOf(parent), "text is not allowed here");
      }
    }
  }

  // Ends the branch for a name that fits nowhere. Being noreturn, it lets callers go on as if
  // their kind had been set.
  [[noreturn]] void Refuse(const Place& place)
  {
    if (place.element == "point") throw CEngineError(place, "the element is only allowed inside <polygon>");
    throw CEngineError(place, "unknown element");
  }

  void ReadScope(const DOMElement& element, Scope& scope)
  {
    ForEachChild(element, [&](const DOMElement& child, const Place& place) {
      // Passing the flag for the three known names makes a foreign element fail in Refuse below
      // with its own name, and not first on one of its attributes.
      NoAttributes(child, place, place.element == "styles" || place.element == "objects" || place.element == "layers");
      // The three lists may come in any order and more than once; each one appends to the same
      // scope.
      if (place.element == "styles")
        ForEachChild(child, [&](const DOMElement& e, const Place& p) { ReadStyle(e, p, scope); });
      else if (place.element == "objects")
        ForEachChild(child, [&](const DOMElement& e, const Place& p) { ReadObject(e, p, scope); });
      else if (place.element == "layers")
        ForEachChild(child, [&](const DOMElement& e, const Place& p) { ReadLayer(e, p, scope); });
      else
        Refuse(place);
    });
  }

  void NoAttributes(const DOMElement& element, const Place& place, bool known)
  {
    if (!known) return;
    CAttributes(element, place, options_).Done();
  }

  void ReadStyle(const DOMElement& element, const Place& place, Scope& scope)
  {
    StyleDef style;
    style.place = place;
    if (place.element == "lineStyle")
      style.kind = StyleDef::Kind::Line;
    else if (place.element == "solidFillStyle")
      style.kind = StyleDef::Kind::SolidFill;
    else
      Refuse(place);
    CAttributes a(element, place, options_);
    style.id = a.Required("id");
    style.color = a.Color("color", Rgba{0, 0, 0, 255});
    // Has to follow the colour, because assigning style.color would overwrite the alpha set here.
    style.color.alpha = static_cast<std::uint8_t>(a.Integer("alpha", 255, 0, 255));
    if (style.kind == StyleDef::Kind::Line) {
      style.width = a.Twips("width", 20);
      // SWF line widths are unsigned 16-bit twips, so 65535 is the top, about 3276 pixels. Without
      // the attribute a line is 20 twips, one pixel, wide.
      if (style.width < 0 || style.width > 65535) throw CEngineError(place, "attribute \"width\" is out of range");
    }
    a.Done();
    NoChildren(element, place);
    scope.styles.push_back(std::move(style));
  }

  void NoChildren(const DOMElement& element, const Place& place)
  {
    // Still goes through ForEachChild, so stray text is refused along with child elements while
    // white space and comments may stay.
    ForEachChild(element, [&](const DOMElement&, const Place& child) {
      throw CEngineError(child, "the element is not allowed inside <" + place.element + ">");
    });
  }

  // The text of a script or an HTML text field: the element's CDATA sections (a "]]>" in the
  // text splits it over two); the white space that indents them is the writer's. Without
  // CDATA, the plain text.
  std::string ElementText(const DOMElement& element, const Place& place)
  {
    // A pass of its own, so that a child element is refused wherever it stands, before text is
    // gathered. ForEachChild cannot serve here because it rejects text.
    for (const DOMNode* node = element.getFirstChild(); node; node = node->getNextSibling())
      if (node->getNodeType() == DOMNode::ELEMENT_NODE)
        throw CEngineError(PlaceOf(static_cast<const DOMElement&>(*node)), "the element is not allowed inside <" + place.element + ">");
    std::string text;
    bool cdata = false;
    for (const DOMNode* node = element.getFirstChild(); node; node = node->getNextSibling())
      if (node->getNodeType() == DOMNode::CDATA_SECTION_NODE) {
        text += Utf8(node->getNodeValue());
        cdata = true;
      }
    return cdata ? text : Utf8(element.getTextContent());
  }

  // A primitive element with its points, defined in `scope` (whose styles it uses).
  std::unique_ptr<ObjectDef> Primitive(const DOMElement& element, const Place& place, const Scope& scope)
  {
    auto object = std::make_unique<ObjectDef>();
    object->place = place;
    object->scope = &scope;
    CAttributes a(element, place, options_);
    ReadPrimitive(a, place, *object);
    a.Done();
    // ReadPrimitive must have run by now, since it sets the kind. Only a polygon may have
    // children, and those must be points.
    if (object->kind == ObjectKind::Polygon)
      ReadPoints(element, *object);
    else
      NoChildren(element, place);
    return object;
  }

  void ReadObject(const DOMElement& element, const Place& place, Scope& scope)
  {
    // Primitives take this way out before an attribute reader is made here, since Primitive makes
    // its own and checks it to the end.
    if (IsPrimitive(place.element)) {
      scope.objects.push_back(Primitive(element, place, scope));
      return;
    }
    auto object = std::make_unique<ObjectDef>();
    object->place = place;
    object->scope = &scope;
    CAttributes a(element, place, options_);
    if (place.element == "shape") {
      object->kind = ObjectKind::Shape;
      object->id = a.Required("id");
      a.Done();
      ForEachChild(element, [&](const DOMElement& child, const Place& childPlace) {
        if (!IsPrimitive(childPlace.element)) {
          if (childPlace.element == "shape") throw CEngineError(childPlace, "a shape cannot hold a shape");
          Refuse(childPlace);
        }
        // The parts belong to the shape and are not added to the scope's own list, yet they look
        // to the same scope for their styles.
        object->parts.push_back(Primitive(child, childPlace, scope));
      });
      if (object->parts.empty()) throw CEngineError(place, "a shape needs at least one primitive");
      scope.objects.push_back(std::move(object));
      return;
    }
    if (place.element == "htmlText") {
      object->kind = ObjectKind::HtmlText;
      object->id = a.Required("id");
      object->x = a.Twips("x", 0);
      object->y = a.Twips("y", 0);
      object->width = a.Twips("width", 0);
      object->height = a.Twips("height", 0);
      if (object->width < 0 || object->height < 0) throw CEngineError(place, "a negative size");
      object->textColor = a.Color("color", object->textColor);
      object->fontId = a.Text("fontId");
      object->fontSize = a.Twips("fontSize", object->fontSize);
      if (object->fontSize < 0 || object->fontSize > 65535) throw CEngineError(place, "attribute \"fontSize\" is out of range");
      object->multiline = a.Flag("multiline", false);
      object->wordWrap = a.Flag("wordWrap", false);
      object->selectable = a.Flag("selectable", false);
      object->autoSize = a.Flag("autoSize", false);
      a.Done();
      object->html = ElementText(element, place);
      scope.objects.push_back(std::move(object));
      return;
    }
    if (place.element == "image") {
      object->kind = ObjectKind::Image;
      object->id = a.Required("id");
      object->x = a.Twips("x", 0);
      object->y = a.Twips("y", 0);
      // Whole numbers here, not lengths: "100" is stored as 100 and "100tw" is refused, while
      // x="100" beside it becomes 2000 twips.
      object->width = static_cast<std::int32_t>(a.Integer("width", 0, 0, 65535));
      object->height = static_cast<std::int32_t>(a.Integer("height", 0, 0, 65535));
      object->jpegQuality = static_cast<int>(a.Integer("jpegQuality", 0, 0, 100));
      object->src = a.Required("src");
      object->smoothing = a.Flag("smoothing", false);
    } else if (place.element == "sprite") {
      object->kind = ObjectKind::Sprite;
      object->id = a.Required("id");
      object->name = a.Text("name");
      object->lockroot = a.Flag("lockroot", true);
      object->src = a.Text("src");
      // The size is the stage's business; an external movie brings its own.
      if (object->src.empty()) {
        // The results are dropped, but the calls still check the values and mark the names as
        // taken, so Done does not refuse them. The rules differ: "100tw" passes here and fails for
        // a sprite with a source.
        a.Twips("width", 0);
        a.Twips("height", 0);
      } else {
        a.Integer("width", 0, 0, std::numeric_limits<std::int32_t>::max());
        a.Integer("height", 0, 0, std::numeric_limits<std::int32_t>::max());
      }
    } else if (place.element == "font") {
      object->kind = ObjectKind::Font;
      object->id = a.Required("id");
      object->src = a.Required("src");
      object->chars = a.Text("chars");
      object->name = a.Text("name");
      object->faceIndex = static_cast<int>(a.Integer("faceIndex", 0, 0, 65535));
      object->kerning = a.Flag("kerning", false);
      object->autoFillChars = a.Flag("autoFillChars", false);
      object->style = a.Text("style");
      // Has tells a missing style, which leaves the field empty, from a written style="", which is
      // refused.
      if (a.Has("style") && object->style != "regular" && object->style != "bold" && object->style != "italic" &&
          object->style != "boldItalic")
        throw CEngineError(place, "attribute \"style\" has a bad value: \"" + object->style + "\"");
      // Fonts finish on their own and return, because the shared ending below would refuse their
      // substitution element.
      a.Done();
      ReadSubstitution(element, place, *object);
      scope.objects.push_back(std::move(object));
      return;
    } else if (place.element == "sound") {
      object->kind = ObjectKind::Sound;
      object->id = a.Required("id");
      object->src = a.Required("src");
      object->name = a.Text("name");
      object->mp3Quality = static_cast<int>(a.Integer("mp3Quality", 0, 0, 320));
      object->keepOriginalQuality = a.Flag("keepOriginalQuality", false);
    } else {
      Refuse(place);
    }
    a.Done();
    // A sprite without a source holds its content inline. Its scope links to the enclosing one and
    // is filled by the same ReadScope, so sprites nest to the depth the description has. With a
    // source, children are refused.
    if (object->kind == ObjectKind::Sprite && object->src.empty()) {
      object->content = std::make_unique<Scope>();
      object->content->parent = &scope;
      ReadScope(element, *object->content);
    } else {
      NoChildren(element, place);
    }
    scope.objects.push_back(std::move(object));
  }

  // rectangle, oval, square, circle, arc and polygon: the styled ids and the geometry.
  void ReadPrimitive(CAttributes& a, const Place& place, ObjectDef& object)
  {
    object.id = a.Required("id");
    object.fillStyle = a.Text("fillStyle");
    object.lineStyle = a.Text("lineStyle");
    const std::string& name = place.element;
    if (name == "polygon") {
      object.kind = ObjectKind::Polygon;
      object.closed = a.Flag("closed", true);
      return;
    }
    object.x = a.Twips("x", 0);
    object.y = a.Twips("y", 0);
    if (name == "rectangle" || name == "oval") {
      object.kind = name == "oval" ? ObjectKind::Oval : ObjectKind::Rectangle;
      object.width = a.Twips("width", 0);
      object.height = a.Twips("height", 0);
    } else if (name == "square") {
      object.kind = ObjectKind::Rectangle;
      object.width = object.height = a.Twips("size", 0);
    } else if (name == "circle") {
      // x and y are the centre.
      object.kind = ObjectKind::Oval;
      const std::int32_t radius = a.Twips("radius", 0);
      // Checked before the box is worked out, so the message speaks of the radius and not of the
      // size.
      if (radius < 0) throw CEngineError(place, "a negative radius");
      // Turns centre and radius into the box an oval has: x=50, y=40, radius=10 are 1000, 800 and
      // 200 twips, giving a corner at 800, 600 and sides of 400.
      object.x -= radius;
      object.y -= radius;
      object.width = object.height = 2 * radius;
    } else {  // arc
      object.kind = ObjectKind::Arc;
      // For an arc, width and height carry the two radii as given, not the full extent as for an
      // oval. Without secondRadius both are equal.
      object.width = a.Twips("radius", 0);
      object.height = a.Twips("secondRadius", object.width);
      object.startAngle = a.Real("startAngle", 0);
      object.endAngle = a.Real("endAngle", 360);
      object.closed = a.Flag("closed", false);
      if (object.width < 0 || object.height < 0) throw CEngineError(place, "a negative radius");
    }
    if (object.width < 0 || object.height < 0) throw CEngineError(place, "a negative size");
  }

  void ReadPoints(const DOMElement& element, ObjectDef& polygon)
  {
    ForEachChild(element, [&](const DOMElement& child, const Place& place) {
      if (place.element != "point") {
        // A misplaced primitive is a known element in the wrong spot, so it gets a message that
        // says so; other names fall to Refuse.
        if (IsPrimitive(place.element))
          throw CEngineError(place, "the element is not allowed inside <polygon>");
        Refuse(place);
      }
      CAttributes a(child, place, options_);
      PointDef point;
      point.x = a.Twips("x", 0);
      point.y = a.Twips("y", 0);
      point.control = a.Flag("control", false);
      a.Done();
      NoChildren(child, place);
      polygon.points.push_back(point);
    });
  }

  void ReadSubstitution(const DOMElement& element, const Place& place, ObjectDef& font)
  {
    bool seen = false;
    ForEachChild(element, [&](const DOMElement& child, const Place& p) {
      // At most one substitution element is allowed; a second one fails with the same message as a
      // foreign element.
      if (p.element != "missingCharactersSubstitution" || seen)
        throw CEngineError(p, "the element is not allowed inside <" + place.element + ">");
      seen = true;
      CAttributes a(child, p, options_);
      const std::string action = a.Text("actionOnFailure");
      if (a.Has("actionOnFailure") && action != "embedNothing")
        throw CEngineError(p, "attribute \"actionOnFailure\" has a bad value: \"" + action + "\"");
      // False when the attribute is missing, as the text is then empty; the check above has let no
      // other value through.
      font.embedNothing = action == "embedNothing";
      a.Done();
      ForEachChild(child, [&](const DOMElement& e, const Place& ep) {
        if (ep.element != "substituteFont") throw CEngineError(ep, "the element is not allowed inside <" + p.element + ">");
        CAttributes sa(e, ep, options_);
        font.substitutes.push_back(sa.Required("src"));
        sa.Done();
        NoChildren(e, ep);
      });
    });
  }

  void ReadLayer(const DOMElement& element, const Place& place, Scope& scope)
  {
    if (place.element != "layer") Refuse(place);
    CAttributes(element, place, options_).Done();
    Layer layer;
    layer.place = place;
    ForEachChild(element, [&](const DOMElement& e, const Place& p) {
      if (p.element != "frame") Refuse(p);
      Frame frame;
      frame.place = p;
      CAttributes a(e, p, options_);
      // The range is wider than the limit so that 65535 gets the message that names it. Values
      // below 0 or above the 32-bit maximum fail inside Integer.
      const std::int64_t index = a.Integer("index", 0, 0, std::numeric_limits<std::int32_t>::max());
      if (index > kLargestFrameIndex) throw CEngineError(p, "a frame index over 65534");
      frame.index = static_cast<int>(index);
      frame.label = a.Text("label");
      a.Done();
      ForEachChild(e, [&](const DOMElement& c, const Place& cp) { frame.commands.push_back(ReadCommand(c, cp)); });
      // Frames stay in document order, with no sorting and no check for repeated indexes at this
      // point.
      layer.frames.push_back(std::move(frame));
    });
    scope.layers.push_back(std::move(layer));
  }

  Command ReadCommand(const DOMElement& element, const Place& place)
  {
    Command command;
    command.place = place;
    CAttributes a(element, place, options_);
    const std::string& name = place.element;
    if (name == "show" || name == "replace" || name == "modify") {
      command.kind = name == "show" ? CommandKind::Show : name == "replace" ? CommandKind::Replace : CommandKind::Modify;
      // Only these three commands read the transform, so moveX on a hide or an export is refused
      // as unknown by Done.
      ReadTransform(a, command);
      // A show names a new instance with "id"; replace and modify refer to one by "showId". Only
      // modify does without an objectId.
      command.instanceId = a.Required(name == "show" ? "id" : "showId");
      if (name != "modify") command.objectId = a.Required("objectId");
    } else if (name == "hide") {
      command.kind = CommandKind::Hide;
      command.instanceId = a.Required("showId");
    } else if (name == "export") {
      command.kind = CommandKind::Export;
      command.objectId = a.Required("objectId");
    } else if (name == "actions") {
      command.kind = CommandKind::Actions;
      a.Done();
      ForEachChild(element, [&](const DOMElement& e, const Place& p) { command.actions.push_back(ReadAction(e, p)); });
      // Returns early because this is the one command with children, which NoChildren below would
      // refuse.
      return command;
    } else {
      Refuse(place);
    }
    a.Done();
    NoChildren(element, place);
    return command;
  }

  ActionDef ReadAction(const DOMElement& element, const Place& place)
  {
    ActionDef action;
    action.place = place;
    CAttributes a(element, place, options_);
    if (place.element == "actionScript") {
      action.kind = ActionDef::Kind::Script;
      action.id = a.Required("id");
      action.src = a.Text("src");
      a.Done();
      action.text = ElementText(element, place);
      // White space is let through so that a script with a source may have its end tag on another
      // line.
      if (!action.src.empty() && action.text.find_first_not_of(" \t\r\n") != std::string::npos)
        throw CEngineError(place, "a script with \"src\" holds no text");
    } else if (place.element == "actionGetURL") {
      action.kind = ActionDef::Kind::GetUrl;
      action.url = a.Required("url");
      action.target = a.Text("target");
      a.Done();
      NoChildren(element, place);
    } else if (place.element == "actionStop") {
      action.kind = ActionDef::Kind::Stop;
      a.Done();
      NoChildren(element, place);
    } else {
      Refuse(place);
    }
    return action;
  }

  // What is left out becomes the identity: scale and multipliers 1, the rest 0. Nothing records
  // which attributes were written, so a modify with only moveX="10" carries 200 twips across, 0
  // down and scale 1.
  void ReadTransform(CAttributes& a, Command& command)
  {
    Matrix& m = command.matrix;
    m.translateX = a.Twips("moveX", 0);
    m.translateY = a.Twips("moveY", 0);
    m.scaleX = ToFixed16(a.Real("scaleX", 1.0));
    m.scaleY = ToFixed16(a.Real("scaleY", 1.0));
    m.rotateSkew0 = ToFixed16(a.Real("skewX", 0.0));
    m.rotateSkew1 = ToFixed16(a.Real("skewY", 0.0));
    ColorTransform& c = command.color;
    // Colour shifts are whole numbers with the same limit on both sides; a shift beyond it is
    // refused, not clamped.
    const auto shift = [&](const char* attribute) {
      return static_cast<std::int32_t>(a.Integer(attribute, 0, -kMaxColorTransformValue, kMaxColorTransformValue));
    };
    c.addRed = shift("shiftRed");
    c.addGreen = shift("shiftGreen");
    c.addBlue = shift("shiftBlue");
    c.addAlpha = shift("shiftAlpha");
    c.multRed = ToFixed8(a.Real("multRed", 1.0));
    c.multGreen = ToFixed8(a.Real("multGreen", 1.0));
    c.multBlue = ToFixed8(a.Real("multBlue", 1.0));
    c.multAlpha = ToFixed8(a.Real("multAlpha", 1.0));
  }

  const xerces_platform::CSecureDomParser& parser_;
  const ReadOptions& options_;
};

}  // namespace

MovieDescription ReadDescription(std::string_view xml, const ReadOptions& options)
{
  xerces_platform::CSecureDomParser parser;
  // Has to be switched on before parsing, since the places in the error messages take their line
  // from the parser.
  parser.RecordLineNumbers(true);
  const xerces_platform::DomDocumentPtr document = parser.Parse(xml);
  if (!document)
    throw CEngineError("malformed XML: " + kmtutils::EncodeUtf8(kmtutils::FromUtf16(parser.Error().ToString())));
  // The parser and the document are locals that live until the walk is over; the reader keeps only
  // a reference to the parser and asks it for the line of each element.
  return CReader(parser, options).ReadMovie(*document->getDocumentElement());
}

}  // namespace velloc
