// WAV files that the stand-in engine embeds as event sounds come from authors' disks: reading
// any bytes either finds no WAV, describes sample bytes inside the data, or fails with the
// engine's own error; it never reads past the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <engine_error.h>
#include <sounds.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const velloc::Bytes bytes(data, data + size);
  try {
    if (const auto wav = velloc::ReadWav(bytes)) {
      if (wav->dataBegin > size || wav->dataSize > size - wav->dataBegin) std::abort();
    }
  } catch (const velloc::CResourceError&) {
  }
  return 0;
}
