/*
 * Turns a movie's object tree into an XML description for ActionScript 3 and writes classes for
 * the code found on its timelines. VisitMovie drives the work: definitions first, then the stage
 * and its frames, then the exports. Each visit method attaches its element to the top of one
 * shared stack, so a container pushes its own element before its children accept the visitor. The
 * class writer, the current frame and the export lists are shared by the movie and its sprites, so
 * nested sprites have to be finished before the enclosing timeline is visited.
 */
#include "libswfdom/as3_xml_visitor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "description_common.h"
#include "fastxml/xml_node.h"
#include "kmtutils/paths.h"
#include "kmtutils/text.h"
#include "libswfdom/actions.h"
#include "libswfdom/class_writer.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/instances.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_master.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/styles.h"
#include "libswfdom/tarn_action_script.h"
#include "libswfdom/timeline.h"
#include "libswfdom/visitor_primitives.h"

namespace libswfdom {

using description::CStackHelper;
using description::FillTemplate;
using description::Flag;
using description::Twips;
using fastxml::CXmlCDataSection;
using fastxml::CXmlNodeElement;
using fastxml::CXmlNodeElementNonEmpty;

namespace {

// The value of GetExportType() on which a visit method returns early, so that the item leaves no
// trace in the output.
constexpr int kAs2Only = 1;
// Frame indices count from 0, so a duration derived from this limit is at most 16000.
constexpr int kLargestAs3FrameIndex = 15999;
// VisitMovie raises a lower version to this one: 6 is written as 9, while 10 stays 10.
constexpr int kLowestVersion = 9;
constexpr float kDefaultFontSize = 12.0f;

// The try block keeps a failing navigateToURL from stopping the rest of the frame's code.
// VisitGetUrlAction escapes both values, which stand inside string literals here.
const wchar_t kGetUrlTemplate[] =
    L"try {navigateToURL(new URLRequest(\"{URL}\"), \"{TARGET}\");} catch(e:Error){}";
// The class is looked up by name at run time, so the generated code holds no compile-time
// reference to it. The variable img is also the one that kImagePositionTemplate sets.
const wchar_t kImportedImageTemplate[] =
    L"import flash.utils.*\nvar img:DisplayObject = new (getDefinitionByName(\"{CLASS_NAME}\") as Class);\n"
    L"addChild(img);\n";
// Only valid straight after kImportedImageTemplate, which declares img.
const wchar_t kImagePositionTemplate[] = L"img.x = {X};\nimg.y = {Y};\n";

// "#rrggbb", with two more digits of alpha unless it is opaque.
std::wstring Color(int colorref, unsigned char alpha)
{
  static const wchar_t kHex[] = L"0123456789abcdef";
  std::wstring text = kmtutils::ColorToHtml(static_cast<win32::COLORREF>(colorref));
  // An opaque colour keeps the six-digit form. Otherwise alpha is added as two hex digits, high
  // half first: 128 is 0x80 and gives "80", 10 gives "0a".
  if (alpha != 255) {
    text += kHex[alpha >> 4];
    text += kHex[alpha & 0xF];
  }
  return text;
}

// A fill of black at alpha 0 is written as colour 1: the compiler takes an all-zero fill for
// no fill at all.
std::wstring FillColor(int colorref, unsigned char alpha)
{
  // The mask leaves the unused top byte of the colour out of the test. Black at alpha 128 is not
  // changed, because its alpha digits already keep it from being all zero.
  if ((colorref & 0xFFFFFF) == 0 && alpha == 0) colorref = 1;
  return Color(colorref, alpha);
}

// Exact comparison is enough: the test only decides whether a transform can be left out, and a
// value that is merely close to 1 is still written.
bool IsIdentity(const CColorTransform& c)
{
  return c.multRed == 1.0f && c.multGreen == 1.0f && c.multBlue == 1.0f && c.multAlpha == 1.0f && c.addRed == 0 &&
         c.addGreen == 0 && c.addBlue == 0 && c.addAlpha == 0;
}

// The frame after the last one that holds content, or 0 when the content ends in frame 0. A
// collection without any track has no content; it is left as it is rather than given an empty
// layer just to be measured.
int Duration(CLayersCollection& layers)
{
  bool hasTrack = false;
  for (std::size_t i = 0; i < layers.GetCount() && !hasTrack; ++i) hasTrack = layers.GetLayer(i)->GetFrameCount() > 0;
  if (!hasTrack) return 0;
  // With content up to frame 24 the result is 25. A last frame of 20000 is first cut to 15999 and
  // gives 16000. A last frame of 0 gives 0, on which callers leave the duration attribute out.
  const int last = std::min(layers.GetLongestTimeLine()->GetLastFrame(), kLargestAs3FrameIndex);
  return last > 0 ? last + 1 : 0;
}

// A JPEG quality of 0 selects lossless PNG; any other value selects JPEG and is passed on as the
// quality.
void WriteBitmapSettings(CXmlNodeElement& parent, const CBitmapPrimitive& bitmap)
{
  // VisitImage rounds with the same helper, so the size of an image element and that of the bitmap
  // embedded in it agree.
  const auto size = description::RoundImageSize(bitmap.GetWidth(), bitmap.GetHeight());
  CXmlNodeElement settings(L"embedSettings", parent);
  settings.SetAttributeInt(L"width", size.width);
  settings.SetAttributeInt(L"height", size.height);
  settings.SetAttributeText(L"formatSelectionMode", L"usePreferredFormat");
  if (bitmap.GetJpegQuality() != 0) {
    settings.SetAttributeText(L"preferredFormat", L"photoJpeg");
    settings.SetAttributeInt(L"jpegQuality", bitmap.GetJpegQuality());
  } else {
    settings.SetAttributeText(L"preferredFormat", L"losslessPng");
    settings.SetAttributeText(L"format", L"losslessPng");
  }
  settings.Close();
}

void WritePoint(CXmlNodeElement& parent, const wchar_t* name, float x, float y)
{
  CXmlNodeElement point(name, parent);
  point.SetAttributeString(L"x", Twips(x));
  point.SetAttributeString(L"y", Twips(y));
  point.Close();
}

// The stage of a wrapped clip: one instance of the clip's only resource.
void WriteSingleInstanceStage(CXmlNodeElement& parent, const std::wstring& objectId)
{
  CXmlNodeElement stage(L"stage", parent);
  CXmlNodeElement instance(L"visibleInstance", stage);
  instance.SetAttributeString(L"objectId", objectId);
  instance.Close();
  stage.Close();
}

}  // namespace

// Holds the state that has to survive from one visit method to the next, together with the writers
// that several of them share.
struct CFastSwfDomToXmlVisitorAS3::Impl {
  Impl(fastxml::IXmlDocument& document, const std::wstring& classFolder) : document(document), classWriter(classFolder)
  {
  }

