/*
 * Fill and line styles draw their id from the movie's master as they are built, so the movie must
 * already have its master. The ids follow creation order across both kinds: a fill and then a line
 * get style0 and style1.
 */
#include "libswfdom/styles.h"

#include "libswfdom/movie_master.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/swf_dom_visitor.h"

namespace libswfdom {

CStyleObject::CStyleObject(CMovieObject* movie) : id_(movie->GetMovieMaster()->NextStyleId()), movie_(movie) {}

CSolidFillStyle::CSolidFillStyle(CMovieObject* movie, int color, unsigned char alpha)
    : CStyleObject(movie), color_(color), alpha_(alpha)
{
}

void CSolidFillStyle::Accept(CSwfDomVisitor& visitor) { visitor.VisitSolidFillStyle(*this); }

CLineStyle::CLineStyle(CMovieObject* movie, int color, unsigned char alpha, float width)
    : CStyleObject(movie), color_(color), alpha_(alpha), width_(width)
{
}

void CLineStyle::Accept(CSwfDomVisitor& visitor) { visitor.VisitLineStyle(*this); }

}  // namespace libswfdom
