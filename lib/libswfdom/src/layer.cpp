/*
 * A layer is a set of parallel tracks kept by its time line manager, which also collects the
 * instances those tracks show. Adding a frame to a layer really adds a whole track, and the frame
 * count is the number of tracks. Questions about a frame number are answered by asking the tracks
 * in order and stopping at the first that fits.
 */
#include "libswfdom/layer.h"

#include <stdexcept>

#include "libswfdom/instances.h"
#include "libswfdom/swf_dom_visitor.h"
#include "libswfdom/timeline.h"

namespace libswfdom {

CObjectInstanceCollection::~CObjectInstanceCollection() = default;

void CObjectInstanceCollection::AddInstance(CShowCommand* command, int frame)
{
  // Only the raw pointer is kept, so the caller must already have stored the command where it will
  // outlive the instance.
  instances_.push_back(boost::shared_ptr<IObjectInstance>(new CVisibleInstance(command, frame)));
}

boost::shared_ptr<IObjectInstance> CObjectInstanceCollection::GetInstance(std::size_t index) const
{
  if (index >= instances_.size()) throw std::out_of_range("instance index is out of range");
  return instances_[index];
}

CTimeLineManager::~CTimeLineManager() = default;

boost::shared_ptr<CTimeLine> CTimeLineManager::AddTimeLine()
{
  // The track gets this manager as a back pointer, because CTimeLine::ShowObject registers its
  // instances through it.
  boost::shared_ptr<CTimeLine> track(new CTimeLine(movie_, this));
  tracks_.push_back(track);
  return track;
}

CLayerObject::CLayerObject(CMovieObject* movie) : movie_(movie), manager_(new CTimeLineManager(movie)) {}

CLayerObject::~CLayerObject() = default;

boost::shared_ptr<CTimeLine> CLayerObject::AddFrame() { return manager_->AddTimeLine(); }

std::size_t CLayerObject::GetFrameCount() const { return manager_->GetTimeLineCount(); }

boost::shared_ptr<CTimeLine> CLayerObject::GetFrame(std::size_t index) const { return manager_->GetTimeLine(index); }

bool CLayerObject::HasCommands() const
{
  for (std::size_t i = 0; i < GetFrameCount(); ++i)
    if (GetFrame(i)->HasCommands()) return true;
  return false;
}

bool CLayerObject::HasCommandsAt(int frame) const
{
  for (std::size_t i = 0; i < GetFrameCount(); ++i)
    if (GetFrame(i)->HasCommandsAt(frame)) return true;
  return false;
}

std::wstring CLayerObject::GetFrameLabel(int frame) const
{
  for (std::size_t i = 0; i < GetFrameCount(); ++i) {
    const auto track = GetFrame(i);
    // A label on a frame without commands in the same track is passed over, even when another
    // track has commands there.
    if (!track->HasCommandsAt(frame)) continue;
    auto label = track->GetFrameLabel(frame);
    if (!label.empty()) return label;
  }
  return std::wstring();
}

boost::shared_ptr<CTimeLine> CLayerObject::GetLongestTimeLine() const
{
  boost::shared_ptr<CTimeLine> longest;
  for (std::size_t i = 0; i < GetFrameCount(); ++i) {
    const auto track = GetFrame(i);
    // The strict comparison lets the earlier track win a tie: last frames 3, 7 and 7 give the
    // second track. Without tracks the result is null.
    if (!longest || track->GetLastFrame() > longest->GetLastFrame()) longest = track;
  }
  return longest;
}

void CLayerObject::Accept(CSwfDomVisitor& visitor) { visitor.VisitLayer(*this); }

}  // namespace libswfdom
