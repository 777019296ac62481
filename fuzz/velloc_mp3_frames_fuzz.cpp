// MP3 files that the stand-in engine embeds as event sounds come from authors' disks: reading
// the frames of any bytes either describes frames inside the data or fails with the engine's
// own error, never reads past the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <engine_error.h>
#include <sounds.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const velloc::Bytes bytes(data, data + size);
  try {
    const velloc::Mp3Frames frames = velloc::ReadMp3Frames(bytes);
    if (frames.begin > frames.end || frames.end > size) std::abort();
  } catch (const velloc::CResourceError&) {
  }
  return 0;
}
