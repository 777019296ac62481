#pragma once
// The control tags of a timeline (the movie's or a built sprite's), frame by frame: each
// layer gets a band of depths, one per instance, later layers above earlier ones.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bit_writer.h"
#include "description.h"

namespace velloc {

// What the timeline needs of the movie's definitions.
class IObjectResolver {
public:
  virtual ~IObjectResolver() = default;
  // The object a command names; throws CEngineError at the command when there is none.
  virtual const ObjectDef& Find(const Command& command) = 0;
  // Its character id, defining it first when it is not yet defined.
  virtual std::uint16_t Define(const ObjectDef& object, const Place& usedAt) = 0;
  // Appends the DoAction tags of an actions command.
  virtual void WriteActions(const Command& command, Bytes& out) = 0;
};

class CTimelineWriter {
public:
  // Throws CEngineError when the layers need more depths than a SWF has.
  explicit CTimelineWriter(const std::vector<Layer>& layers);

  // The highest frame index plus one; 1 for a timeline without frames.
  int FrameCount() const { return frameCount_; }

  // Appends frame n's tags (label, placements, removals), without its ShowFrame; the objects
  // exported in it go to `exports`.
  void WriteFrame(int n, Bytes& out, std::vector<const ObjectDef*>& exports, IObjectResolver& resolver);

private:
  struct Instance {
    std::uint16_t depth = 0;
    bool shown = false;
  };
  Instance& Known(const Command& command);

  std::map<int, std::vector<const Frame*>> frames_;
  std::map<std::string, Instance> instances_;
  int frameCount_ = 1;
};

}  // namespace velloc
