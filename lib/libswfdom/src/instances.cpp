/*
 * Each instance sends a visitor to the callback for its own type, and a visible instance answers
 * id and export type from its command, which must therefore outlive it.
 */
#include "libswfdom/instances.h"

#include "libswfdom/commands.h"
#include "libswfdom/swf_dom_visitor.h"

namespace libswfdom {

void CVisibleInstance::Accept(CSwfDomVisitor& visitor) { visitor.VisitVisibleInstance(*this); }
std::wstring CVisibleInstance::GetInstanceId() const { return command_->GetInstanceId(); }
int CVisibleInstance::GetExportType() const { return command_->GetExportType(); }

void CObjectMaskInstance::Accept(CSwfDomVisitor& visitor) { visitor.VisitObjectMaskInstance(*this); }

}  // namespace libswfdom
