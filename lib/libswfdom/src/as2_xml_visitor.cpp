/*
 * Writes a movie model as the XML that the AS2 engine compiles. VisitMovie opens the root element
 * and walks styles, objects and layers; the model's items call back through Accept to the method
 * for their type, which adds its element below the top of a shared stack. A method with children
 * writes its attributes, pushes its element while the children are visited, and closes it once the
 * push has ended. Lengths go through the Twips helper, except the sizes of images and of sprites
 * with a source file, which are whole pixels.
 */
#include "libswfdom/as2_xml_visitor.h"

#include <cmath>

#include "description_common.h"
#include "fastxml/xml_node.h"
#include "kmtutils/text.h"
#include "libswfdom/actions.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/instances.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/styles.h"
#include "libswfdom/timeline.h"
#include "libswfdom/visitor_primitives.h"

namespace libswfdom {

using fastxml::CXmlCDataSection;
using fastxml::CXmlNodeElement;

using description::CStackHelper;
using description::Flag;
using description::Twips;

namespace {

// Compared with GetExportType: an item with value 2 is left out, and other values are written.
// Points, hide commands and actions are not tested.
constexpr int kAs3Only = 2;
// Upper limit for the index attribute: frame 65535 keeps its number, and frame 70000 is written as
// 65535.
constexpr int kLargestFrameIndex = 65535;

// The int has COLORREF layout with red in the lowest byte, so 0x0000FF is pure red. An HTML color
// puts red first, so the number cannot simply be printed as hex.
std::wstring Color(int colorref) { return kmtutils::ColorToHtml(static_cast<win32::COLORREF>(colorref)); }

// Styles are referred to by id. An empty id means the primitive has no such style, and the
// attribute is left out instead of being written empty.
void WriteStyledIds(CXmlNodeElement& element, const CStyledPrimitive& primitive)
{
  element.SetAttributeString(L"id", primitive.GetId());
  if (!primitive.GetFillStyle().empty()) element.SetAttributeString(L"fillStyle", primitive.GetFillStyle());
  if (!primitive.GetLineStyle().empty()) element.SetAttributeString(L"lineStyle", primitive.GetLineStyle());
}

void WriteBox(CXmlNodeElement& parent, const wchar_t* name, const CBoxPrimitive& box)
{
  CXmlNodeElement element(name, parent);
  WriteStyledIds(element, box);
  element.SetAttributeString(L"x", Twips(box.GetX()));
  element.SetAttributeString(L"y", Twips(box.GetY()));
  element.SetAttributeString(L"width", Twips(box.GetWidth()));
  element.SetAttributeString(L"height", Twips(box.GetHeight()));
  element.Close();
}

// The name lists do not follow the storage order: moveX is first here, while index 0 of
// TransformMatrix is scaleX, and the shift names come before the multipliers although
// CColorTransform holds the multipliers first. The description helpers match names to values, so
// reordering a list would put values under wrong names.
void WriteTransform(CXmlNodeElement& element, const CTransformCommandBase& command)
{
  static const description::MatrixNames kMatrix = {{L"moveX", L"moveY", L"scaleX", L"scaleY", L"skewX", L"skewY"}};
  static const description::ColorNames kColor = {
      {L"shiftRed", L"shiftGreen", L"shiftBlue", L"shiftAlpha", L"multRed", L"multGreen", L"multBlue", L"multAlpha"}};
  description::WriteMatrixAttributes(element, command.GetMatrix(), kMatrix);
  description::WriteColorAttributes(element, command.GetColorTransform(), kColor);
}

}  // namespace

// The document is referenced, not owned, and must outlive the writer. The pushed elements are
// locals of the running visit methods, so an element may stay on the stack just while its method
// is active.
struct CFastSwfDomToXmlVisitorAS2::Impl {
  explicit Impl(fastxml::IXmlDocument& document) : document(document) {}

