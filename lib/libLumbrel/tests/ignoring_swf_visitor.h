/*
 * Supplies empty bodies for the callbacks through which the movie model hands its nodes to a
 * visitor. A node passed to this class is dropped without an error or a record. The callbacks for
 * containers are empty as well, so nothing here leads from a movie to its layers or from a command
 * to its actions. A derived reader has to make those steps itself, either by walking the model
 * from outside or by overriding the container's callback.
 */
#pragma once
// A movie visitor that ignores everything: a test reader overrides only the nodes it reads.

#include "libswfdom/actions.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/instances.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/swf_dom_visitor.h"
#include "libswfdom/timeline.h"

// Holds no state. Each method is marked override, so a changed signature in the base class stops
// the build here instead of leaving a callback that is never called.
class CIgnoringSwfDomVisitor : public libswfdom::CSwfDomVisitor {
public:
  void VisitFontExportCommand(libswfdom::CFontExportCommand&) override {}
  void VisitExportCommand(libswfdom::CExportCommand&) override {}
  void VisitObjectMaskInstance(libswfdom::CObjectMaskInstance&) override {}
  void VisitVisibleInstance(libswfdom::CVisibleInstance&) override {}
  void VisitActionScript3(libswfdom::CActionScript3&) override {}
  void VisitActionScript2(libswfdom::CActionScript2&) override {}
  void VisitGetUrlAction(libswfdom::CGetUrlAction&) override {}
  void VisitStopAction(libswfdom::CStopAction&) override {}
  void VisitReserved() override {}
  void VisitHideObjectMaskCommand(libswfdom::CHideObjectMaskCommand&) override {}
  void VisitReplaceObjectMaskCommand(libswfdom::CReplaceObjectMaskCommand&) override {}
  void VisitModifyObjectMaskCommand(libswfdom::CModifyObjectMaskCommand&) override {}
  void VisitShowObjectMaskCommand(libswfdom::CShowObjectMaskCommand&) override {}
  void VisitReplaceCommand(libswfdom::CReplaceCommand&) override {}
  void VisitModifyCommand(libswfdom::CModifyCommand&) override {}
  void VisitShowCommand(libswfdom::CShowCommand&) override {}
  void VisitHideCommand(libswfdom::CHideCommand&) override {}
  // Does not go on to the command's actions. A derived class that wants them overrides this and
  // calls Accept on each one, as CActionRecorder does.
  void VisitActionsCommand(libswfdom::CActionsCommand&) override {}
  void VisitLayer(libswfdom::CLayerObject&) override {}
  void VisitLineStyle(libswfdom::CLineStyle&) override {}
  void VisitSolidFillStyle(libswfdom::CSolidFillStyle&) override {}
  void VisitBitmap(libswfdom::CBitmapPrimitive&) override {}
  void VisitMask(libswfdom::CMaskPrimitive&) override {}
  void VisitSquare(libswfdom::CSquarePrimitive&) override {}
  void VisitSprite(libswfdom::CSpritePrimitive&) override {}
  void VisitShape(libswfdom::CShapePrimitive&) override {}
  void VisitSound(libswfdom::CSoundObject&) override {}
  void VisitArc(libswfdom::CArcPrimitive&) override {}
  void VisitRectangle(libswfdom::CRectanglePrimitive&) override {}
  void VisitOval(libswfdom::COvalPrimitive&) override {}
  void VisitImage(libswfdom::CImagePrimitive&) override {}
  void VisitText(libswfdom::CTextPrimitive&) override {}
  void VisitFont(libswfdom::CFontObject&) override {}
  void VisitPoint(libswfdom::CPointPrimitive&) override {}
  void VisitPolygon(libswfdom::CPolygonPrimitive&) override {}
  void VisitCircle(libswfdom::CCirclePrimitive&) override {}
  void VisitLayers(libswfdom::CLayersCollection&) override {}
  void VisitObjects(libswfdom::CObjectsCollection&) override {}
  void VisitStyles(libswfdom::CStylesCollection&) override {}
  void VisitMovie(libswfdom::CMovieObject&) override {}
};
