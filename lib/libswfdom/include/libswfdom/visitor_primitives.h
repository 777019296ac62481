#pragma once
// Primitives that the writers can write but the model itself never creates: masks, squares,
// circles, arcs, polygons, shapes and HTML text fields. They are plain classes with public
// fields; lengths are pixels.

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "libswfdom/graphic_objects.h"

namespace libswfdom {

// Written as its graphic under the mask's id.
class CMaskPrimitive : public CGraphicObject {
public:
  using CGraphicObject::CGraphicObject;
  void Accept(CSwfDomVisitor& visitor) override;
  boost::shared_ptr<CGraphicObject> graphic;
};

class CSquarePrimitive : public CStyledPrimitive {
public:
  using CStyledPrimitive::CStyledPrimitive;
  void Accept(CSwfDomVisitor& visitor) override;
  float x = 0.0f, y = 0.0f, size = 0.0f;
};

class CCirclePrimitive : public CStyledPrimitive {
public:
  using CStyledPrimitive::CStyledPrimitive;
  void Accept(CSwfDomVisitor& visitor) override;
  float x = 0.0f, y = 0.0f, radius = 0.0f;
};

class CArcPrimitive : public CStyledPrimitive {
public:
  using CStyledPrimitive::CStyledPrimitive;
  void Accept(CSwfDomVisitor& visitor) override;
  float x = 0.0f, y = 0.0f, radius = 0.0f, secondRadius = 0.0f;
  float startAngle = 0.0f, endAngle = 0.0f;  // written as they are
  bool closed = false;
};

class CPolygonPrimitive : public CStyledPrimitive {
public:
  using CStyledPrimitive::CStyledPrimitive;
  void Accept(CSwfDomVisitor& visitor) override;
  bool closed = true;
  std::vector<boost::shared_ptr<CPointPrimitive>> points;
};

class CShapePrimitive : public CGraphicObject {
public:
  using CGraphicObject::CGraphicObject;
  void Accept(CSwfDomVisitor& visitor) override;
  std::vector<boost::shared_ptr<CGraphicObject>> primitives;
};

class CTextPrimitive : public CGraphicObject {
public:
  using CGraphicObject::CGraphicObject;
  void Accept(CSwfDomVisitor& visitor) override;
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  int color = 0;  // COLORREF layout
  std::wstring fontId;
  float fontSize = 0.0f;  // 0 for none
  std::wstring htmlText;
  bool multiline = false;
  bool wordWrap = false;
  bool selectable = false;
};

}  // namespace libswfdom