  // Needs a pushed element. VisitMovie alone builds on the document itself, so it has to be the
  // entry point for the other methods.
  CXmlNodeElement& Top() const { return description::Top(stack); }

  fastxml::IXmlDocument& document;
  description::ElementStack stack;
};

CFastSwfDomToXmlVisitorAS2::CFastSwfDomToXmlVisitorAS2(fastxml::IXmlDocument& document) : impl_(new Impl(document)) {}

CFastSwfDomToXmlVisitorAS2::~CFastSwfDomToXmlVisitorAS2() = default;

void CFastSwfDomToXmlVisitorAS2::VisitMovie(CMovieObject& movie)
{
  CXmlNodeElement element(L"movie", impl_->document);
  element.SetAttributeDouble(L"frameRate", movie.GetFrameRate());
  element.SetAttributeString(L"width", Twips(movie.GetWidth()));
  element.SetAttributeString(L"height", Twips(movie.GetHeight()));
  element.SetAttributeInt(L"compressed", Flag(movie.IsCompressed()));
  element.SetAttributeInt(L"saveObjectsFirst", Flag(movie.GetSaveObjectsFirst()));
  element.SetAttributeString(L"bgColor", Color(movie.GetBackgroundColor()));
  element.SetAttributeInt(L"useNetwork", Flag(movie.GetUseNetwork()));
  // A version of 0 or less counts as not set and leaves the attribute out.
  if (movie.GetSwfVersion() > 0) element.SetAttributeInt(L"SWFVersion", movie.GetSwfVersion());
  {
    CStackHelper pushed(impl_->stack, element);
    // Styles go before objects and objects before layers, so the ids that primitives and show
    // commands refer to are written ahead of their use.
    VisitStyles(*movie.GetStyles());
    VisitObjects(*movie.GetObjects());
    VisitLayers(*movie.GetLayers());
  }
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitStyles(CStylesCollection& styles)
{
  // The count includes styles that later skip themselves, so a collection holding nothing but
  // export type 2 styles still gives an empty styles element.
  if (styles.GetCount() == 0) return;
  CXmlNodeElement element(L"styles", impl_->Top());
  {
    CStackHelper pushed(impl_->stack, element);
    for (std::size_t i = 0; i < styles.GetCount(); ++i) styles.GetStyle(i)->Accept(*this);
  }
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitObjects(CObjectsCollection& objects)
{
  if (objects.GetCount() == 0) return;
  CXmlNodeElement element(L"objects", impl_->Top());
  {
    CStackHelper pushed(impl_->stack, element);
    // Accept picks the method by the object's real type. A nested sprite leads back here through
    // VisitSprite, one level deeper on the stack.
    for (std::size_t i = 0; i < objects.GetCount(); ++i) objects.GetObject(i)->Accept(*this);
  }
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitLayers(CLayersCollection& layers)
{
  if (layers.GetCount() == 0) return;
  CXmlNodeElement element(L"layers", impl_->Top());
  {
    CStackHelper pushed(impl_->stack, element);
    for (std::size_t i = 0; i < layers.GetCount(); ++i) VisitLayer(*layers.GetLayer(i));
  }
  element.Close();
}

// Regroups the layer's tracks by frame: the outer loop goes over frame numbers, the inner one over
// tracks, which is what GetFrame and GetFrameCount deal in here. If tracks 0 and 1 both hold
// commands at frame 5, one frame element gets those of track 0, then those of track 1. A layer
// without commands returns before its labels are read.
void CFastSwfDomToXmlVisitorAS2::VisitLayer(CLayerObject& layer)
{
  if (!layer.HasCommands()) return;
  CXmlNodeElement element(L"layer", impl_->Top());
  {
    CStackHelper pushedLayer(impl_->stack, element);
    for (int n : description::CommandFrames(layer)) {
      CXmlNodeElement frame(L"frame", element);
      // Just the written index is limited; the label and the commands are still looked up by the
      // real number n.
      frame.SetAttributeInt(L"index", n > kLargestFrameIndex ? kLargestFrameIndex : n);
      const std::wstring label = layer.GetFrameLabel(n);
      if (!label.empty()) frame.SetAttributeString(L"label", label);
      {
        CStackHelper pushedFrame(impl_->stack, frame);
        for (std::size_t i = 0; i < layer.GetFrameCount(); ++i) {
          const auto track = layer.GetFrame(i);
          if (track->HasCommandsAt(n)) track->AcceptCommandsAt(*this, n);
        }
      }
      frame.Close();
    }
  }
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitLineStyle(CLineStyle& style)
{
  if (style.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"lineStyle", impl_->Top());
  element.SetAttributeString(L"id", style.GetId());
  element.SetAttributeString(L"color", Color(style.GetColor()));
  element.SetAttributeInt(L"alpha", style.GetAlpha());
  element.SetAttributeString(L"width", Twips(style.GetWidth()));
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitSolidFillStyle(CSolidFillStyle& style)
{
  if (style.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"solidFillStyle", impl_->Top());
  element.SetAttributeString(L"id", style.GetId());
  element.SetAttributeString(L"color", Color(style.GetColor()));
  element.SetAttributeInt(L"alpha", style.GetAlpha());
  element.Close();
}

// A sprite has two forms. With a source file it is a reference: sizes are whole pixels, and its
// own styles, objects and layers are not written. Without one, its content is nested as in a movie
// and sizes go through Twips. A size that was not set is left out in both.
void CFastSwfDomToXmlVisitorAS2::VisitSprite(CSpritePrimitive& sprite)
{
  if (sprite.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"sprite", impl_->Top());
  element.SetAttributeString(L"id", sprite.GetId());
  if (!sprite.GetName().empty()) element.SetAttributeString(L"name", sprite.GetName());
  element.SetAttributeInt(L"lockroot", Flag(sprite.GetLockRoot()));
  if (!sprite.GetSourceFile().empty()) {
    if (sprite.HasWidth()) element.SetAttributeInt(L"width", description::RoundPixels(sprite.GetWidth()));
    if (sprite.HasHeight()) element.SetAttributeInt(L"height", description::RoundPixels(sprite.GetHeight()));
    element.SetAttributeString(L"src", sprite.GetSourceFile());
  } else {
    if (sprite.HasWidth()) element.SetAttributeString(L"width", Twips(sprite.GetWidth()));
    if (sprite.HasHeight()) element.SetAttributeString(L"height", Twips(sprite.GetHeight()));
    CStackHelper pushed(impl_->stack, element);
    VisitStyles(*sprite.GetStyles());
    VisitObjects(*sprite.GetObjects());
    VisitLayers(*sprite.GetLayers());
  }
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitSound(CSoundObject& sound)
{
  if (sound.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"sound", impl_->Top());
  element.SetAttributeString(L"id", sound.GetId());
  element.SetAttributeString(L"src", sound.GetSourceFile());
  if (!sound.GetName().empty()) element.SetAttributeString(L"name", sound.GetName());
  // Exactly one of the two quality attributes is written: a bitrate of 0 stands for keeping the
  // original quality.
  if (sound.GetMp3Bitrate() != 0)
    element.SetAttributeInt(L"mp3Quality", sound.GetMp3Bitrate());
  else
    element.SetAttributeInt(L"keepOriginalQuality", 1);
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitImage(CImagePrimitive& image)
{
  if (image.GetExportType() == kAs3Only) return;
  const auto size = description::RoundImageSize(image.GetWidth(), image.GetHeight());
  CXmlNodeElement element(L"image", impl_->Top());
  element.SetAttributeString(L"id", image.GetId());
  element.SetAttributeString(L"x", Twips(image.GetX()));
  element.SetAttributeString(L"y", Twips(image.GetY()));
  element.SetAttributeInt(L"width", size.width);
  element.SetAttributeInt(L"height", size.height);
  element.SetAttributeInt(L"jpegQuality", image.GetJpegQuality());
  element.SetAttributeString(L"src", image.GetSourceFile());
  element.SetAttributeInt(L"smoothing", Flag(image.GetSmoothing()));
  element.Close();
}

// A bitmap among the objects leaves no element and raises no error.
void CFastSwfDomToXmlVisitorAS2::VisitBitmap(CBitmapPrimitive&) {}

// Optional attributes appear when they carry something: characters, alternate name, style, and a
// face index other than 0. The missing characters are handled while the element is still open,
// since the helper works on it.
void CFastSwfDomToXmlVisitorAS2::VisitFont(CFontObject& font)
{
  if (font.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"font", impl_->Top());
  element.SetAttributeString(L"id", font.GetId());
  element.SetAttributeString(L"src", font.GetSourceFile());
  if (!font.GetChars().empty()) element.SetAttributeString(L"chars", font.GetChars());
  if (!font.GetAlternateName().empty()) element.SetAttributeString(L"name", font.GetAlternateName());
  if (font.GetFaceIndex() != 0) element.SetAttributeInt(L"faceIndex", font.GetFaceIndex());
  element.SetAttributeInt(L"kerning", Flag(font.GetKerning()));
  element.SetAttributeInt(L"autoFillChars", Flag(font.IsAutoFillChars()));
  if (font.HasStyle()) element.SetAttributeText(L"style", description::FontStyleText(font));
  description::WriteMissingCharacters(element, font, L"src");
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitRectangle(CRectanglePrimitive& rectangle)
{
  if (rectangle.GetExportType() == kAs3Only) return;
  WriteBox(impl_->Top(), L"rectangle", rectangle);
}

void CFastSwfDomToXmlVisitorAS2::VisitOval(COvalPrimitive& oval)
{
  if (oval.GetExportType() == kAs3Only) return;
  WriteBox(impl_->Top(), L"oval", oval);
}

void CFastSwfDomToXmlVisitorAS2::VisitSquare(CSquarePrimitive& square)
{
  if (square.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"square", impl_->Top());
  WriteStyledIds(element, square);
  element.SetAttributeString(L"x", Twips(square.x));
  element.SetAttributeString(L"y", Twips(square.y));
  element.SetAttributeString(L"size", Twips(square.size));
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitCircle(CCirclePrimitive& circle)
{
  if (circle.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"circle", impl_->Top());
  WriteStyledIds(element, circle);
  element.SetAttributeString(L"x", Twips(circle.x));
  element.SetAttributeString(L"y", Twips(circle.y));
  element.SetAttributeString(L"radius", Twips(circle.radius));
  element.Close();
}

// The angles are passed on unconverted, unlike the lengths. The closed attribute is written when
// true, matching the member's default of false; VisitPolygon does the reverse, as polygons are
// closed by default.
void CFastSwfDomToXmlVisitorAS2::VisitArc(CArcPrimitive& arc)
{
  if (arc.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"arc", impl_->Top());
  WriteStyledIds(element, arc);
  element.SetAttributeString(L"x", Twips(arc.x));
  element.SetAttributeString(L"y", Twips(arc.y));
  element.SetAttributeString(L"radius", Twips(arc.radius));
  element.SetAttributeString(L"secondRadius", Twips(arc.secondRadius));
  element.SetAttributeDouble(L"startAngle", arc.startAngle);
  element.SetAttributeDouble(L"endAngle", arc.endAngle);
  if (arc.closed) element.SetAttributeText(L"closed", L"true");
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitPolygon(CPolygonPrimitive& polygon)
{
  if (polygon.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"polygon", impl_->Top());
  WriteStyledIds(element, polygon);
  if (!polygon.closed) element.SetAttributeText(L"closed", L"false");
  {
    CStackHelper pushed(impl_->stack, element);
    for (const auto& point : polygon.points) point->Accept(*this);
  }
  element.Close();
}

// Tests no export type: VisitPolygon sends its points here after testing the polygon itself.
void CFastSwfDomToXmlVisitorAS2::VisitPoint(CPointPrimitive& point)
{
  CXmlNodeElement element(L"point", impl_->Top());
  element.SetAttributeString(L"x", Twips(point.GetX()));
  element.SetAttributeString(L"y", Twips(point.GetY()));
  if (point.IsControlPoint()) element.SetAttributeText(L"control", L"true");
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitShape(CShapePrimitive& shape)
{
  if (shape.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"shape", impl_->Top());
  element.SetAttributeString(L"id", shape.GetId());
  {
    CStackHelper pushed(impl_->stack, element);
    // Primitives of the kinds that test their export type do so here too, so a written shape may
    // hold fewer children than the vector, or none.
    for (const auto& primitive : shape.primitives) primitive->Accept(*this);
  }
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitText(CTextPrimitive& text)
{
  if (text.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"htmlText", impl_->Top());
  element.SetAttributeString(L"id", text.GetId());
  element.SetAttributeString(L"x", Twips(text.x));
  element.SetAttributeString(L"y", Twips(text.y));
  // The field gets whole pixels, rounded up, so no text is cut off.
  element.SetAttributeString(L"width", Twips(std::ceil(text.width)));
  // A height of 12.2 becomes 13 before the conversion, while 12.0 stays 12.
  element.SetAttributeString(L"height", Twips(std::ceil(text.height)));
  element.SetAttributeString(L"color", Color(text.color));
  if (!text.fontId.empty()) element.SetAttributeString(L"fontId", text.fontId);
  // Size 0 means that none was chosen, so the attribute is left out.
  if (text.fontSize != 0.0f) element.SetAttributeString(L"fontSize", Twips(text.fontSize));
  element.SetAttributeInt(L"multiline", Flag(text.multiline));
  element.SetAttributeInt(L"wordWrap", Flag(text.wordWrap));
  element.SetAttributeInt(L"selectable", Flag(text.selectable));
  element.SetAttributeInt(L"autoSize", 1);
  // The text holds markup of its own; CDATA keeps it as character data, so its tags do not become
  // elements of this document.
  CXmlCDataSection html(text.htmlText, element);
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitMask(CMaskPrimitive& mask)
{
  if (mask.GetExportType() == kAs3Only || !mask.graphic) return;
  // The masking graphic stands in the mask's place under the mask's id.
  mask.graphic->SetId(mask.GetId());
  // The graphic keeps the mask's id in the model after the write, and its own export type can
  // still suppress the element.
  mask.graphic->Accept(*this);
}

// Introduces the instance: the id attribute is the name that showId in replace, modify and hide
// elements refers to, whereas objectId names the object being placed.
void CFastSwfDomToXmlVisitorAS2::VisitShowCommand(CShowCommand& command)
{
  if (command.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"show", impl_->Top());
  WriteTransform(element, command);
  element.SetAttributeString(L"id", command.GetInstanceId());
  element.SetAttributeString(L"objectId", command.GetObjectId());
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitReplaceCommand(CReplaceCommand& command)
{
  if (command.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"replace", impl_->Top());
  WriteTransform(element, command);
  element.SetAttributeString(L"showId", command.GetInstanceId());
  element.SetAttributeString(L"objectId", command.GetObjectId());
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitModifyCommand(CModifyCommand& command)
{
  if (command.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"modify", impl_->Top());
  WriteTransform(element, command);
  element.SetAttributeString(L"showId", command.GetInstanceId());
  element.Close();
}

// Needs the instance id alone, as hiding carries no transform, and is written without an export
// type test.
void CFastSwfDomToXmlVisitorAS2::VisitHideCommand(CHideCommand& command)
{
  CXmlNodeElement element(L"hide", impl_->Top());
  element.SetAttributeString(L"showId", command.GetInstanceId());
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitExportCommand(CExportCommand& command)
{
  if (command.GetExportType() == kAs3Only) return;
  CXmlNodeElement element(L"export", impl_->Top());
  element.SetAttributeString(L"objectId", command.GetObjectId());
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitFontExportCommand(CFontExportCommand& command) { VisitExportCommand(command); }

// Object-mask commands are written as the plain command of their kind; the plain command's
// own export type (0) applies.
void CFastSwfDomToXmlVisitorAS2::VisitHideObjectMaskCommand(CHideObjectMaskCommand& command)
{
  // The temporary command lives until the end of this statement, long enough for the visit.
  VisitHideCommand(*CHideCommand::Create(command.instanceId));
}

void CFastSwfDomToXmlVisitorAS2::VisitReplaceObjectMaskCommand(CReplaceObjectMaskCommand& command)
{
  // Create takes the matrix but not the colors. Without the copy in the next line, the plain
  // command would lose the color transform of the mask command. The modify and show variants below
  // follow the same steps.
  auto plain = CReplaceCommand::Create(command.GetInstanceId(), command.objectId, command.GetMatrix());
  plain->SetColorTransform(command.GetColorTransform());
  VisitReplaceCommand(*plain);
}

void CFastSwfDomToXmlVisitorAS2::VisitModifyObjectMaskCommand(CModifyObjectMaskCommand& command)
{
  auto plain = CModifyCommand::Create(command.GetInstanceId(), command.GetMatrix());
  plain->SetColorTransform(command.GetColorTransform());
  VisitModifyCommand(*plain);
}

void CFastSwfDomToXmlVisitorAS2::VisitShowObjectMaskCommand(CShowObjectMaskCommand& command)
{
  auto plain = CShowCommand::Create(command.GetInstanceId(), command.objectId, command.GetMatrix());
  plain->SetColorTransform(command.GetColorTransform());
  VisitShowCommand(*plain);
}

void CFastSwfDomToXmlVisitorAS2::VisitActionsCommand(CActionsCommand& command)
{
  if (command.GetCount() == 0) return;
  CXmlNodeElement element(L"actions", impl_->Top());
  {
    CStackHelper pushed(impl_->stack, element);
    // The count includes ActionScript 3 code, which writes nothing, so a command with just that
    // gives an empty actions element.
    for (std::size_t i = 0; i < command.GetCount(); ++i) command.GetAction(i)->Accept(*this);
  }
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitActionScript2(CActionScript2& action)
{
  CXmlNodeElement element(L"actionScript", impl_->Top());
  element.SetAttributeString(L"id", action.GetId());
  // The source file wins over the text when both are set. Inline script goes into CDATA because
  // angle brackets and ampersands are common in code.
  if (!action.GetSourceFile().empty()) {
    element.SetAttributeString(L"src", action.GetSourceFile());
  } else {
    CXmlCDataSection script(action.GetSourceText(), element);
  }
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitGetUrlAction(CGetUrlAction& action)
{
  CXmlNodeElement element(L"actionGetURL", impl_->Top());
  element.SetAttributeString(L"url", action.url);
  if (!action.target.empty()) element.SetAttributeString(L"target", action.target);
  element.Close();
}

void CFastSwfDomToXmlVisitorAS2::VisitStopAction(CStopAction&)
{
  CXmlNodeElement element(L"actionStop", impl_->Top());
  element.Close();
}

// These kinds have no element in the AS2 XML. The empty bodies let a walk over a mixed model pass
// them by.
void CFastSwfDomToXmlVisitorAS2::VisitObjectMaskInstance(CObjectMaskInstance&) {}
void CFastSwfDomToXmlVisitorAS2::VisitVisibleInstance(CVisibleInstance&) {}
void CFastSwfDomToXmlVisitorAS2::VisitActionScript3(CActionScript3&) {}
void CFastSwfDomToXmlVisitorAS2::VisitReserved() {}

}  // namespace libswfdom
