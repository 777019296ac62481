// What ffmpeg writes echoes the media it reads (titles, file names, broken streams): any bytes,
// in any pieces, give progress blocks whose share done stays within 0..1 and a bounded last
// error line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "progress_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size < 2) return 0;
  // The first byte cuts the rest into the error stream and the progress stream, the second
  // sets the size of the pieces they arrive in.
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t cut = text.size() * data[0] / 255;
  const std::size_t piece = 1 + data[1] % 64;
  ffmpeg_runner::CErrorStream errors;
  for (std::size_t at = 0; at < cut; at += piece) errors.Feed(text.substr(at, std::min(piece, cut - at)));
  errors.Finish();
  if (errors.last_line().size() > 64 * 1024 + 4096) std::abort();
  ffmpeg_runner::CProgressParser progress;
  progress.set_duration(errors.duration_seconds());
  const std::string_view out = text.substr(cut);
  for (std::size_t at = 0; at < out.size(); at += piece)
    for (const auto& block : progress.Feed(out.substr(at, piece))) {
      const auto fraction = block.Fraction();
      if (fraction && !(*fraction >= 0 && *fraction <= 1)) std::abort();
    }
  return 0;
}
