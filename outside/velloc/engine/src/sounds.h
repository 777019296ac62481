#pragma once
// Event sounds: MP3 and WAV files as DefineSound. What the format can hold as it is is kept
// (MP3 at 11025, 22050 or 44100 Hz, 16-bit PCM WAV at those rates); everything else, and every
// sound with an MP3 bit rate asked for, is re-encoded through Debian's ffmpeg.

#include <cstdint>
#include <optional>
#include <string>

#include "bit_writer.h"

namespace velloc {

struct SoundRequest {
  std::string path;  // resolved
  int mp3Quality = 0;  // kbit/s; 0 keeps the original where the format allows
};

// The body of DefineSound. Throws CResourceError naming the file, with ffmpeg's own last
// line when a re-encoding fails.
Bytes DefineSoundBody(std::uint16_t id, const SoundRequest& request);

// What the MP3 frames of `data` hold, from their headers; throws CResourceError when there is
// no Layer III frame. ID3 tags and a leading Xing, Info or VBRI frame are not counted.
struct Mp3Frames {
  int rate = 0;
  int channels = 0;
  std::uint32_t samples = 0;  // per channel
  int bitRate = 0;            // kbit/s of the first frame
  std::size_t begin = 0, end = 0;  // the frames' bytes
};
Mp3Frames ReadMp3Frames(const Bytes& data);

// The format and sample bytes of a RIFF WAVE file; no value when `data` is no WAV file at all,
// CResourceError when it is a broken one. A data chunk that claims more than the file holds is
// cut to what is there.
struct WavInfo {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::size_t dataBegin = 0, dataSize = 0;
};
std::optional<WavInfo> ReadWav(const Bytes& data);

}  // namespace velloc
