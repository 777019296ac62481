/*
 * Implements the script and action objects: each hands itself to the visitor method of its own
 * type, and a new ActionScript 2 object takes an id that is unique in the process.
 */
#include "libswfdom/actions.h"

#include <stdexcept>

#include "kmtutils/text.h"
#include "libswfdom/swf_dom_visitor.h"
#include "libswfdom/unique_value.h"

namespace libswfdom {

// Two objects with the same text still get different ids, because the counter moves on with each
// construction.
CActionScript2::CActionScript2(const std::wstring& sourceText, const std::wstring& sourceFile)
    : sourceText_(sourceText), id_(L"script_" + kmtutils::UInt64ToHexWString(NextUniqueValue())), sourceFile_(sourceFile)
{
}

void CActionScript2::Accept(CSwfDomVisitor& visitor) { visitor.VisitActionScript2(*this); }

boost::shared_ptr<CActionScript3> CActionScript3::Create(const std::wstring& frameCode)
{
  return boost::shared_ptr<CActionScript3>(new CActionScript3(frameCode));
}

void CActionScript3::Accept(CSwfDomVisitor& visitor) { visitor.VisitActionScript3(*this); }

// Valid indexes run from 0 to the size minus 1; with no imports, index 0 already throws.
const std::wstring& CActionScript3::GetImport(std::size_t index) const
{
  if (index >= imports_.size()) throw std::range_error("CActionScript3::GetImport - index out of range");
  return imports_[index];
}

void CGetUrlAction::Accept(CSwfDomVisitor& visitor) { visitor.VisitGetUrlAction(*this); }
void CStopAction::Accept(CSwfDomVisitor& visitor) { visitor.VisitStopAction(*this); }

}  // namespace libswfdom