  // The innermost element now open, to which new children are attached. It changes only through
  // CStackHelper objects, so the scope of such a helper decides where output lands.
  CXmlNodeElement& Top() const { return description::Top(stack); }

  // With package "res" the name "Ball" becomes "res.Ball"; without a package it stays "Ball".
  // Exports and written classes both pass through here, which keeps their names equal.
  std::wstring Qualified(const std::wstring& name) const { return package.empty() ? name : package + L"." + name; }

  // The record goes to the export list that is current in the script. Inside VisitSprite, between
  // PushExports and PopExports, that is the sprite's own list; otherwise it is that of the
  // enclosing clip or movie.
  void AddResourceExport(const std::wstring& id, const std::wstring& qualifiedName, int frameIndex)
  {
    CTarnExportInfo record;
    record.resourceId = id;
    record.className = qualifiedName;
    record.frameIndex = frameIndex;
    script.GetExports().AddExport(record);
  }

  // With the objects saved first, a named object is exported at frame 0; otherwise its name is
  // kept for the export command that places the export in its frame.
  void Register(const std::wstring& id, const std::wstring& className)
  {
    if (saveObjectsFirst)
      AddResourceExport(id, Qualified(className), 0);
    else
      classNames[id] = className;
  }

  // Expects the element being changed on top of the stack. An empty objectId, a false placed and a
  // zIndex of -1 each mean that the attribute is left out, so the instance keeps what it had. The
  // frame number matters too: in frame 0 an identity transform is omitted, as nothing came before
  // it that it would have to undo.
  void WriteProperties(const CTransformCommandBase& command, bool color, bool placed, const std::wstring& objectId,
                       int zIndex)
  {
    static const description::MatrixNames kMatrix = {
        {L"translateX", L"translateY", L"scaleX", L"scaleY", L"rotateSkew0", L"rotateSkew1"}};
    static const description::ColorNames kColor = {
        {L"redAdd", L"greenAdd", L"blueAdd", L"alphaAdd", L"redMul", L"greenMul", L"blueMul", L"alphaMul"}};
    CXmlNodeElement properties(L"properties", Top());
    if (!objectId.empty()) properties.SetAttributeString(L"objectId", objectId);
    if (placed) properties.SetAttributeInt(L"placedOnDisplay", 1);
    if (zIndex != -1) properties.SetAttributeInt(L"zIndex", zIndex);
    // After the first frame a change always states the whole transform.
    if (frame != 0 || command.GetMatrix() != kIdentityMatrix) {
      CXmlNodeElement matrix(L"matrixTransform", properties);
      description::WriteMatrixAttributes(matrix, command.GetMatrix(), kMatrix);
      matrix.Close();
    }
    // A mask passes color as false and never gets this element. For other instances an identity
    // colour is still written after frame 0, because it may have to cancel a tint set by an
    // earlier change.
    if (color && (frame != 0 || !IsIdentity(command.GetColorTransform()))) {
      CXmlNodeElement transform(L"colorTransform", properties);
      description::WriteColorAttributes(transform, command.GetColorTransform(), kColor);
      transform.Close();
    }
    properties.Close();
  }

  // `changeVisible` or `changeObjectMask` of an instance, with the command's properties.
  void WriteChange(const wchar_t* name, const CTransformCommand& command, bool color, bool placed,
                   const std::wstring& objectId)
  {
    CXmlNodeElement element(name, Top());
    element.SetAttributeString(L"instanceId", command.GetInstanceId());
    {
      // WriteProperties attaches to the top of the stack, so the change element has to be pushed
      // for the length of this block.
      CStackHelper pushed(stack, element);
      // The stacking position is only stated where an instance is declared, so a change passes -1
      // and leaves it out.
      WriteProperties(command, color, placed, objectId, -1);
    }
    element.Close();
  }

  // A change that takes the instance off the display.
  void WriteHide(const wchar_t* name, const std::wstring& instanceId)
  {
    CXmlNodeElement element(name, Top());
    element.SetAttributeString(L"instanceId", instanceId);
    CXmlNodeElement properties(L"properties", element);
    properties.SetAttributeInt(L"placedOnDisplay", 0);
    properties.Close();
    element.Close();
  }

  // Writes nothing for an empty list, so a clip without exports gets no empty element. The kind of
  // a record decides its element name and how it refers to its data: a file path for a binary
  // array, an id for a font or another resource.
  void WriteExports(CXmlNodeElement& parent, const CTarnExports& exports)
  {
    if (exports.IsEmpty()) return;
    CXmlNodeElement element(L"exports", parent);
    for (std::size_t i = 0; i < exports.GetExportCount(); ++i) {
      const CTarnExportInfo& record = exports.GetExport(i);
      const wchar_t* name = record.font ? L"fontExport" : record.binaryArray ? L"binaryArrayExport" : L"resourceExport";
      CXmlNodeElement child(name, element);
      // A font export made by VisitFontExportCommand carries no class name, and then the attribute
      // is absent. Other kinds always state theirs.
      if (!record.font || !record.className.empty()) child.SetAttributeString(L"className", record.className);
      if (record.hasFrame) child.SetAttributeInt(L"frameIndex", record.frameIndex);
      if (record.binaryArray) {
        CXmlNodeElement file(L"file", child);
        file.SetAttributeString(L"path", record.filePath);
        file.Close();
      } else {
        child.SetAttributeString(record.font ? L"fontId" : L"resourceId", record.resourceId);
      }
      child.Close();
    }
    element.Close();
  }

  // Has to run after the resources and layers were visited, because those visits fill the script's
  // exports and decide whether there is a main class.
  void WriteActionScript(CXmlNodeElement& parent)
  {
    CXmlNodeElement element(L"actionScript", parent);
    if (!script.GetMainClassName().empty()) element.SetAttributeString(L"mainClass", script.GetMainClassName());
    if (script.GetComponentCount() > 0) {
      CXmlNodeElement libraries(L"swcLibraries", element);
      for (std::size_t i = 0; i < script.GetComponentCount(); ++i) {
        const CSwcLibraryInfo& entry = script.GetComponent(i);
        CXmlNodeElement library(L"library", libraries);
        library.SetAttributeString(L"path", entry.path);
        static const wchar_t* const kEmbedTypes[] = {L"requiredAtCompileTime", L"all", L"none"};
        // The type is an index into the table: 0 gives requiredAtCompileTime, 1 all, 2 none. The
        // range test guards the array access, and a value outside it leaves the attribute out.
        if (entry.embedType >= 0 && entry.embedType <= 2)
          library.SetAttributeText(L"embedTypes", kEmbedTypes[entry.embedType]);
        library.SetAttributeInt(L"frameIndex", entry.frameIndex);
        library.Close();
      }
      libraries.Close();
    }
    WriteExports(element, script.GetExports());
    element.Close();
  }

