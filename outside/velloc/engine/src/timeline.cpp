/*
 * Turns layers of commands into the control tags of single frames. The constructor groups frames
 * by index and gives each shown instance its depth; WriteFrame then turns one frame's commands
 * into tags and tracks which instances are on stage. Because that state carries over from call to
 * call, frames have to be written once each and in rising order.
 */
#include "timeline.h"

#include <algorithm>

#include "tag_writer.h"

namespace velloc {

namespace {

constexpr std::uint8_t kPlaceMove = 0x01;
constexpr std::uint8_t kPlaceHasCharacter = 0x02;
constexpr std::uint8_t kPlaceHasMatrix = 0x04;
constexpr std::uint8_t kPlaceHasColorTransform = 0x08;
constexpr std::uint8_t kPlaceHasName = 0x20;
constexpr int kLargestDepth = 65535;

// The flags decide which fields follow, in the fixed order of the tag, so a flag and its field
// must change together.
Bytes PlaceObject2(std::uint8_t flags, std::uint16_t depth, std::uint16_t character, const Command& command)
{
  CBitWriter out;
  out.U8(flags);
  out.U16(depth);
  if (flags & kPlaceHasCharacter) out.U16(character);
  if (flags & kPlaceHasMatrix) WriteMatrix(out, command.matrix);
  if (flags & kPlaceHasColorTransform) WriteColorTransform(out, command.color);
  if (flags & kPlaceHasName) out.String(command.instanceId);
  return out.Take();
}

}  // namespace

CTimelineWriter::CTimelineWriter(const std::vector<Layer>& layers)
{
  int depth = 0;
  for (const Layer& layer : layers) {
    std::vector<const Frame*> ordered;
    for (const Frame& frame : layer.frames) ordered.push_back(&frame);
    // The sort is stable, so frames of one layer with the same index keep their given order. Only
    // pointers are stored, so the layers must outlive the writer.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Frame* a, const Frame* b) { return a->index < b->index; });
    for (const Frame* frame : ordered) {
      frames_[frame->index].push_back(frame);
      frameCount_ = std::max(frameCount_, frame->index + 1);
      for (const Command& command : frame->commands) {
        // An id keeps the depth of its first Show, even when it is shown again later or from
        // another layer.
        if (command.kind != CommandKind::Show || instances_.count(command.instanceId)) continue;
        // Counting up first makes 1 the lowest depth, and the limit keeps the cast below from
        // wrapping.
        if (++depth > kLargestDepth) throw CEngineError(command.place, "more instances than a timeline has depths");
        instances_[command.instanceId].depth = static_cast<std::uint16_t>(depth);
      }
    }
  }
}

// Looks up without inserting, so an unknown id raises an error instead of gaining an entry with
// depth 0.
CTimelineWriter::Instance& CTimelineWriter::Known(const Command& command)
{
  const auto it = instances_.find(command.instanceId);
  if (it == instances_.end()) throw CEngineError(command.place, "undefined showId \"" + command.instanceId + "\"");
  if (!it->second.shown) throw CEngineError(command.place, "instance \"" + command.instanceId + "\" is not shown");
  return it->second;
}

void CTimelineWriter::WriteFrame(int n, Bytes& out, std::vector<const ObjectDef*>& exports, IObjectResolver& resolver)
{
  const auto found = frames_.find(n);
  if (found == frames_.end()) return;
  for (const Frame* frame : found->second) {
    // A frame gets one label: the first that is not empty, in layer order.
    if (frame->label.empty()) continue;
    CBitWriter label;
    label.String(frame->label);
    WriteTag(out, kFrameLabel, label.Data());
    break;
  }
  for (const Frame* frame : found->second) {
    for (const Command& command : frame->commands) {
      switch (command.kind) {
        case CommandKind::Show: {
          Instance& instance = instances_[command.instanceId];
          if (instance.shown) throw CEngineError(command.place, "instance \"" + command.instanceId + "\" is already shown");
          // The character is resolved before its placement is written, since a player needs the
          // definition first.
          const std::uint16_t character = resolver.Define(resolver.Find(command), command.place);
          std::uint8_t flags = kPlaceHasCharacter | kPlaceHasMatrix | kPlaceHasName;
          // A new placement starts without a colour transform, so an identity can be left out
          // here, unlike in a move.
          if (!command.color.IsIdentity()) flags |= kPlaceHasColorTransform;
          WriteTag(out, kPlaceObject2, PlaceObject2(flags, instance.depth, character, command));
          instance.shown = true;
          break;
        }
        case CommandKind::Replace: {
          const Instance& instance = Known(command);
          const std::uint16_t character = resolver.Define(resolver.Find(command), command.place);
          // Matrix and colour always: a move keeps whatever it does not restate.
          const std::uint8_t flags = kPlaceMove | kPlaceHasCharacter | kPlaceHasMatrix | kPlaceHasColorTransform;
          WriteTag(out, kPlaceObject2, PlaceObject2(flags, instance.depth, character, command));
          break;
        }
        case CommandKind::Modify: {
          const Instance& instance = Known(command);
          // Without kPlaceHasCharacter the 0 passed as character is not written, and the instance
          // keeps the one it has.
          const std::uint8_t flags = kPlaceMove | kPlaceHasMatrix | kPlaceHasColorTransform;
          WriteTag(out, kPlaceObject2, PlaceObject2(flags, instance.depth, 0, command));
          break;
        }
        case CommandKind::Hide: {
          Instance& instance = Known(command);
          CBitWriter remove;
          remove.U16(instance.depth);
          WriteTag(out, kRemoveObject2, remove.Data());
          // Lets a later Show place the same id again at its old depth.
          instance.shown = false;
          break;
        }
        // Only the address is collected, so the object must stay alive until the caller has used
        // `exports`.
        case CommandKind::Export:
          exports.push_back(&resolver.Find(command));
          break;
        case CommandKind::Actions:
          resolver.WriteActions(command, out);
          break;
      }
    }
  }
}

}  // namespace velloc
