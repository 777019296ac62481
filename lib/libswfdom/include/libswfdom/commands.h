/*
 * Models one step of a timeline as an object. An abstract root requires Accept, and a shared layer
 * under it holds what placed instances need: a matrix, a colour transform, a kind number and an
 * instance id. The concrete classes add an object id where one is needed, and each overrides
 * Accept so that a visitor receives it under its own type. Commands name instances and objects by
 * id string, not by pointer, so nothing here checks that an id exists.
 */
#pragma once
// Timeline commands: placing, replacing, changing and removing instances, frame actions and
// exports. Show, replace and modify carry a matrix and a colour transform.

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "libswfdom/collections.h"
#include "libswfdom/graphic_objects.h"
#include "libswfdom/transform.h"

namespace libswfdom {

// Not copyable, so a command keeps its identity when it is shared; CVisibleInstance, for one,
// refers to its show command by plain pointer.
class CAnimationCommand : private boost::noncopyable {
public:
  virtual void Accept(CSwfDomVisitor& visitor) = 0;
  virtual ~CAnimationCommand() = default;
};

// The matrix and the kind are fixed at construction and have no setter, while the colour transform
// may be replaced at any time.
class CTransformCommandBase : public CAnimationCommand {
public:
  // The kind tells the operation, not the concrete class: a CReplaceCommand and a
  // CReplaceObjectMaskCommand both report 1. Code that must tell them apart has to go through
  // Accept.
  enum Kind { kShow = 0, kReplace = 1, kModify = 2 };

