// Flash movies that the stand-in engine embeds come from authors' disks: importing any bytes
// either gives renumbered tags or fails with the engine's own error, never reads past a tag.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include <engine_error.h>
#include <external_movie.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const velloc::Bytes movie(data, data + size);
  std::uint32_t next = 1;
  try {
    velloc::ImportMovie(movie, [&] {
      if (next > 65535) throw velloc::CEngineError("over 65535 characters");
      return static_cast<std::uint16_t>(next++);
    });
  } catch (const velloc::CResourceError&) {
  } catch (const velloc::CEngineError&) {
  }
  return 0;
}
