#pragma once
// Writes a movie's description into a scratch folder and returns the description's bytes; the
// AS3 writer puts its class files beside it. Also the parts of movies that several tests build.

#include <boost/shared_ptr.hpp>
#include <string>

#include "fastxml/xml_document.h"
#include "libswfdom/as2_xml_visitor.h"
#include "libswfdom/as3_xml_visitor.h"
#include "libswfdom/collections.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/visitor_primitives.h"
#include "testsupport/scratch_folder.h"

namespace libswfdom_test {

template <typename Writer, typename... Folder>
std::string WriteDescription(libswfdom::CMovieObject& movie, const testsupport::ScratchFolder& folder,
                             const Folder&... classFolder)
{
  const auto path = folder.path() / "movie.xml";
  {
    fastxml::CXmlFileDocument document(path.wstring());
    {
      Writer writer(document, classFolder...);
      writer.VisitMovie(movie);
    }
    document.Close();
  }
  return testsupport::ScratchFolder::read(path);
}

inline std::string WriteAs2(libswfdom::CMovieObject& movie, const testsupport::ScratchFolder& folder)
{
  return WriteDescription<libswfdom::CFastSwfDomToXmlVisitorAS2>(movie, folder);
}

inline std::string WriteAs2(libswfdom::CMovieObject& movie)
{
  testsupport::ScratchFolder folder;
  return WriteAs2(movie, folder);
}

// The classes go into the folder of the description.
inline std::string WriteAs3(libswfdom::CMovieObject& movie, const testsupport::ScratchFolder& folder)
{
  return WriteDescription<libswfdom::CFastSwfDomToXmlVisitorAS3>(movie, folder, folder.wpath());
}

inline std::string WriteAs3(libswfdom::CMovieObject& movie)
{
  testsupport::ScratchFolder folder;
  return WriteAs3(movie, folder);
}

// The first frame of a new layer of the movie.
inline boost::shared_ptr<libswfdom::CTimeLine> Track(libswfdom::CMovieObject& movie)
{
  return movie.GetLayers()->AddLayer()->AddFrame();
}

// An element of a kind the model does not create, with a fixed id.
template <typename T>
boost::shared_ptr<T> Make(libswfdom::CMovieObject& movie, const wchar_t* id)
{
  return boost::shared_ptr<T>(new T(&movie, id));
}

struct VisitorOnlyPrimitives {
  boost::shared_ptr<libswfdom::CSquarePrimitive> square;
  boost::shared_ptr<libswfdom::CCirclePrimitive> circle;
  boost::shared_ptr<libswfdom::CArcPrimitive> arc;
  boost::shared_ptr<libswfdom::CPolygonPrimitive> polygon;
  boost::shared_ptr<libswfdom::CShapePrimitive> shape;
  boost::shared_ptr<libswfdom::CMaskPrimitive> mask;
  boost::shared_ptr<libswfdom::CTextPrimitive> text;
};

// Adds sq0, circ0, arc0, shape0 (of poly0 and circ0), mask0 and txt0 to the movie's objects.
inline VisitorOnlyPrimitives AddVisitorOnlyPrimitives(libswfdom::CMovieObject& movie, const std::wstring& fillStyle,
                                                      const std::wstring& fontId)
{
  using namespace libswfdom;
  const auto objects = movie.GetObjects();
  VisitorOnlyPrimitives p;
  p.square = Make<CSquarePrimitive>(movie, L"sq0");
  p.square->x = 1;
  p.square->y = 2;
  p.square->size = 3;
  p.square->SetFillStyle(fillStyle);
  objects->AddObject(p.square);
  p.circle = Make<CCirclePrimitive>(movie, L"circ0");
  p.circle->x = 5;
  p.circle->y = 5;
  p.circle->radius = 2.5f;
  objects->AddObject(p.circle);
  p.arc = Make<CArcPrimitive>(movie, L"arc0");
  p.arc->radius = 10;
  p.arc->secondRadius = 5;
  p.arc->startAngle = 0;
  p.arc->endAngle = 90.5f;
  p.arc->closed = true;
  objects->AddObject(p.arc);
  p.polygon = Make<CPolygonPrimitive>(movie, L"poly0");
  p.polygon->closed = false;
  p.polygon->points = {CPointPrimitive::Create(0, 0, false), CPointPrimitive::Create(10, 5, true),
                       CPointPrimitive::Create(20, 0, false)};
  p.shape = Make<CShapePrimitive>(movie, L"shape0");
  p.shape->primitives = {p.polygon, p.circle};
  objects->AddObject(p.shape);
  p.mask = Make<CMaskPrimitive>(movie, L"mask0");
  p.mask->graphic = Make<CSquarePrimitive>(movie, L"maskGraphic");
  objects->AddObject(p.mask);
  p.text = Make<CTextPrimitive>(movie, L"txt0");
  p.text->x = 4;
  p.text->y = 8;
  p.text->width = 200.1f;
  p.text->height = 30;
  p.text->color = 0x102030;
  p.text->fontId = fontId;
  p.text->fontSize = 12;
  p.text->htmlText = L"<p align=\"left\">Score: <b>100</b> ]]> done</p>";
  p.text->multiline = true;
  p.text->selectable = true;
  objects->AddObject(p.text);
  return p;
}

}  // namespace libswfdom_test
