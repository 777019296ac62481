/*
 * Creates display commands and routes commands to a visitor. Each Accept calls the visitor method
 * for its own class, so code holding a command through a base reference reaches the right handler
 * without type checks. The Create functions return the new command in a shared pointer and do not
 * add it to a timeline; that is left to the caller.
 */
#include "libswfdom/commands.h"

#include "libswfdom/swf_dom_visitor.h"

namespace libswfdom {

// Takes both an instance id and an object id, as replacing does, because both name the object to
// display; modifying and hiding need just the instance id.
boost::shared_ptr<CShowCommand> CShowCommand::Create(const std::wstring& instanceId, const std::wstring& objectId,
                                                     const TransformMatrix& matrix)
{
  return boost::shared_ptr<CShowCommand>(new CShowCommand(instanceId, objectId, matrix));
}

boost::shared_ptr<CReplaceCommand> CReplaceCommand::Create(const std::wstring& instanceId, const std::wstring& objectId,
                                                           const TransformMatrix& matrix)
{
  return boost::shared_ptr<CReplaceCommand>(new CReplaceCommand(instanceId, objectId, matrix));
}

boost::shared_ptr<CModifyCommand> CModifyCommand::Create(const std::wstring& instanceId, const TransformMatrix& matrix)
{
  return boost::shared_ptr<CModifyCommand>(new CModifyCommand(instanceId, matrix));
}

boost::shared_ptr<CHideCommand> CHideCommand::Create(const std::wstring& instanceId)
{
  return boost::shared_ptr<CHideCommand>(new CHideCommand(instanceId));
}

// A new command class needs its own Accept here and a matching method in the visitor; an inherited
// Accept would send it to the handler of its base class.
void CShowCommand::Accept(CSwfDomVisitor& visitor) { visitor.VisitShowCommand(*this); }
void CReplaceCommand::Accept(CSwfDomVisitor& visitor) { visitor.VisitReplaceCommand(*this); }
void CModifyCommand::Accept(CSwfDomVisitor& visitor) { visitor.VisitModifyCommand(*this); }
void CHideCommand::Accept(CSwfDomVisitor& visitor) { visitor.VisitHideCommand(*this); }
void CActionsCommand::Accept(CSwfDomVisitor& visitor) { visitor.VisitActionsCommand(*this); }
void CExportCommand::Accept(CSwfDomVisitor& visitor) { visitor.VisitExportCommand(*this); }
void CFontExportCommand::Accept(CSwfDomVisitor& visitor) { visitor.VisitFontExportCommand(*this); }
void CHideObjectMaskCommand::Accept(CSwfDomVisitor& visitor) { visitor.VisitHideObjectMaskCommand(*this); }
void CReplaceObjectMaskCommand::Accept(CSwfDomVisitor& visitor) { visitor.VisitReplaceObjectMaskCommand(*this); }
void CModifyObjectMaskCommand::Accept(CSwfDomVisitor& visitor) { visitor.VisitModifyObjectMaskCommand(*this); }
void CShowObjectMaskCommand::Accept(CSwfDomVisitor& visitor) { visitor.VisitShowObjectMaskCommand(*this); }

}  // namespace libswfdom
