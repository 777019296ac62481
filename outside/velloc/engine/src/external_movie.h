#pragma once
// Another SWF movie taken into this one as a sprite: its definitions get new character ids
// and move in front of the sprite, its main timeline becomes the sprite's.

#include <cstdint>
#include <functional>

#include "bit_writer.h"

namespace velloc {

struct ImportedMovie {
  Bytes definitions;        // whole tags, renumbered, in the movie's order
  Bytes timeline;           // the main timeline's control tags with their ShowFrames, no End
  std::uint16_t frameCount = 0;
  Bytes trailing;           // ExportAssets and DoInitAction, which must follow the sprite
};

// movie is the whole file, "FWS" or "CWS". nextId hands out the new character ids. Throws
// CResourceError for an ActionScript 3 movie, a tag the engine does not know and damage.
ImportedMovie ImportMovie(const Bytes& movie, const std::function<std::uint16_t()>& nextId);

}  // namespace velloc
