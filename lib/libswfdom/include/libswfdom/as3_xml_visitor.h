#pragma once
// Writes a movie as the AS3 compiler's XML movie description, in one streaming pass, and the
// frame scripts of the movie and of each built sprite as class files beside it.

#include <memory>
#include <string>

#include "libswfdom/swf_dom_visitor.h"

namespace fastxml {
class IXmlDocument;
}

namespace libswfdom {

class CFastSwfDomToXmlVisitorAS3 : public CSwfDomVisitor {
public:
  // The document must outlive the writer; classes go below `classFolder`. Writes nothing yet.
  CFastSwfDomToXmlVisitorAS3(fastxml::IXmlDocument& document, const std::wstring& classFolder);
  ~CFastSwfDomToXmlVisitorAS3() override;
  CFastSwfDomToXmlVisitorAS3(const CFastSwfDomToXmlVisitorAS3&) = delete;
  CFastSwfDomToXmlVisitorAS3& operator=(const CFastSwfDomToXmlVisitorAS3&) = delete;

  // The entry point: writes the whole description and the class files, once per writer. Every
  // other operation is reached from inside it and throws fastxml::CXmlException when called
  // with no element open. Errors of the class files (kmtutils::error) pass through.
  void VisitMovie(CMovieObject& movie) override;

  void VisitObjectMaskInstance(CObjectMaskInstance& instance) override;
  void VisitVisibleInstance(CVisibleInstance& instance) override;
  void VisitActionScript3(CActionScript3& action) override;
  void VisitActionScript2(CActionScript2& action) override;
  void VisitGetUrlAction(CGetUrlAction& action) override;
  void VisitStopAction(CStopAction& action) override;
  void VisitFontExportCommand(CFontExportCommand& command) override;
  void VisitExportCommand(CExportCommand& command) override;
  void VisitReserved() override;
  void VisitHideObjectMaskCommand(CHideObjectMaskCommand& command) override;
  void VisitReplaceObjectMaskCommand(CReplaceObjectMaskCommand& command) override;
  void VisitModifyObjectMaskCommand(CModifyObjectMaskCommand& command) override;
  void VisitShowObjectMaskCommand(CShowObjectMaskCommand& command) override;
  void VisitReplaceCommand(CReplaceCommand& command) override;
  void VisitModifyCommand(CModifyCommand& command) override;
  void VisitShowCommand(CShowCommand& command) override;
  void VisitHideCommand(CHideCommand& command) override;
  void VisitActionsCommand(CActionsCommand& command) override;
  void VisitLayer(CLayerObject& layer) override;
  void VisitLineStyle(CLineStyle& style) override;
  void VisitSolidFillStyle(CSolidFillStyle& style) override;
  void VisitBitmap(CBitmapPrimitive& bitmap) override;
  void VisitMask(CMaskPrimitive& mask) override;
  void VisitSquare(CSquarePrimitive& square) override;
  void VisitSprite(CSpritePrimitive& sprite) override;
  void VisitShape(CShapePrimitive& shape) override;
  void VisitSound(CSoundObject& sound) override;
  void VisitArc(CArcPrimitive& arc) override;
  void VisitRectangle(CRectanglePrimitive& rectangle) override;
  void VisitOval(COvalPrimitive& oval) override;
  void VisitImage(CImagePrimitive& image) override;
  void VisitText(CTextPrimitive& text) override;
  void VisitFont(CFontObject& font) override;
  void VisitPoint(CPointPrimitive& point) override;
  void VisitPolygon(CPolygonPrimitive& polygon) override;
  void VisitCircle(CCirclePrimitive& circle) override;
  void VisitLayers(CLayersCollection& layers) override;
  void VisitObjects(CObjectsCollection& objects) override;
  void VisitStyles(CStylesCollection& styles) override;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace libswfdom