  // The definitions of a movie or sprite, when it has any.
  void WriteResources(CSwfDomVisitor& self, CXmlNodeElement& parent, CStylesCollection& styles,
                      CObjectsCollection& objects, const wchar_t* scope)
  {
    if (styles.GetCount() == 0 && objects.GetCount() == 0) return;
    CXmlNodeElement resources(L"resources", parent);
    if (scope) resources.SetAttributeText(L"scope", scope);
    {
      CStackHelper pushed(stack, resources);
      // Styles come first, so that they are defined ahead of the objects that refer to them by id.
      self.VisitStyles(styles);
      self.VisitObjects(objects);
    }
    resources.Close();
  }

  // The graphics wrapper of a primitive that stands on its own; its parts inside a container
  // have none.
  std::unique_ptr<CStackHelper> OpenGraphics(const std::wstring& id, const float* pivotX, const float* pivotY)
  {
    if (!topLevel) return nullptr;
    auto wrapper = std::make_shared<CXmlNodeElement>(L"graphics", Top());
    if (pivotX) wrapper->SetAttributeString(L"pivotX", Twips(*pivotX));
    if (pivotY) wrapper->SetAttributeString(L"pivotY", Twips(*pivotY));
    wrapper->SetAttributeString(L"id", id);
    return std::make_unique<CStackHelper>(stack, wrapper);
  }

  // References attach to the graphics wrapper, which has to be on top of the stack. A part inside
  // a container has no wrapper and so gets no references; an empty id means that the primitive has
  // no such style.
  void WriteStyleReferences(const std::wstring& fillStyle, const std::wstring& lineStyle)
  {
    if (!topLevel) return;
    if (!fillStyle.empty()) {
      CXmlNodeElement reference(L"fillStyleRef", Top());
      reference.SetAttributeString(L"id", fillStyle);
      reference.Close();
    }
    if (!lineStyle.empty()) {
      CXmlNodeElement reference(L"lineStyleRef", Top());
      reference.SetAttributeString(L"id", lineStyle);
      reference.Close();
    }
  }

  // Shared by rectangles, squares, ovals and circles, which differ only in the element name and in
  // how they arrive at their box. The upper left corner also serves as the pivot of the wrapper.
  void WriteBoxShape(const wchar_t* name, const CStyledPrimitive& primitive, float x, float y, float width, float height)
  {
    // Opened before the shape so that Top() below is the wrapper. It also outlives the shape,
    // since locals are destroyed in reverse order.
    const auto graphics = OpenGraphics(primitive.GetId(), &x, &y);
    CXmlNodeElement shape(name, Top());
    shape.SetAttributeString(L"x", Twips(x));
    shape.SetAttributeString(L"y", Twips(y));
    shape.SetAttributeString(L"width", Twips(width));
    shape.SetAttributeString(L"height", Twips(height));
    shape.Close();
    WriteStyleReferences(primitive.GetFillStyle(), primitive.GetLineStyle());
  }

