/*
 * A track stores its commands by frame number, in the order they were added within a frame, and
 * keeps the first and last used frame beside them. The typed helpers create a command and pass it
 * through AddCommand, which keeps that range right. Showing an object also registers an instance
 * with the track's manager. Labels are stored apart from commands.
 */
#include "libswfdom/timeline.h"

#include <algorithm>

#include "libswfdom/commands.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_master.h"
#include "libswfdom/movie_object.h"

namespace libswfdom {

CTimeLine::~CTimeLine() = default;

void CTimeLine::AddCommand(int frame, const boost::shared_ptr<CAnimationCommand>& command)
{
  auto& list = commands_[frame];
  list.push_back(command);
  // The first command sets both ends, so a track whose only command is on frame 5 spans 5 to 5
  // whatever the fields held before. Later commands can only widen the range.
  if (empty_) {
    firstFrame_ = lastFrame_ = frame;
    empty_ = false;
  } else {
    firstFrame_ = std::min(firstFrame_, frame);
    lastFrame_ = std::max(lastFrame_, frame);
  }
}

boost::shared_ptr<CActionsCommand> CTimeLine::AddActions(int frame)
{
  boost::shared_ptr<CActionsCommand> command(new CActionsCommand());
  // The command is stored while still empty, so the frame counts as used even if no action is ever
  // added.
  AddCommand(frame, command);
  return command;
}

boost::shared_ptr<CShowCommand> CTimeLine::ShowObject(int frame, const std::wstring& objectId,
                                                      const TransformMatrix& matrix)
{
  auto command = CShowCommand::Create(movie_->GetMovieMaster()->NextShowId(), objectId, matrix);
  // The track owns the command the instance points to, so it is recorded there first.
  AddCommand(frame, command);
  manager_->AddInstance(command.get(), frame);
  return command;
}

boost::shared_ptr<CExportCommand> CTimeLine::AddExport(int frame, const std::wstring& objectId)
{
  boost::shared_ptr<CExportCommand> command(new CExportCommand(objectId));
  AddCommand(frame, command);
  return command;
}

boost::shared_ptr<CFontExportCommand> CTimeLine::AddFontExport(int frame, const std::wstring& objectId)
{
  boost::shared_ptr<CFontExportCommand> command(new CFontExportCommand(objectId));
  AddCommand(frame, command);
  return command;
}

bool CTimeLine::HasCommandsAt(int frame) const
{
  // The range check spares a lookup outside the used frames. It is not enough alone: with commands
  // on 2 and 5, frame 3 passes it and is turned down by the lookup below.
  if (empty_ || frame < firstFrame_ || frame > lastFrame_) return false;
  const auto found = commands_.find(frame);
  return found != commands_.end() && !found->second.empty();
}

std::vector<int> CTimeLine::GetCommandFrames() const
{
  std::vector<int> frames;
  for (const auto& [frame, list] : commands_)
    if (!list.empty()) frames.push_back(frame);
  return frames;
}

void CTimeLine::AcceptCommandsAt(CSwfDomVisitor& visitor, int frame)
{
  // Looking up with find keeps a visit from creating an entry for an unused frame, as the index
  // operator would.
  const auto found = commands_.find(frame);
  if (found == commands_.end()) return;
  for (const auto& command : found->second) command->Accept(visitor);
}

std::wstring CTimeLine::GetFrameLabel(int frame) const
{
  const auto found = labels_.find(frame);
  // Empty text stands for no label, and the frame needs no commands for its label to be returned
  // here.
  return found == labels_.end() ? std::wstring() : found->second;
}

}  // namespace libswfdom
