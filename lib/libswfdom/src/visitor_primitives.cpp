/*
 * Each primitive passes itself to the visitor callback for its concrete type, so a visitor handed
 * only a base reference still reaches the right code without a cast; a new primitive needs its own
 * Accept and callback.
 */
#include "libswfdom/visitor_primitives.h"

#include "libswfdom/swf_dom_visitor.h"

namespace libswfdom {

void CMaskPrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitMask(*this); }
void CSquarePrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitSquare(*this); }
void CCirclePrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitCircle(*this); }
void CArcPrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitArc(*this); }
void CPolygonPrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitPolygon(*this); }
void CShapePrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitShape(*this); }
void CTextPrimitive::Accept(CSwfDomVisitor& visitor) { visitor.VisitText(*this); }

}  // namespace libswfdom
