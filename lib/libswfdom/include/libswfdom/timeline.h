#pragma once
// One track of a layer: commands and labels keyed by frame number.

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <map>
#include <string>
#include <vector>

#include "libswfdom/transform.h"

namespace libswfdom {

class CMovieObject;
class CTimeLineManager;
class CSwfDomVisitor;
class CAnimationCommand;
class CActionsCommand;
class CShowCommand;
class CExportCommand;
class CFontExportCommand;

class CTimeLine : private boost::noncopyable {
public:
  CTimeLine(CMovieObject* movie, CTimeLineManager* manager) : movie_(movie), manager_(manager) {}
  virtual ~CTimeLine();

  void AddCommand(int frame, const boost::shared_ptr<CAnimationCommand>& command);
  boost::shared_ptr<CActionsCommand> AddActions(int frame);
  // Places the object under a new "show" instance id and records the placement with the layer.
  boost::shared_ptr<CShowCommand> ShowObject(int frame, const std::wstring& objectId, const TransformMatrix& matrix);
  boost::shared_ptr<CExportCommand> AddExport(int frame, const std::wstring& objectId);
  boost::shared_ptr<CFontExportCommand> AddFontExport(int frame, const std::wstring& objectId);

  int GetFirstFrame() const { return firstFrame_; }
  int GetLastFrame() const { return lastFrame_; }
  bool HasCommands() const { return !empty_; }
  bool HasCommandsAt(int frame) const;
  // The frames that hold commands, in ascending order.
  std::vector<int> GetCommandFrames() const;
  void AcceptCommandsAt(CSwfDomVisitor& visitor, int frame);

  void SetFrameLabel(int frame, const std::wstring& label) { labels_[frame] = label; }
  std::wstring GetFrameLabel(int frame) const;

private:
  CMovieObject* movie_;
  CTimeLineManager* manager_;
  std::map<int, std::wstring> labels_;
  std::map<int, std::vector<boost::shared_ptr<CAnimationCommand>>> commands_;
  int firstFrame_ = 0;
  int lastFrame_ = 0;
  bool empty_ = true;
};

}  // namespace libswfdom
