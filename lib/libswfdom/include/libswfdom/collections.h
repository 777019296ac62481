#pragma once
// The containers of a movie or sprite: object definitions, styles, layers and frame actions.
// They own their elements; index access requires an index below the count and throws
// std::out_of_range otherwise.

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <deque>
#include <string>
#include <vector>

namespace libswfdom {

class CMovieObject;
class CSwfDomVisitor;
class CGraphicObject;
class CSpritePrimitive;
class CRectanglePrimitive;
class CSoundObject;
class CImagePrimitive;
class CFontObject;
class CStyleObject;
class CSolidFillStyle;
class CLineStyle;
class CLayerObject;
class CTimeLine;
class CAction;
class CActionScript2;
class CActionScript3;

class CObjectsCollection : private boost::noncopyable {
public:
  explicit CObjectsCollection(CMovieObject* movie) : movie_(movie) {}
  virtual ~CObjectsCollection();

  boost::shared_ptr<CSpritePrimitive> CreateSprite();
  boost::shared_ptr<CRectanglePrimitive> CreateRectangle(float x, float y, float width, float height);
  boost::shared_ptr<CSoundObject> CreateSound(const std::wstring& sourceFile);
  // Images and fonts go to the front, so they precede every other definition (in the reverse
  // order of their creation).
  boost::shared_ptr<CImagePrimitive> CreateImage(float x, float y, float width, float height,
                                                 const std::wstring& sourceFile);
  boost::shared_ptr<CFontObject> CreateFont();
  // Appends a definition made elsewhere (the kinds that only the writers know).
  void AddObject(const boost::shared_ptr<CGraphicObject>& object);

  std::size_t GetCount() const { return objects_.size(); }
  boost::shared_ptr<CGraphicObject> GetObject(std::size_t index) const { return objects_.at(index); }
  CMovieObject* GetMovie() const { return movie_; }

  void Accept(CSwfDomVisitor& visitor);

private:
  CMovieObject* movie_;
  std::deque<boost::shared_ptr<CGraphicObject>> objects_;
};

class CStylesCollection : private boost::noncopyable {
public:
  explicit CStylesCollection(CMovieObject* movie) : movie_(movie) {}
  virtual ~CStylesCollection();

  // Colours in the COLORREF layout.
  boost::shared_ptr<CSolidFillStyle> AddSolidFillStyle(int color, unsigned char alpha);
  boost::shared_ptr<CLineStyle> AddLineStyle(int color, unsigned char alpha, float width);
  void AddStyle(const boost::shared_ptr<CStyleObject>& style);

  std::size_t GetCount() const { return styles_.size(); }
  boost::shared_ptr<CStyleObject> GetStyle(std::size_t index) const { return styles_.at(index); }

  void Accept(CSwfDomVisitor& visitor);

private:
  CMovieObject* movie_;
  std::vector<boost::shared_ptr<CStyleObject>> styles_;
};

class CLayersCollection : private boost::noncopyable {
public:
  explicit CLayersCollection(CMovieObject* movie) : movie_(movie) {}
  virtual ~CLayersCollection();

  boost::shared_ptr<CLayerObject> AddLayer();
  std::size_t GetCount() const { return layers_.size(); }
  boost::shared_ptr<CLayerObject> GetLayer(std::size_t index) const { return layers_.at(index); }

  // The track with the greatest last frame over all layers, the earliest on a tie. Without
  // any track, adds a layer with one track and returns that.
  boost::shared_ptr<CTimeLine> GetLongestTimeLine();

  void Accept(CSwfDomVisitor& visitor);

private:
  CMovieObject* movie_;
  std::deque<boost::shared_ptr<CLayerObject>> layers_;
};

class CActionsCollection {
public:
  CActionsCollection() = default;
  CActionsCollection(const CActionsCollection&) = delete;
  CActionsCollection& operator=(const CActionsCollection&) = delete;
  virtual ~CActionsCollection();

  boost::shared_ptr<CActionScript2> AddActionScript(const std::wstring& sourceText);
  boost::shared_ptr<CActionScript2> AddActionScriptFile(const std::wstring& sourceFile);
  boost::shared_ptr<CActionScript3> AddActionScript3(const std::wstring& frameCode);
  void AddAction(const boost::shared_ptr<CAction>& action);

  std::size_t GetCount() const { return actions_.size(); }
  boost::shared_ptr<CAction> GetAction(std::size_t index) const { return actions_.at(index); }

private:
  std::vector<boost::shared_ptr<CAction>> actions_;
};

}  // namespace libswfdom
