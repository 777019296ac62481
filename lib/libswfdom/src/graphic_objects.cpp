/*
 * Defines the objects that can be placed in a movie: sprites, bitmaps, images, sounds, fonts,
 * rectangles, ovals and points. Apart from points, they get their id on creation from the movie's
 * master, which is asked through a separate call for each kind, with images and bitmaps sharing
 * one. The movie pointer is dereferenced for this, so it must be valid and already have a master.
 * Accept then leads a visitor to the method for the concrete type.
 */
#include "libswfdom/graphic_objects.h"

#include <stdexcept>

#include "libswfdom/collections.h"
#include "libswfdom/movie_master.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/swf_dom_visitor.h"

namespace libswfdom {

// A sprite is a container of its own: it gets new object, layer and style collections, all tied to
// the same movie, so what is added to it stays apart from the contents of other sprites.
CSpritePrimitive::CSpritePrimitive(CMovieObject* movie)
    : CGraphicObject(movie, movie->GetMovieMaster()->NextSpriteId()),
      objects_(new CObjectsCollection(movie)),
      layers_(new CLayersCollection(movie)),
      styles_(new CStylesCollection(movie))
{
}

CSpritePrimitive::~CSpritePrimitive() = default;

boost::shared_ptr<CSpritePrimitive> CSpritePrimitive::Create(CMovieObject* movie)
{
  return boost::shared_ptr<CSpritePrimitive>(new CSpritePrimitive(movie));
}

void CSpritePrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitSprite(*this); }

// Throws before anything is changed, so a rejected value leaves the earlier width in place. The
// flag tells a width set to 0 from one that was never set; SetHeight follows the same rules.
void CSpritePrimitive::SetWidth(float width)
{
  if (width < 0) throw std::logic_error("CSpritePrimitive::SetWidth() - negative width is not allowed");
  width_ = width;
  hasWidth_ = true;
}

void CSpritePrimitive::SetHeight(float height)
{
  if (height < 0) throw std::logic_error("CSpritePrimitive::SetHeight() - negative height is not allowed");
  height_ = height;
  hasHeight_ = true;
}

// The id is requested in the initializer list, before the size checks, so that request has been
// made even when a negative size throws. Zero is accepted.
CBitmapPrimitive::CBitmapPrimitive(CMovieObject* movie, float width, float height, const std::wstring& sourceFile)
    : CGraphicObject(movie, movie->GetMovieMaster()->NextImageId()), width_(width), height_(height), sourceFile_(sourceFile)
{
  if (width < 0) throw std::logic_error("CBitmapPrimitive::CBitmapPrimitive - negative width is not allowed");
  if (height < 0) throw std::logic_error("CBitmapPrimitive::CBitmapPrimitive - negative height is not allowed");
}

void CBitmapPrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitBitmap(*this); }

CImagePrimitive::CImagePrimitive(CMovieObject* movie, float x, float y, float width, float height,
                                 const std::wstring& sourceFile)
    : CBitmapPrimitive(movie, width, height, sourceFile), x_(x), y_(y)
{
}

boost::shared_ptr<CImagePrimitive> CImagePrimitive::Create(CMovieObject* movie, float x, float y, float width,
                                                           float height, const std::wstring& sourceFile)
{
  return boost::shared_ptr<CImagePrimitive>(new CImagePrimitive(movie, x, y, width, height, sourceFile));
}

// Overrides the bitmap's version so that an image, which also has a position, is not visited as a
// plain bitmap.
void CImagePrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitImage(*this); }

CSoundObject::CSoundObject(CMovieObject* movie, const std::wstring& sourceFile)
    : CGraphicObject(movie, movie->GetMovieMaster()->NextSoundId()), sourceFile_(sourceFile)
{
}

void CSoundObject::Accept(CSwfDomVisitor& visitor) { visitor.VisitSound(*this); }

CFontObject::CFontObject(CMovieObject* movie) : CGraphicObject(movie, movie->GetMovieMaster()->NextFontId()) {}

void CFontObject::Accept(CSwfDomVisitor& visitor) { visitor.VisitFont(*this); }

// Records that a style was chosen, so SetStyle(false, false) differs from a font whose style was
// never set.
void CFontObject::SetStyle(bool bold, bool italic)
{
  bold_ = bold;
  italic_ = italic;
  hasStyle_ = true;
}

// Here the id is fetched by Create and passed in, whereas sprites, bitmaps, sounds and fonts fetch
// it in their constructors. Code that constructs a rectangle directly has to supply an id itself;
// ovals work the same way.
boost::shared_ptr<CRectanglePrimitive> CRectanglePrimitive::Create(CMovieObject* movie, float x, float y, float width,
                                                                   float height)
{
  return boost::shared_ptr<CRectanglePrimitive>(
      new CRectanglePrimitive(movie, movie->GetMovieMaster()->NextRectangleId(), x, y, width, height));
}

void CRectanglePrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitRectangle(*this); }

boost::shared_ptr<COvalPrimitive> COvalPrimitive::Create(CMovieObject* movie, float x, float y, float width, float height)
{
  return boost::shared_ptr<COvalPrimitive>(
      new COvalPrimitive(movie, movie->GetMovieMaster()->NextOvalId(), x, y, width, height));
}

void COvalPrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitOval(*this); }

// Takes no movie and draws no id, so a point can be made before any movie exists.
boost::shared_ptr<CPointPrimitive> CPointPrimitive::Create(float x, float y, bool controlPoint)
{
  return boost::shared_ptr<CPointPrimitive>(new CPointPrimitive(x, y, controlPoint));
}

void CPointPrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitPoint(*this); }

}  // namespace libswfdom