  const TransformMatrix& GetMatrix() const { return matrix_; }
  const CColorTransform& GetColorTransform() const { return colorTransform_; }
  void SetColorTransform(const CColorTransform& transform) { colorTransform_ = transform; }
  int GetKind() const { return kind_; }

protected:
  // The colour transform is left default-constructed here, so a caller who wants another one must
  // call SetColorTransform afterwards.
  CTransformCommandBase(int kind, const TransformMatrix& matrix) : matrix_(matrix), kind_(kind) {}

private:
  TransformMatrix matrix_;
  CColorTransform colorTransform_;
  int kind_;
};

class CTransformCommand : public CTransformCommandBase, public CASExportType {
public:
  const std::wstring& GetInstanceId() const { return instanceId_; }
  // Changes this command's copy only. Instances recorded from a show command read the new id
  // through it, but replace, modify and hide commands made earlier for the same instance keep the
  // old one and must be renamed too.
  void SetInstanceId(const std::wstring& id) { instanceId_ = id; }

protected:
  CTransformCommand(int kind, const std::wstring& instanceId, const TransformMatrix& matrix)
      : CTransformCommandBase(kind, matrix), instanceId_(instanceId)
  {
  }

private:
  std::wstring instanceId_;
};

class CShowCommand : public CTransformCommand {
public:
  // The constructor is private, so this is how callers obtain the command, already held by a
  // shared_ptr. A layer's instance record keeps only a plain pointer to it, so the track must keep
  // the command alive as long as that record is used.
  static boost::shared_ptr<CShowCommand> Create(const std::wstring& instanceId, const std::wstring& objectId,
                                                const TransformMatrix& matrix);
  void Accept(CSwfDomVisitor& visitor) override;
  const std::wstring& GetObjectId() const { return objectId_; }

private:
  CShowCommand(const std::wstring& instanceId, const std::wstring& objectId, const TransformMatrix& matrix)
      : CTransformCommand(kShow, instanceId, matrix), objectId_(objectId)
  {
  }
  std::wstring objectId_;
};

class CReplaceCommand : public CTransformCommand {
public:
  static boost::shared_ptr<CReplaceCommand> Create(const std::wstring& instanceId, const std::wstring& objectId,
                                                   const TransformMatrix& matrix);
  void Accept(CSwfDomVisitor& visitor) override;
  const std::wstring& GetObjectId() const { return objectId_; }

private:
  CReplaceCommand(const std::wstring& instanceId, const std::wstring& objectId, const TransformMatrix& matrix)
      : CTransformCommand(kReplace, instanceId, matrix), objectId_(objectId)
  {
  }
  std::wstring objectId_;
};

// Carries no object id: it changes the transform of an instance already placed and leaves its
// object alone.
class CModifyCommand : public CTransformCommand {
public:
  static boost::shared_ptr<CModifyCommand> Create(const std::wstring& instanceId, const TransformMatrix& matrix);
  void Accept(CSwfDomVisitor& visitor) override;

private:
  CModifyCommand(const std::wstring& instanceId, const TransformMatrix& matrix)
      : CTransformCommand(kModify, instanceId, matrix)
  {
  }
};

// Needs only the instance id, so it skips the transform layer. It also has no export type, unlike
// the object mask version below.
class CHideCommand : public CAnimationCommand {
public:
  static boost::shared_ptr<CHideCommand> Create(const std::wstring& instanceId);
  void Accept(CSwfDomVisitor& visitor) override;
  const std::wstring& GetInstanceId() const { return instanceId_; }

private:
  explicit CHideCommand(const std::wstring& instanceId) : instanceId_(instanceId) {}
  std::wstring instanceId_;
};

// The actions run at a frame, in the order added.
class CActionsCommand : public CAnimationCommand, public CActionsCollection {
public:
  CActionsCommand() = default;
  void Accept(CSwfDomVisitor& visitor) override;
};

// Exports an object (its AS linkage) under its id, or under its name when it has one.
class CExportCommand : public CAnimationCommand, public CASExportType {
public:
  explicit CExportCommand(const std::wstring& objectId) : objectId_(objectId) {}
  void Accept(CSwfDomVisitor& visitor) override;
  const std::wstring& GetObjectId() const { return objectId_; }

private:
  std::wstring objectId_;
};

// Adds no data; the separate type exists so that its Accept override can lead to the font
// operation of the visitor instead of the plain export one.
class CFontExportCommand : public CExportCommand {
public:
  using CExportCommand::CExportCommand;
  void Accept(CSwfDomVisitor& visitor) override;
};

// The commands of object masks. The model makes none; the writers turn them into the plain
// commands of the same kind.
class CHideObjectMaskCommand : public CAnimationCommand, public CASExportType {
public:
  // The parameter hides the member of the same name; in the initializer the outer name is the
  // member and the inner one the parameter.
  explicit CHideObjectMaskCommand(const std::wstring& instanceId) : instanceId(instanceId) {}
  void Accept(CSwfDomVisitor& visitor) override;
  std::wstring instanceId;
};

// Derives from CTransformCommand and not from CReplaceCommand, so a cast to CReplaceCommand does
// not match it although the kind is the same.
class CReplaceObjectMaskCommand : public CTransformCommand {
public:
  CReplaceObjectMaskCommand(const std::wstring& instanceId, const std::wstring& objectId, const TransformMatrix& matrix)
      : CTransformCommand(kReplace, instanceId, matrix), objectId(objectId)
  {
  }
  void Accept(CSwfDomVisitor& visitor) override;
  std::wstring objectId;
};

class CModifyObjectMaskCommand : public CTransformCommand {
public:
  CModifyObjectMaskCommand(const std::wstring& instanceId, const TransformMatrix& matrix)
      : CTransformCommand(kModify, instanceId, matrix)
  {
  }
  void Accept(CSwfDomVisitor& visitor) override;
};

class CShowObjectMaskCommand : public CTransformCommand {
public:
  CShowObjectMaskCommand(const std::wstring& instanceId, const std::wstring& objectId, const TransformMatrix& matrix)
      : CTransformCommand(kShow, instanceId, matrix), objectId(objectId)
  {
  }
  void Accept(CSwfDomVisitor& visitor) override;
  std::wstring objectId;
};

}  // namespace libswfdom
