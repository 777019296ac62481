/*
 * Supplies the receiving half of a double dispatch: an element's virtual Accept picks the
 * operation for its concrete type, and the virtual call on the visitor picks the writer. Since an
 * element passes only itself, descending into the contents of a movie, sprite, layer or collection
 * is the writer's job. Elements arrive by non-const reference, and ownership does not pass to the
 * visitor.
 */
#pragma once
// The one visitor every engine writer implements. Each element's Accept calls exactly one of
// these operations with itself; the order of declaration is part of the writers' contract.

namespace libswfdom {

// Declarations are enough here because the operations take references; a writer includes the
// headers of the elements whose members it reads.
class CObjectMaskInstance;
class CVisibleInstance;
class CActionScript3;
class CActionScript2;
class CGetUrlAction;
class CStopAction;
class CFontExportCommand;
class CExportCommand;
class CHideObjectMaskCommand;
class CReplaceObjectMaskCommand;
class CModifyObjectMaskCommand;
class CShowObjectMaskCommand;
class CReplaceCommand;
class CModifyCommand;
class CShowCommand;
class CHideCommand;
class CActionsCommand;
class CLayerObject;
class CLineStyle;
class CSolidFillStyle;
class CBitmapPrimitive;
class CMaskPrimitive;
class CSquarePrimitive;
class CSpritePrimitive;
class CShapePrimitive;
class CSoundObject;
class CArcPrimitive;
class CRectanglePrimitive;
class COvalPrimitive;
class CImagePrimitive;
class CTextPrimitive;
class CFontObject;
class CPointPrimitive;
class CPolygonPrimitive;
class CCirclePrimitive;
class CLayersCollection;
class CObjectsCollection;
class CStylesCollection;
class CMovieObject;

// Every operation is pure, so a new one makes each writer abstract until it is implemented there,
// and VisitReserved needs an override as well.
class CSwfDomVisitor {
public:
  virtual void VisitObjectMaskInstance(CObjectMaskInstance& instance) = 0;
  virtual void VisitVisibleInstance(CVisibleInstance& instance) = 0;
  virtual void VisitActionScript3(CActionScript3& action) = 0;
  virtual void VisitActionScript2(CActionScript2& action) = 0;
  virtual void VisitGetUrlAction(CGetUrlAction& action) = 0;
  virtual void VisitStopAction(CStopAction& action) = 0;
  // CFontExportCommand derives from CExportCommand but has its own operation, so handling exports
  // in VisitExportCommand alone does not cover fonts.
  virtual void VisitFontExportCommand(CFontExportCommand& command) = 0;
  virtual void VisitExportCommand(CExportCommand& command) = 0;
  // Kept for its place in the order; no element calls it.
  virtual void VisitReserved() = 0;
  virtual void VisitHideObjectMaskCommand(CHideObjectMaskCommand& command) = 0;
  virtual void VisitReplaceObjectMaskCommand(CReplaceObjectMaskCommand& command) = 0;
  virtual void VisitModifyObjectMaskCommand(CModifyObjectMaskCommand& command) = 0;
  virtual void VisitShowObjectMaskCommand(CShowObjectMaskCommand& command) = 0;
  virtual void VisitReplaceCommand(CReplaceCommand& command) = 0;
  virtual void VisitModifyCommand(CModifyCommand& command) = 0;
  virtual void VisitShowCommand(CShowCommand& command) = 0;
  // A hide command has no export type of its own, so a writer cannot filter it by engine from the
  // command alone.
  virtual void VisitHideCommand(CHideCommand& command) = 0;
  virtual void VisitActionsCommand(CActionsCommand& command) = 0;
  // No operation exists for a track, so a writer reaches the tracks through the layer's
  // GetFrameCount and GetFrame.
  virtual void VisitLayer(CLayerObject& layer) = 0;
  virtual void VisitLineStyle(CLineStyle& style) = 0;
  // The colour has red in its lowest byte: 0x3366CC means red CC, green 66, blue 33, so text in
  // red-green-blue order needs the bytes swapped.
  virtual void VisitSolidFillStyle(CSolidFillStyle& style) = 0;
  virtual void VisitBitmap(CBitmapPrimitive& bitmap) = 0;
  virtual void VisitMask(CMaskPrimitive& mask) = 0;
  virtual void VisitSquare(CSquarePrimitive& square) = 0;
  virtual void VisitSprite(CSpritePrimitive& sprite) = 0;
  virtual void VisitShape(CShapePrimitive& shape) = 0;
  virtual void VisitSound(CSoundObject& sound) = 0;
  virtual void VisitArc(CArcPrimitive& arc) = 0;
  virtual void VisitRectangle(CRectanglePrimitive& rectangle) = 0;
  virtual void VisitOval(COvalPrimitive& oval) = 0;
  // An image is also a CBitmapPrimitive, yet it comes here and not to VisitBitmap, because it
  // overrides Accept; size and JPEG quality are read through the base.
  virtual void VisitImage(CImagePrimitive& image) = 0;
  virtual void VisitText(CTextPrimitive& text) = 0;
  virtual void VisitFont(CFontObject& font) = 0;
  virtual void VisitPoint(CPointPrimitive& point) = 0;
  virtual void VisitPolygon(CPolygonPrimitive& polygon) = 0;
  virtual void VisitCircle(CCirclePrimitive& circle) = 0;
  virtual void VisitLayers(CLayersCollection& layers) = 0;
  virtual void VisitObjects(CObjectsCollection& objects) = 0;
  virtual void VisitStyles(CStylesCollection& styles) = 0;
  virtual void VisitMovie(CMovieObject& movie) = 0;
  virtual ~CSwfDomVisitor() = default;
};

}  // namespace libswfdom
