/*
 * Holds the ordered contents of a movie or sprite: graphic objects, styles, layers and actions.
 * The factory methods create an item, store it and return the same shared pointer, so the caller
 * can go on configuring an item that is already in the collection. Where an item is stored
 * matters, since images and fonts go to the front of the object list and other kinds to the back.
 * For objects, styles and layers, Accept hands the whole collection to the visitor, which does the
 * walking.
 */
#include "libswfdom/collections.h"

#include "libswfdom/actions.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/layer.h"
#include "libswfdom/styles.h"
#include "libswfdom/swf_dom_visitor.h"
#include "libswfdom/timeline.h"

namespace libswfdom {

CObjectsCollection::~CObjectsCollection() = default;

boost::shared_ptr<CSpritePrimitive> CObjectsCollection::CreateSprite()
{
  auto sprite = CSpritePrimitive::Create(movie_);
  objects_.push_back(sprite);
  return sprite;
}

boost::shared_ptr<CRectanglePrimitive> CObjectsCollection::CreateRectangle(float x, float y, float width, float height)
{
  auto rectangle = CRectanglePrimitive::Create(movie_, x, y, width, height);
  objects_.push_back(rectangle);
  return rectangle;
}

boost::shared_ptr<CSoundObject> CObjectsCollection::CreateSound(const std::wstring& sourceFile)
{
  boost::shared_ptr<CSoundObject> sound(new CSoundObject(movie_, sourceFile));
  objects_.push_back(sound);
  return sound;
}

// Goes to the front, so it precedes objects added earlier: a sprite, then image A, then image B
// are stored as B, A, sprite. A negative size makes Create throw before the insertion, which
// leaves the collection unchanged.
boost::shared_ptr<CImagePrimitive> CObjectsCollection::CreateImage(float x, float y, float width, float height,
                                                                   const std::wstring& sourceFile)
{
  auto image = CImagePrimitive::Create(movie_, x, y, width, height, sourceFile);
  objects_.push_front(image);
  return image;
}

// Placed at the front like an image, so text objects appended later or earlier at the back still
// come after their font.
boost::shared_ptr<CFontObject> CObjectsCollection::CreateFont()
{
  boost::shared_ptr<CFontObject> font(new CFontObject(movie_));
  objects_.push_front(font);
  return font;
}

// Appends whatever the kind: an image or font passed here does not get the front position that
// CreateImage and CreateFont give it.
void CObjectsCollection::AddObject(const boost::shared_ptr<CGraphicObject>& object) { objects_.push_back(object); }

void CObjectsCollection::Accept(CSwfDomVisitor& visitor) { visitor.VisitObjects(*this); }

CStylesCollection::~CStylesCollection() = default;

boost::shared_ptr<CSolidFillStyle> CStylesCollection::AddSolidFillStyle(int color, unsigned char alpha)
{
  boost::shared_ptr<CSolidFillStyle> style(new CSolidFillStyle(movie_, color, alpha));
  styles_.push_back(style);
  return style;
}

boost::shared_ptr<CLineStyle> CStylesCollection::AddLineStyle(int color, unsigned char alpha, float width)
{
  boost::shared_ptr<CLineStyle> style(new CLineStyle(movie_, color, alpha, width));
  styles_.push_back(style);
  return style;
}

void CStylesCollection::AddStyle(const boost::shared_ptr<CStyleObject>& style) { styles_.push_back(style); }

void CStylesCollection::Accept(CSwfDomVisitor& visitor) { visitor.VisitStyles(*this); }

CLayersCollection::~CLayersCollection() = default;

boost::shared_ptr<CLayerObject> CLayersCollection::AddLayer()
{
  boost::shared_ptr<CLayerObject> layer(new CLayerObject(movie_));
  layers_.push_back(layer);
  return layer;
}

// Not a plain query: when no layer offers a timeline it adds a new layer with a frame and returns
// that, so the collection may grow.
boost::shared_ptr<CTimeLine> CLayersCollection::GetLongestTimeLine()
{
  boost::shared_ptr<CTimeLine> longest;
  for (const auto& layer : layers_) {
    const auto candidate = layer->GetLongestTimeLine();
    // Layers without a timeline are skipped. The strict comparison keeps the earlier layer on a
    // tie: last frames 10, 25 and 25 select the second layer.
    if (candidate && (!longest || candidate->GetLastFrame() > longest->GetLastFrame())) longest = candidate;
  }
  if (longest) return longest;
  return AddLayer()->AddFrame();
}

void CLayersCollection::Accept(CSwfDomVisitor& visitor) { visitor.VisitLayers(*this); }

CActionsCollection::~CActionsCollection() = default;

// The action takes source text first and a file name second; one of them is filled here and the
// other in AddActionScriptFile, so swapping the arguments would turn code into a path.
boost::shared_ptr<CActionScript2> CActionsCollection::AddActionScript(const std::wstring& sourceText)
{
  boost::shared_ptr<CActionScript2> action(new CActionScript2(sourceText, std::wstring()));
  actions_.push_back(action);
  return action;
}

boost::shared_ptr<CActionScript2> CActionsCollection::AddActionScriptFile(const std::wstring& sourceFile)
{
  boost::shared_ptr<CActionScript2> action(new CActionScript2(std::wstring(), sourceFile));
  actions_.push_back(action);
  return action;
}

boost::shared_ptr<CActionScript3> CActionsCollection::AddActionScript3(const std::wstring& frameCode)
{
  auto action = CActionScript3::Create(frameCode);
  actions_.push_back(action);
  return action;
}

void CActionsCollection::AddAction(const boost::shared_ptr<CAction>& action) { actions_.push_back(action); }

}  // namespace libswfdom
