#pragma once
// Placed instances, as a layer records them.

#include <string>

#include "libswfdom/transform.h"

namespace libswfdom {

class CSwfDomVisitor;
class CShowCommand;

class IObjectInstance {
public:
  virtual ~IObjectInstance() = default;
  virtual void Accept(CSwfDomVisitor& visitor) = 0;
  virtual std::wstring GetInstanceId() const = 0;
  virtual int GetExportType() const = 0;
};

// An instance placed by a show command; it reads the command at call time, so a renamed
// instance id follows.
class CVisibleInstance : public IObjectInstance {
public:
  CVisibleInstance(CShowCommand* command, int frame) : command_(command), frame_(frame) {}
  void Accept(CSwfDomVisitor& visitor) override;
  std::wstring GetInstanceId() const override;
  int GetExportType() const override;

  CShowCommand* GetCommand() const { return command_; }
  int GetFrame() const { return frame_; }

private:
  CShowCommand* command_;
  int frame_;
};

// An instance of an object mask: the mask object `objectId` placed over the instance
// `maskedInstanceId`. The model makes none.
class CObjectMaskInstance : public IObjectInstance {
public:
  CObjectMaskInstance(const std::wstring& instanceId, int exportType) : instanceId_(instanceId), exportType_(exportType) {}
  void Accept(CSwfDomVisitor& visitor) override;
  std::wstring GetInstanceId() const override { return instanceId_; }
  int GetExportType() const override { return exportType_; }

  std::wstring objectId;
  std::wstring maskedInstanceId;

private:
  std::wstring instanceId_;
  int exportType_;
};

}  // namespace libswfdom