  fastxml::IXmlDocument& document;
  // Open elements, innermost on top.
  description::ElementStack stack;
  // Collects libraries, the main class name and nested export lists until WriteActionScript or
  // WriteExports puts them out.
  CTarnActionScript script;
  // Reused for the movie and for each sprite. It must be cleared after nested definitions are done
  // and before a clip's own layers are visited.
  CClassWriter classWriter;
  // The frame being visited. It selects short or full transforms in WriteProperties and places
  // frame code and exports.
  int frame = 0;
  // The position of the layer being declared, or -1 when there are fewer than two layers and no
  // stacking order has to be stated.
  int layerIndex = -1;
  // Taken from the movie. It selects between exporting at frame 0 from Register and exporting from
  // the export commands.
  bool saveObjectsFirst = true;
  // False while the parts of a shape or image are written: they then leave out their own ids,
  // wrappers and style references.
  bool topLevel = true;
  std::wstring package;
  // Class names by object id, filled while definitions are visited and read by VisitExportCommand
  // during the later timeline visit.
  std::map<std::wstring, std::wstring> classNames;
};

namespace {

// Clears the top-level graphic flag while a container writes its parts.
class CPartsScope {
public:
  explicit CPartsScope(bool& topLevel) : topLevel_(topLevel), saved_(topLevel) { topLevel_ = false; }
  ~CPartsScope() { topLevel_ = saved_; }
  CPartsScope(const CPartsScope&) = delete;
  CPartsScope& operator=(const CPartsScope&) = delete;

private:
  bool& topLevel_;
  bool saved_;
};

}  // namespace

CFastSwfDomToXmlVisitorAS3::CFastSwfDomToXmlVisitorAS3(fastxml::IXmlDocument& document, const std::wstring& classFolder)
    : impl_(new Impl(document, classFolder))
{
}

CFastSwfDomToXmlVisitorAS3::~CFastSwfDomToXmlVisitorAS3() = default;

void CFastSwfDomToXmlVisitorAS3::VisitMovie(CMovieObject& movie)
{
  // Both settings must be in place before the resources are visited, because Register already uses
  // them for the first named object.
  impl_->saveObjectsFirst = movie.GetSaveObjectsFirst();
  impl_->package = movie.GetResourcesPackage();

  // The root is attached to the document itself, as no element is on the stack yet.
  CXmlNodeElement element(L"movie", impl_->document);
  element.SetAttributeString(L"width", Twips(movie.GetWidth()));
  element.SetAttributeString(L"height", Twips(movie.GetHeight()));
  element.SetAttributeDouble(L"frameRate", movie.GetFrameRate());
  element.SetAttributeString(L"backgroundColor", Color(movie.GetBackgroundColor(), 255));
  element.SetAttributeInt(L"isCompressed", Flag(movie.IsCompressed()));
  element.SetAttributeInt(L"useNetwork", Flag(movie.GetUseNetwork()));
  // Left out when 0, that is when all content sits in frame 0.
  const int duration = Duration(*movie.GetLayers());
  if (duration > 0) element.SetAttributeInt(L"duration", duration);
  element.SetAttributeInt(L"version", std::max(movie.GetSwfVersion(), kLowestVersion));
  {
    CStackHelper pushed(impl_->stack, element);
    impl_->WriteResources(*this, element, *movie.GetStyles(), *movie.GetObjects(), L"global");

    // Sprites among the resources used the same class writer. Clearing it only now drops what they
    // left; clearing it before WriteResources would mix the last sprite's code into the main
    // class.
    impl_->classWriter.Clear();
    VisitLayers(*movie.GetLayers());
    if (!movie.GetMainClassInterface().empty()) impl_->classWriter.SetInterface(movie.GetMainClassInterface());
    // The main class is named and written only when the layers or the interface gave the writer
    // something. The same qualified name goes into the XML and to the class writer, so the
    // mainClass attribute matches the class.
    if (!impl_->classWriter.IsEmpty()) {
      const std::wstring mainClass = impl_->Qualified(movie.GetMovieMaster()->GetMainClassName());
      impl_->script.SetMainClassName(mainClass);
      impl_->classWriter.WriteClass(mainClass);
    }

    // Libraries and binary data join the resource exports gathered during the visits above, so
    // that a single element can hold them all.
    for (std::size_t i = 0; i < movie.GetComponentCount(); ++i) impl_->script.AddComponent(movie.GetComponent(i));
    for (std::size_t i = 0; i < movie.GetAs3ExportCount(); ++i) {
      const CAs3ExportInfo entry = movie.GetAs3Export(i);
      CTarnExportInfo record;
      record.className = entry.className;
      record.frameIndex = entry.kind;
      record.binaryArray = true;
      record.filePath = entry.sourceFile;
      impl_->script.GetExports().AddExport(record);
    }
    // Any one of the three is reason enough for the element; without them the movie gets none.
    if (!impl_->script.GetMainClassName().empty() || !impl_->script.GetExports().IsEmpty() ||
        impl_->script.GetComponentCount() > 0)
      impl_->WriteActionScript(element);
  }
  element.Close();
}

void CFastSwfDomToXmlVisitorAS3::VisitStyles(CStylesCollection& styles)
{
  for (std::size_t i = 0; i < styles.GetCount(); ++i) styles.GetStyle(i)->Accept(*this);
}

void CFastSwfDomToXmlVisitorAS3::VisitObjects(CObjectsCollection& objects)
{
  for (std::size_t i = 0; i < objects.GetCount(); ++i) objects.GetObject(i)->Accept(*this);
}

// Works in two passes. The first declares instances on the stage, and the second writes the frames
// that change them, since a change names an instance by its id and needs it declared. It serves
// the movie and sprites alike and attaches the stage to the clip on top of the stack.
void CFastSwfDomToXmlVisitorAS3::VisitLayers(CLayersCollection& layers)
{
  CXmlNodeElement stage(L"stage", impl_->Top());
  {
    CStackHelper pushedStage(impl_->stack, stage);
    // A sprite visited earlier leaves its last frame number here. Without the reset, the
    // declarations below would be written as later changes, with identity transforms spelled out.
    impl_->frame = 0;
    // Instance ids already declared on this stage, across all layers: an id met again in the same
    // or another layer is not declared a second time.
    std::set<std::wstring> declared;
    for (std::size_t i = 0; i < layers.GetCount(); ++i) {
      const auto layer = layers.GetLayer(i);
      // With three layers their instances get the z-indices 0, 1 and 2. A single layer gives -1,
      // and no z-index is written.
      impl_->layerIndex = layers.GetCount() >= 2 ? static_cast<int>(i) : -1;
      CObjectInstanceCollection& instances = layer->GetInstances();
      for (std::size_t j = 0; j < instances.GetInstanceCount(); ++j) {
        const auto instance = instances.GetInstance(j);
        // The export type is tested first, so a skipped instance does not claim its id, and a
        // later instance with the same id can still be declared.
        if (instance->GetExportType() == kAs2Only || !declared.insert(instance->GetInstanceId()).second) continue;
        instance->Accept(*this);
      }
    }
    // Written only when some frame of some layer writes something.
    CXmlNodeElementNonEmpty timeline(L"timeline", stage);
    {
      CStackHelper pushedTimeline(impl_->stack, timeline);
      for (std::size_t i = 0; i < layers.GetCount(); ++i) VisitLayer(*layers.GetLayer(i));
    }
    timeline.Close();
  }
  stage.Close();
}

// Visits the layer frame by frame rather than track by track, so that commands of different tracks
// in one frame share one frame element. Each layer adds its own frame elements to the common
// timeline. Action commands write no XML; they feed the class writer, which takes its frame number
// from the shared state set here.
void CFastSwfDomToXmlVisitorAS3::VisitLayer(CLayerObject& layer)
{
  if (!layer.HasCommands()) return;
  for (int n : description::CommandFrames(layer)) {
    // Set before any command is visited: transforms, frame code and exports all read it.
    impl_->frame = n;
    // A frame in which no command writes anything leaves no element.
    CXmlNodeElementNonEmpty frame(L"frame", impl_->Top());
    frame.SetAttributeInt(L"index", std::min(n, kLargestAs3FrameIndex));
    {
      CStackHelper pushed(impl_->stack, frame);
      for (std::size_t i = 0; i < layer.GetFrameCount(); ++i) {
        const auto track = layer.GetFrame(i);
        if (track->HasCommandsAt(n)) track->AcceptCommandsAt(*this, n);
      }
    }
    frame.Close();
  }
}

// Declares an instance on the stage and adds a member with its id to the clip's class, which lets
// frame code refer to it by that name. The id doubles as the instance name.
void CFastSwfDomToXmlVisitorAS3::VisitVisibleInstance(CVisibleInstance& instance)
{
  const CShowCommand& command = *instance.GetCommand();
  const std::wstring id = instance.GetInstanceId();
  CXmlNodeElement element(L"visibleInstance", impl_->Top());
  element.SetAttributeString(L"objectId", command.GetObjectId());
  element.SetAttributeString(L"id", id);
  element.SetAttributeString(L"name", id);
  // An instance that starts in frame 5 is declared hidden without a transform, and
  // VisitShowCommand states its full transform in frame 5. One that starts in frame 0 gets
  // transform and placement here, and its show command then writes nothing.
  if (instance.GetFrame() != 0) {
    // Declared now, shown by its show command in its own frame.
    CXmlNodeElement properties(L"properties", element);
    properties.SetAttributeInt(L"placedOnDisplay", 0);
    if (impl_->layerIndex != -1) properties.SetAttributeInt(L"zIndex", impl_->layerIndex);
    properties.Close();
  } else {
    CStackHelper pushed(impl_->stack, element);
    impl_->WriteProperties(command, true, true, std::wstring(), impl_->layerIndex);
  }
  element.Close();
  impl_->classWriter.AddMember(id);
}

// A mask is always declared hidden, even when it starts in frame 0, because
// VisitShowObjectMaskCommand writes its change in the first frame as well.
void CFastSwfDomToXmlVisitorAS3::VisitObjectMaskInstance(CObjectMaskInstance& instance)
{
  CXmlNodeElement element(L"objectMaskInstance", impl_->Top());
  element.SetAttributeString(L"objectId", instance.objectId);
  element.SetAttributeString(L"id", instance.GetInstanceId());
  element.SetAttributeString(L"maskedInstance", instance.maskedInstanceId);
  CXmlNodeElement properties(L"properties", element);
  properties.SetAttributeInt(L"placedOnDisplay", 0);
  properties.Close();
  element.Close();
}

void CFastSwfDomToXmlVisitorAS3::VisitShowCommand(CShowCommand& command)
{
  // In the first frame the stage's declaration already places the instance.
  if (command.GetExportType() == kAs2Only || impl_->frame == 0) return;
  impl_->WriteChange(L"changeVisible", command, true, true, std::wstring());
}

// Passes placed as false, so the instance stays on or off the display as it was and only its
// transform changes.
void CFastSwfDomToXmlVisitorAS3::VisitModifyCommand(CModifyCommand& command)
{
  if (command.GetExportType() == kAs2Only) return;
  impl_->WriteChange(L"changeVisible", command, true, false, std::wstring());
}

// Differs from a modify only in the object id, which gives the existing instance another object to
// show while its own id stays the same.
void CFastSwfDomToXmlVisitorAS3::VisitReplaceCommand(CReplaceCommand& command)
{
  if (command.GetExportType() == kAs2Only) return;
  impl_->WriteChange(L"changeVisible", command, true, false, command.GetObjectId());
}

void CFastSwfDomToXmlVisitorAS3::VisitHideCommand(CHideCommand& command)
{
  impl_->WriteHide(L"changeVisible", command.GetInstanceId());
}

// Masks take no colour.
void CFastSwfDomToXmlVisitorAS3::VisitShowObjectMaskCommand(CShowObjectMaskCommand& command)
{
  impl_->WriteChange(L"changeObjectMask", command, false, true, std::wstring());
}

void CFastSwfDomToXmlVisitorAS3::VisitModifyObjectMaskCommand(CModifyObjectMaskCommand& command)
{
  impl_->WriteChange(L"changeObjectMask", command, false, false, std::wstring());
}

void CFastSwfDomToXmlVisitorAS3::VisitReplaceObjectMaskCommand(CReplaceObjectMaskCommand& command)
{
  impl_->WriteChange(L"changeObjectMask", command, false, false, command.objectId);
}

void CFastSwfDomToXmlVisitorAS3::VisitHideObjectMaskCommand(CHideObjectMaskCommand& command)
{
  impl_->WriteHide(L"changeObjectMask", command.instanceId);
}

// Does its work only when objects are not saved first; otherwise Register already exported the
// object at frame 0, and a second record would repeat it. An object without a recorded name is
// passed over. The lookup relies on definitions being visited before layers.
void CFastSwfDomToXmlVisitorAS3::VisitExportCommand(CExportCommand& command)
{
  if (command.GetExportType() == kAs2Only || impl_->saveObjectsFirst) return;
  const auto found = impl_->classNames.find(command.GetObjectId());
  if (found == impl_->classNames.end()) return;
  impl_->AddResourceExport(command.GetObjectId(), impl_->Qualified(found->second), impl_->frame);
}

void CFastSwfDomToXmlVisitorAS3::VisitFontExportCommand(CFontExportCommand& command)
{
  if (command.GetExportType() == kAs2Only || impl_->saveObjectsFirst) return;
  // No class name is set, and WriteExports then leaves that attribute out for a font.
  CTarnExportInfo record;
  record.resourceId = command.GetObjectId();
  record.frameIndex = impl_->frame;
  record.font = true;
  impl_->script.GetExports().AddExport(record);
}

void CFastSwfDomToXmlVisitorAS3::VisitActionsCommand(CActionsCommand& command)
{
  for (std::size_t i = 0; i < command.GetCount(); ++i) command.GetAction(i)->Accept(*this);
}

// Sends each part of the action to its place in the class being built: imports, code tied to the
// current frame, and class code, which belongs to no frame. Empty parts are not passed on.
void CFastSwfDomToXmlVisitorAS3::VisitActionScript3(CActionScript3& action)
{
  CClassWriter& writer = impl_->classWriter;
  for (std::size_t i = 0; i < action.GetImportCount(); ++i) writer.AddImport(action.GetImport(i));
  if (!action.GetFrameCode().empty()) writer.AddFrameCode(action.GetFrameCode(), static_cast<std::uint32_t>(impl_->frame));
  if (!action.GetClassCode().empty()) writer.AppendClassCode(action.GetClassCode());
}

// ActionScript 2 code has no place in this output, so the action is dropped.
void CFastSwfDomToXmlVisitorAS3::VisitActionScript2(CActionScript2&) {}

void CFastSwfDomToXmlVisitorAS3::VisitStopAction(CStopAction&)
{
  impl_->classWriter.AddFrameCode(L"stop();\n", static_cast<std::uint32_t>(impl_->frame));
}

void CFastSwfDomToXmlVisitorAS3::VisitGetUrlAction(CGetUrlAction& action)
{
  // Both values go inside string literals: escaped, neither can end its literal.
  impl_->classWriter.AddImport(L"flash.net.*");
  impl_->classWriter.AddFrameCode(FillTemplate(kGetUrlTemplate, {{L"{URL}", kmtutils::EscapeScriptString(action.url)},
                                                                 {L"{TARGET}", kmtutils::EscapeScriptString(action.target)}}),
                                  static_cast<std::uint32_t>(impl_->frame));
}

// The stroke is described by a nested solid fill, which has no id of its own since the line style
// carries it.
void CFastSwfDomToXmlVisitorAS3::VisitLineStyle(CLineStyle& style)
{
  if (style.GetExportType() == kAs2Only) return;
  CXmlNodeElement element(L"lineStyle", impl_->Top());
  element.SetAttributeString(L"id", style.GetId());
  element.SetAttributeString(L"thickness", Twips(style.GetWidth()));
  CXmlNodeElement fill(L"solidFillStyle", element);
  fill.SetAttributeString(L"color", FillColor(style.GetColor(), style.GetAlpha()));
  fill.Close();
  element.Close();
}

void CFastSwfDomToXmlVisitorAS3::VisitSolidFillStyle(CSolidFillStyle& style)
{
  if (style.GetExportType() == kAs2Only) return;
  CXmlNodeElement element(L"solidFillStyle", impl_->Top());
  // The id is optional here, so a style without one gets no empty attribute.
  if (!style.GetId().empty()) element.SetAttributeString(L"id", style.GetId());
  element.SetAttributeString(L"color", FillColor(style.GetColor(), style.GetAlpha()));
  element.Close();
}

// Takes one of four paths: a plain swf source, a swf source with a size, any other source file,
// and a sprite with its own layers. All four write the sprite's id on the outermost element, so
// references to the sprite work the same way whichever path was taken.
void CFastSwfDomToXmlVisitorAS3::VisitSprite(CSpritePrimitive& sprite)
{
  if (sprite.GetExportType() == kAs2Only) return;
  // Done before PushExports below, so the sprite's export goes to the enclosing list and not to
  // its own.
  if (!sprite.GetName().empty()) impl_->Register(sprite.GetId(), sprite.GetName());

  const std::wstring& source = sprite.GetSourceFile();
  if (!source.empty()) {
    // Lower-casing makes "SWF" and "swf" take the same path.
    const std::wstring extension = kmtutils::ToLower(kmtutils::GetExtension(source));
    if (extension == L"swf") {
      // Both dimensions must be present and positive before a box can be used for scaling;
      // otherwise the file is embedded at its own size.
      if (!(sprite.HasWidth() && sprite.HasHeight() && sprite.GetWidth() > 0 && sprite.GetHeight() > 0)) {
        CXmlNodeElement clip(L"swfClip", impl_->Top());
        clip.SetAttributeString(L"id", sprite.GetId());
        clip.SetAttributeString(L"source", source);
        clip.Close();
        return;
      }
      // A sized movie is wrapped so that it is scaled to its box.
      const std::wstring clipId = sprite.GetId() + L"_" + extension;
      CXmlNodeElement element(L"movieClip", impl_->Top());
      element.SetAttributeString(L"id", sprite.GetId());
      CXmlNodeElement grid(L"scalingGrid", element);
      grid.SetAttributeInt(L"width", description::RoundPixels(sprite.GetWidth()));
      grid.SetAttributeInt(L"height", description::RoundPixels(sprite.GetHeight()));
      grid.SetAttributeInt(L"x", 0);
      grid.SetAttributeInt(L"y", 0);
      grid.Close();
      CXmlNodeElement resources(L"resources", element);
      CXmlNodeElement clip(L"swfClip", resources);
      clip.SetAttributeString(L"id", clipId);
      clip.SetAttributeString(L"source", source);
      clip.Close();
      resources.Close();
      WriteSingleInstanceStage(element, clipId);
      element.Close();
      return;
    }
    // Any other file is an image shown by a clip of its own.
    const auto image = CImagePrimitive::Create(sprite.GetMovie(), 0, 0, sprite.HasWidth() ? sprite.GetWidth() : 0,
                                               sprite.HasHeight() ? sprite.GetHeight() : 0, source);
    CXmlNodeElement element(L"movieClip", impl_->Top());
    element.SetAttributeString(L"id", sprite.GetId());
    CXmlNodeElement resources(L"resources", element);
    {
      CStackHelper pushed(impl_->stack, resources);
      image->Accept(*this);
    }
    resources.Close();
    WriteSingleInstanceStage(element, image->GetId());
    element.Close();
    return;
  }

  CXmlNodeElement element(L"movieClip", impl_->Top());
  element.SetAttributeString(L"id", sprite.GetId());
  const int duration = Duration(*sprite.GetLayers());
  if (duration > 0) element.SetAttributeInt(L"duration", duration);
  {
    CStackHelper pushed(impl_->stack, element);
    // From here on, names registered by nested objects and exports made in the sprite's frames go
    // to a fresh list that belongs to this clip.
    impl_->script.PushExports();
    if (sprite.HasWidth() && sprite.HasHeight()) {
      CXmlNodeElement grid(L"scalingGrid", element);
      grid.SetAttributeString(L"width", Twips(sprite.GetWidth()));
      grid.SetAttributeString(L"height", Twips(sprite.GetHeight()));
      grid.SetAttributeInt(L"x", 0);
      grid.SetAttributeInt(L"y", 0);
      grid.Close();
    }
    impl_->WriteResources(*this, element, *sprite.GetStyles(), *sprite.GetObjects(), nullptr);
    // Same order as in VisitMovie: nested sprites have just used the shared writer, so it is
    // cleared between the definitions and the sprite's own layers.
    impl_->classWriter.Clear();
    VisitLayers(*sprite.GetLayers());
    // Must come before PopExports, after which GetExports() returns the enclosing list again.
    impl_->WriteExports(element, impl_->script.GetExports());
    impl_->script.PopExports();

    // Reached after PopExports, so the export added for an unnamed sprite lands in the enclosing
    // list, where a named sprite's would be too. For an id of "s1" and package "res", the export
    // and the class are both called "res.s1".
    if (!impl_->classWriter.IsEmpty()) {
      // A sprite without a name is exported under its id so that its class is linked.
      std::wstring className = sprite.GetName();
      if (className.empty()) {
        className = sprite.GetId();
        impl_->AddResourceExport(sprite.GetId(), impl_->Qualified(className), 0);
      }
      impl_->classWriter.WriteClass(impl_->Qualified(className));
    }
  }
  element.Close();
}

void CFastSwfDomToXmlVisitorAS3::VisitSound(CSoundObject& sound)
{
  if (sound.GetExportType() == kAs2Only) return;
  if (!sound.GetName().empty()) impl_->Register(sound.GetId(), sound.GetName());
  CXmlNodeElement element(L"sound", impl_->Top());
  element.SetAttributeString(L"id", sound.GetId());
  element.SetAttributeString(L"source", sound.GetSourceFile());
  CXmlNodeElement settings(L"embedSettings", element);
  settings.SetAttributeText(L"format", L"MP3");
  // A bitrate of 0 means that none was requested, and the source keeps its own parameters where
  // possible.
  if (sound.GetMp3Bitrate() != 0) {
    settings.SetAttributeText(L"parametersSelectionMode", L"useCustom");
    settings.SetAttributeInt(L"mp3Bitrate", sound.GetMp3Bitrate());
  } else {
    settings.SetAttributeText(L"parametersSelectionMode", L"preferOriginal");
  }
  settings.Close();
  element.Close();
}

// Serves both as a definition of its own and as the inner part of an image. In the second case the
// id is left out, because the image element around it already has it.
void CFastSwfDomToXmlVisitorAS3::VisitBitmap(CBitmapPrimitive& bitmap)
{
  if (bitmap.GetExportType() == kAs2Only) return;
  CXmlNodeElement element(L"bitmap", impl_->Top());
  if (impl_->topLevel) element.SetAttributeString(L"id", bitmap.GetId());
  element.SetAttributeString(L"source", bitmap.GetSourceFile());
  WriteBitmapSettings(element, bitmap);
  element.Close();
}

// Ends in one of two ways: an image imported at run time becomes a small clip with code, while any
// other becomes an image element with its bitmap inside.
void CFastSwfDomToXmlVisitorAS3::VisitImage(CImagePrimitive& image)
{
  if (image.GetExportType() == kAs2Only) return;
  if (const auto reference = image.GetRuntimeImport()) {
    // An imported image is a clip that makes an instance of the class at run time.
    const auto sprite = CSpritePrimitive::Create(image.GetMovie());
    sprite->SetId(image.GetId());
    // Using the id as the name as well makes VisitSprite register the clip and gives its class a
    // name of its own.
    sprite->SetName(image.GetId());
    std::wstring code = FillTemplate(kImportedImageTemplate,
                                     {{L"{CLASS_NAME}", kmtutils::EscapeScriptString(reference->className)}});
    // At the origin the position lines are not needed, as a new display object starts at 0, 0.
    if (image.GetX() != 0 || image.GetY() != 0)
      code += FillTemplate(kImagePositionTemplate,
                   {{L"{X}", kmtutils::FloatToWString(image.GetX(), 3)},
                    {L"{Y}", kmtutils::FloatToWString(image.GetY(), 3)}});
    // The code sits in frame 0 of a layer made for it, so the ordinary path through VisitLayers
    // and VisitActionScript3 turns it into the clip's class.
    sprite->GetLayers()->AddLayer()->AddFrame()->AddActions(0)->AddActionScript3(code);
    VisitSprite(*sprite);
    return;
  }

  const auto size = description::RoundImageSize(image.GetWidth(), image.GetHeight());
  CXmlNodeElement element(L"image", impl_->Top());
  element.SetAttributeString(L"id", image.GetId());
  element.SetAttributeString(L"x", Twips(image.GetX()));
  element.SetAttributeString(L"y", Twips(image.GetY()));
  // The pivot equals the position, so transforms of an instance act around the image's upper left
  // corner.
  element.SetAttributeString(L"pivotX", Twips(image.GetX()));
  element.SetAttributeString(L"pivotY", Twips(image.GetY()));
  element.SetAttributeInt(L"width", size.width);
  element.SetAttributeInt(L"height", size.height);
  element.SetAttributeInt(L"smoothed", Flag(image.GetSmoothing()));
  {
    CStackHelper pushed(impl_->stack, element);
    // Makes VisitBitmap leave out the id for the length of this block.
    CPartsScope parts(impl_->topLevel);
    // Called directly: Accept would dispatch on the object's own type and lead back to VisitImage.
    VisitBitmap(image);
  }
  element.Close();
}

// A font imported at run time is only a reference to a class, with an address if there is one, and
// needs no embedding settings. An embedded font names its source file and which of its characters
// to take.
void CFastSwfDomToXmlVisitorAS3::VisitFont(CFontObject& font)
{
  if (font.GetExportType() == kAs2Only) return;
  if (const auto reference = font.GetRuntimeImport()) {
    CXmlNodeElement element(L"runtimeImportedFont", impl_->Top());
    element.SetAttributeString(L"id", font.GetId());
    element.SetAttributeString(L"className", reference->className);
    if (!reference->swfUrl.empty()) element.SetAttributeString(L"swfURL", reference->swfUrl);
    element.Close();
    return;
  }

  CXmlNodeElement element(L"embeddedFont", impl_->Top());
  element.SetAttributeString(L"id", font.GetId());
  element.SetAttributeString(L"source", font.GetSourceFile());
  // Face 0 is left implicit; only another face of the source is named.
  if (font.GetFaceIndex() != 0) element.SetAttributeInt(L"faceIndex", font.GetFaceIndex());
  if (font.HasStyle()) element.SetAttributeText(L"style", description::FontStyleText(font));
  CXmlNodeElement settings(L"embedSettings", element);
  settings.SetAttributeInt(L"includeKerningInfo", Flag(font.GetKerning()));
  if (!font.GetAlternateName().empty()) {
    settings.SetAttributeString(L"alternateName", font.GetAlternateName());
    // Kept whatever the value of saveObjectsFirst, though it is read only when an export command
    // names this font.
    impl_->classNames[font.GetId()] = font.GetAlternateName();
  }
  // An empty character list stands for the whole font, not for no characters.
  if (font.GetChars().empty()) {
    settings.SetAttributeText(L"charactersSelectionMode", L"entireFont");
  } else {
    CXmlNodeElement additional(L"additionalCharacters", settings);
    CXmlNodeElement characters(L"characters", additional);
    characters.SetAttributeString(L"value", font.GetChars());
    characters.Close();
    additional.Close();
  }
  description::WriteMissingCharacters(settings, font, L"source");
  settings.Close();
  element.Close();
}

// Text without a font is skipped, since the element has to refer to one.
void CFastSwfDomToXmlVisitorAS3::VisitText(CTextPrimitive& text)
{
  if (text.GetExportType() == kAs2Only || text.fontId.empty()) return;
  CXmlNodeElement element(L"text", impl_->Top());
  element.SetAttributeString(L"id", text.GetId());
  element.SetAttributeString(L"x", Twips(text.x));
  element.SetAttributeString(L"y", Twips(text.y));
  element.SetAttributeString(L"pivotX", Twips(text.x));
  element.SetAttributeString(L"pivotY", Twips(text.y));
  // The field gets whole pixels, rounded up, so no text is cut off.
  element.SetAttributeString(L"width", Twips(std::ceil(text.width)));
  element.SetAttributeString(L"height", Twips(std::ceil(text.height)));
  // A size of 0 counts as not set and becomes 12.
  element.SetAttributeString(L"fontSize", Twips(text.fontSize != 0.0f ? text.fontSize : kDefaultFontSize));
  element.SetAttributeString(L"color", Color(text.color, 255));
  CXmlNodeElement font(L"fontRef", element);
  font.SetAttributeString(L"id", text.fontId);
  font.Close();
  CXmlNodeElement options(L"formatOptions", element);
  options.SetAttributeInt(L"multiline", Flag(text.multiline));
  options.SetAttributeInt(L"wordWrap", Flag(text.wordWrap));
  options.SetAttributeInt(L"selectable", Flag(text.selectable));
  // Always on, because the content is passed as HTML in the CDATA section below.
  options.SetAttributeInt(L"html", 1);
  options.Close();
  // Added while the text element is still open, since the section becomes its child.
  CXmlCDataSection html(text.htmlText, element);
  element.Close();
}

void CFastSwfDomToXmlVisitorAS3::VisitRectangle(CRectanglePrimitive& rectangle)
{
  if (rectangle.GetExportType() == kAs2Only) return;
  impl_->WriteBoxShape(L"rectangleShape", rectangle, rectangle.GetX(), rectangle.GetY(), rectangle.GetWidth(),
                       rectangle.GetHeight());
}

void CFastSwfDomToXmlVisitorAS3::VisitOval(COvalPrimitive& oval)
{
  if (oval.GetExportType() == kAs2Only) return;
  impl_->WriteBoxShape(L"ellipseShape", oval, oval.GetX(), oval.GetY(), oval.GetWidth(), oval.GetHeight());
}

void CFastSwfDomToXmlVisitorAS3::VisitSquare(CSquarePrimitive& square)
{
  if (square.GetExportType() == kAs2Only) return;
  impl_->WriteBoxShape(L"rectangleShape", square, square.x, square.y, square.size, square.size);
}

// The box follows from centre and radius: centre (50, 40) with radius 10 gives x 40, y 30 and a
// side of 20.
void CFastSwfDomToXmlVisitorAS3::VisitCircle(CCirclePrimitive& circle)
{
  if (circle.GetExportType() == kAs2Only) return;
  impl_->WriteBoxShape(L"ellipseShape", circle, circle.x - circle.radius, circle.y - circle.radius, 2 * circle.radius,
                       2 * circle.radius);
}

void CFastSwfDomToXmlVisitorAS3::VisitArc(CArcPrimitive& arc)
{
  if (arc.GetExportType() == kAs2Only) return;
  // The first radius is horizontal and the second vertical. Centre (100, 80) with radii 30 and 20
  // gives a box at (70, 60), 60 wide and 40 high; the angles then select the part of that ellipse
  // to draw.
  const float x = arc.x - arc.radius;
  const float y = arc.y - arc.secondRadius;
  const auto graphics = impl_->OpenGraphics(arc.GetId(), &x, &y);
  CXmlNodeElement shape(L"arcShape", impl_->Top());
  shape.SetAttributeString(L"x", Twips(x));
  shape.SetAttributeString(L"y", Twips(y));
  shape.SetAttributeString(L"width", Twips(2 * arc.radius));
  shape.SetAttributeString(L"height", Twips(2 * arc.secondRadius));
  shape.SetAttributeDouble(L"startAngle", arc.startAngle);
  shape.SetAttributeDouble(L"endAngle", arc.endAngle);
  // Only a closed arc gets the attribute; an open one leaves it out.
  if (arc.closed) shape.SetAttributeText(L"enclose", L"true");
  shape.Close();
  impl_->WriteStyleReferences(arc.GetFillStyle(), arc.GetLineStyle());
}

// Turns a point list into line and curve segments. Point 0 is always the start, whether or not it
// is marked as a control point. Only the first segment states a start, since each later one
// continues from the previous end. No segment is added from the last point back to the first, so a
// closed outline has to end with a point equal to its first.
void CFastSwfDomToXmlVisitorAS3::VisitPolygon(CPolygonPrimitive& polygon)
{
  if (polygon.GetExportType() == kAs2Only) return;
  const auto graphics = impl_->OpenGraphics(polygon.GetId(), nullptr, nullptr);
  CXmlNodeElement path(L"pathShape", impl_->Top());
  const auto& p = polygon.points;
  // One point or none cannot make a segment. A line of zero length at that point, or at the
  // origin, keeps the path from being empty.
  if (p.size() < 2) {
    const float x = p.empty() ? 0.0f : p[0]->GetX();
    const float y = p.empty() ? 0.0f : p[0]->GetY();
    CXmlNodeElement line(L"line", path);
    WritePoint(line, L"startPoint", x, y);
    WritePoint(line, L"endPoint", x, y);
    line.Close();
  } else {
    bool first = true;
    // For (0,0), control (10,0), control (20,10), (30,10), the first curve ends at (15,5) and i
    // moves to 2. The second takes (20,10) as its control point and ends at (30,10); i becomes 4
    // and the loop stops.
    for (std::size_t i = 1; i < p.size();) {
      const CPointPrimitive& point = *p[i];
      // A control point needs a successor to end its curve. As the very last point it has none,
      // and the line branch below uses it as an end point.
      if (point.IsControlPoint() && i + 1 < p.size()) {
        const CPointPrimitive& next = *p[i + 1];
        CXmlNodeElement curve(L"quadraticBezier", path);
        if (first) WritePoint(curve, L"startPoint", p[0]->GetX(), p[0]->GetY());
        WritePoint(curve, L"controlPoint", point.GetX(), point.GetY());
        if (next.IsControlPoint()) {
          // Two control points in a row: the curve ends half-way between them and the next
          // curve starts there.
          WritePoint(curve, L"endPoint", (point.GetX() + next.GetX()) / 2, (point.GetY() + next.GetY()) / 2);
          // Moves on by one only, so the second control point is read again as the control point
          // of the next curve.
          i += 1;
        } else {
          WritePoint(curve, L"endPoint", next.GetX(), next.GetY());
          // Both the control point and the end point are used up.
          i += 2;
        }
        curve.Close();
      } else {
        CXmlNodeElement line(L"line", path);
        if (first) WritePoint(line, L"startPoint", p[0]->GetX(), p[0]->GetY());
        WritePoint(line, L"endPoint", point.GetX(), point.GetY());
        line.Close();
        i += 1;
      }
      first = false;
    }
  }
  path.Close();
  impl_->WriteStyleReferences(polygon.GetFillStyle(), polygon.GetLineStyle());
}

// Points are written by their polygon's segments.
void CFastSwfDomToXmlVisitorAS3::VisitPoint(CPointPrimitive&) {}

// Writes its primitives as parts of one group under a single graphics wrapper, which carries the
// shape's id. A shape without primitives writes nothing.
void CFastSwfDomToXmlVisitorAS3::VisitShape(CShapePrimitive& shape)
{
  if (shape.GetExportType() == kAs2Only || shape.primitives.empty()) return;
  // Has to precede the CPartsScope below: once the flag is cleared, OpenGraphics returns null and
  // the shape's id would be lost.
  const auto graphics = impl_->OpenGraphics(shape.GetId(), nullptr, nullptr);
  CXmlNodeElement group(L"shapeGroup", impl_->Top());
  {
    CPartsScope parts(impl_->topLevel);
    for (const auto& primitive : shape.primitives) {
      CXmlNodeElement instance(L"shapeInstance", group);
      {
        // Each part attaches to its own shapeInstance. The helper must go out of scope before the
        // next part, or instances would pile up on the stack.
        CStackHelper pushed(impl_->stack, instance);
        primitive->Accept(*this);
      }
      instance.Close();
    }
  }
  group.Close();
}

// A mask without a graphic is skipped. The top-level flag is left alone, so a graphic in a
// stand-alone mask still opens its own wrapper and writes its style references.
void CFastSwfDomToXmlVisitorAS3::VisitMask(CMaskPrimitive& mask)
{
  if (mask.GetExportType() == kAs2Only || !mask.graphic) return;
  CXmlNodeElement element(L"mask", impl_->Top());
  element.SetAttributeString(L"id", mask.GetId());
  {
    CStackHelper pushed(impl_->stack, element);
    mask.graphic->Accept(*this);
  }
  element.Close();
}

void CFastSwfDomToXmlVisitorAS3::VisitReserved() {}

}  // namespace libswfdom
