/*
 * Turns a WAV or MP3 file into the body of a DefineSound tag. DefineSoundBody reads the whole
 * source, lets ReadWav decide whether it is a WAV and otherwise gives it to ReadMp3Frames. Sound
 * the tag can hold goes straight from the source bytes to SoundTag; the rest passes through ffmpeg
 * in a temporary folder first. MP3 output from ffmpeg is parsed again, so the tag describes the
 * frames it really carries. Le16 and Le32 do no bounds checks, so their callers must test the
 * range first.
 */
#include "sounds.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine_error.h"
#include "ffmpeg_runner/ffmpeg_runner.h"
#include "kmtutils/paths.h"
#include "kmtutils/unicode.h"
#include "resources.h"

namespace velloc {

namespace {

constexpr std::uint64_t kMaxSoundFile = std::uint64_t{256} << 20;
constexpr std::array<int, 3> kSwfRates = {11025, 22050, 44100};
constexpr auto kEncodeTimeLimit = std::chrono::minutes(5);

enum SoundFormat : std::uint8_t { kPcmLittleEndian = 3, kMp3 = 2 };

std::string InQuotes(const std::string& text) { return "\"" + text + "\""; }

// Needs four bytes at `at`. The top byte is widened to unsigned before its shift, because a byte
// of 0x80 or more shifted by 24 as an int would reach the sign bit.
std::uint32_t Le32(const Bytes& b, std::size_t at)
{
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Le16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

// Gives the two-bit rate field: 11025 is 1, 22050 is 2, 44100 is 3. Zero means no match, which
// DefineSoundBody reads as "cannot be kept as it is".
int RateCode(int rate)
{
  for (std::size_t i = 0; i < kSwfRates.size(); ++i)
    if (kSwfRates[i] == rate) return static_cast<int>(i) + 1;
  return 0;
}

// The rate a re-encoding goes to: the lowest SWF rate that loses nothing of the source's.
int TargetRate(int rate)
{
  // Relies on kSwfRates ascending: 16000 goes to 22050 and 32000 to 44100. A rate above the last
  // entry, such as 48000, comes down to 44100.
  for (int r : kSwfRates)
    if (r >= rate) return r;
  return kSwfRates.back();
}

struct Mp3Header {
  int version = 0;  // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
  int rate = 0, channels = 0, bitRate = 0, samples = 0;
  std::size_t length = 0;
};

// Decodes the four-byte frame header at `at`, or gives no value when the bytes there are no usable
// Layer III header. ReadMp3Frames uses that empty result as the end of its walk.
std::optional<Mp3Header> ReadMp3Header(const Bytes& d, std::size_t at)
{
  if (at + 4 > d.size() || d[at] != 0xFF || (d[at + 1] & 0xE0) != 0xE0) return std::nullopt;
  const int versionBits = (d[at + 1] >> 3) & 3;
  const int layerBits = (d[at + 1] >> 1) & 3;
  const int bitRateIndex = d[at + 2] >> 4;
  const int rateIndex = (d[at + 2] >> 2) & 3;
  const int padding = (d[at + 2] >> 1) & 1;
  // Layer bits of 1 mean Layer III and version bits of 1 are reserved. Bit rate index 0 is free
  // format, which gives no rate to compute the frame length from. Refusing 15 and rate index 3
  // also keeps the lookups below inside their tables.
  if (versionBits == 1 || layerBits != 1 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3) return std::nullopt;
  static constexpr int kRates1[] = {44100, 48000, 32000};
  static constexpr int kBitRates1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static constexpr int kBitRates2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  Mp3Header h;
  h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  // MPEG-2 runs at half the MPEG-1 rates and MPEG-2.5 at a quarter: index 0 gives 44100, 22050 or
  // 11025.
  h.rate = kRates1[rateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
  h.bitRate = h.version == 1 ? kBitRates1[bitRateIndex] : kBitRates2[bitRateIndex];
  h.channels = (d[at + 3] >> 6) == 3 ? 1 : 2;
  h.samples = h.version == 1 ? 1152 : 576;
  // Frame length in bytes, header included, with the division cut down: 128 kbit/s at 44100 Hz
  // gives 144000 * 128 / 44100 = 417, or 418 with padding. It is above zero for each accepted
  // header, so a walk by length moves forward.
  h.length = static_cast<std::size_t>((h.version == 1 ? 144000 : 72000) * h.bitRate / h.rate + padding);
  return h;
}

// A Xing, Info or VBRI frame carries no sound of its own, only the file's table of contents.
bool IsInfoFrame(const Bytes& d, std::size_t at, const Mp3Header& h)
{
  // Xing and Info follow the four header bytes and the side information, whose size depends on
  // version and channels. VBRI sits at a fixed 36 bytes from the frame start.
  const std::size_t side = h.version == 1 ? (h.channels == 2 ? 32 : 17) : (h.channels == 2 ? 17 : 9);
  const auto tagAt = [&](std::size_t offset, const char* tag) {
    return at + offset + 4 <= d.size() && std::memcmp(&d[at + offset], tag, 4) == 0;
  };
  return tagAt(4 + side, "Xing") || tagAt(4 + side, "Info") || tagAt(36, "VBRI");
}

// Owns one temporary folder and deletes it on return and on a throw alike. Copying is barred
// because the first copy destroyed would delete the folder the other still uses.
class CTempFolder {
public:
  CTempFolder() : path_(kmtutils::CreateUniqueFolder(L"", L"velloc-sound-", L""))
  {
    if (path_.empty()) throw CResourceError("no temporary folder for the sound conversion");
  }
  ~CTempFolder() { kmtutils::DeleteFolder(path_, true); }
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;
  std::filesystem::path File(const char* name) const
  {
    return std::filesystem::path(kmtutils::EncodeUtf8(path_)) / name;
  }

private:
  std::wstring path_;
};

// ffmpeg's output for `codecArguments`, read back whole.
Bytes Convert(const std::string& path, int channels, int rate, const std::vector<std::string>& codecArguments)
{
  // Must live until the output has been read: the return statement loads the file into memory
  // before this destructor removes the folder.
  CTempFolder folder;
  const std::filesystem::path output = folder.File("sound.out");
  ffmpeg_runner::Job job;
  // -vn leaves out pictures such as embedded covers, and -map_metadata -1 keeps the source's tags
  // out of the output.
  job.arguments = {"-i", ffmpeg_runner::FileArgument(path), "-vn", "-map_metadata", "-1",
                   "-ac", std::to_string(channels), "-ar", std::to_string(rate)};
  // ffmpeg applies options to the next file named, so the codec arguments have to stand after the
  // input and before the output.
  job.arguments.insert(job.arguments.end(), codecArguments.begin(), codecArguments.end());
  job.arguments.push_back(ffmpeg_runner::FileArgument(output));
  job.time_limit = kEncodeTimeLimit;
  const ffmpeg_runner::Result result = ffmpeg_runner::Run(job);
  if (!result.Succeeded()) {
    std::string reason = result.outcome == ffmpeg_runner::Outcome::TimedOut ? "ffmpeg took too long"
                         : result.outcome == ffmpeg_runner::Outcome::NotStarted ? "ffmpeg did not start"
                                                                                : "ffmpeg failed";
    if (!result.last_error_line.empty()) reason += ": " + result.last_error_line;
    throw CResourceError("cannot convert the sound " + InQuotes(path) + ": " + reason);
  }
  return ReadResourceFile(output.string(), kMaxSoundFile);
}

Bytes EncodeMp3(const std::string& path, int channels, int rate, int bitRate)
{
  // Switching off the Xing frame and the ID3v2 tag makes the output start with sound frames.
  return Convert(path, channels, rate,
                 {"-c:a", "libmp3lame", "-b:a", std::to_string(bitRate) + "k", "-write_xing", "0", "-id3v2_version", "0",
                  "-f", "mp3"});
}

// Writes the bytes from `begin` up to `end` behind the header; `samples` counts per channel. The
// four bit fields fill exactly one byte, so the count after them starts on a byte boundary: MP3 at
// 44100 Hz in stereo gives 0x2F.
Bytes SoundTag(std::uint16_t id, std::uint8_t format, int rate, int channels, std::uint32_t samples, const Bytes& data,
               std::size_t begin, std::size_t end)
{
  CBitWriter out;
  out.U16(id);
  out.UBits(format, 4);
  out.UBits(static_cast<std::uint32_t>(RateCode(rate)), 2);
  out.UBits(1, 1);  // 16-bit
  out.UBits(channels == 2 ? 1 : 0, 1);
  out.U32(samples);
  if (format == kMp3) out.U16(0);  // seek samples
  out.Append(data.data() + begin, end - begin);
  return out.Take();
}

Bytes Mp3Tag(std::uint16_t id, const Bytes& mp3)
{
  const Mp3Frames frames = ReadMp3Frames(mp3);
  return SoundTag(id, kMp3, frames.rate, frames.channels, frames.samples, mp3, frames.begin, frames.end);
}

}  // namespace

// Skips an ID3v2 tag, zero padding and an info frame, then walks from header to header by each
// frame's own length, so variable bit rates work. The walk stops at the first bytes that are no
// header, which leaves a trailing tag outside `end`.
Mp3Frames ReadMp3Frames(const Bytes& d)
{
  std::size_t at = 0;
  // ID3v2: "ID3", version, flags, four seven-bit bytes of size.
  if (d.size() >= 10 && std::memcmp(d.data(), "ID3", 3) == 0) {
    // Each size byte carries seven bits, and the size leaves out the ten-byte tag header: bytes 0,
    // 0, 2, 1 mean 257, so the search goes on at 267.
    at = 10 + ((static_cast<std::size_t>(d[6] & 0x7F) << 21) | ((d[7] & 0x7F) << 14) | ((d[8] & 0x7F) << 7) | (d[9] & 0x7F));
    if (d[5] & 0x10) at += 10;  // footer
  }
  // Some files pad between the tag and the first frame.
  while (at < d.size() && d[at] == 0) ++at;
  std::optional<Mp3Header> first = ReadMp3Header(d, at);
  if (!first || at + first->length > d.size()) throw CResourceError("not an MP3 file: no Layer III frame");
  if (IsInfoFrame(d, at, *first)) {
    // The info frame is stepped over before `begin` is set, so it adds neither bytes nor samples;
    // rate, channels and bit rate come from the frame after it.
    at += first->length;
    first = ReadMp3Header(d, at);
    if (!first) throw CResourceError("the MP3 file holds no sound frames");
  }
  Mp3Frames frames;
  frames.rate = first->rate;
  frames.channels = first->channels;
  frames.bitRate = first->bitRate;
  frames.begin = at;
  // Summed in 64 bits so that the check after the loop sees the true total and not one wrapped to
  // 32 bits.
  std::uint64_t samples = 0;
  while (const std::optional<Mp3Header> h = ReadMp3Header(d, at)) {
    if (at + h->length > d.size()) break;  // a frame cut off at the end is dropped
    // The tag states one rate and one channel count for the whole sound, so a stream that changes
    // either cannot be described.
    if (h->rate != frames.rate || h->channels != frames.channels)
      throw CResourceError("the MP3 frames change their rate or channels");
    samples += static_cast<std::uint64_t>(h->samples);
    at += h->length;
  }
  if (samples > 0xFFFFFFFFu) throw CResourceError("the sound is too long");
  frames.samples = static_cast<std::uint32_t>(samples);
  frames.end = at;
  return frames;
}

// Walks the RIFF chunks until the data chunk and returns there. No value tells DefineSoundBody to
// try the file as MP3, while a throw stops it. The format chunk has to come before the data.
std::optional<WavInfo> ReadWav(const Bytes& d)
{
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) return std::nullopt;
  WavInfo wav;
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= d.size();) {
    const std::uint32_t size = Le32(d, at + 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees that `body` is within the file, so this subtraction cannot
    // wrap; adding `size` to `body` is avoided.
    if (size > d.size() - body) {
      // A data chunk that claims more than the file holds is cut to what is there.
      if (std::memcmp(&d[at], "data", 4) != 0) throw CResourceError("a WAV chunk runs past the end of the file");
    }
    const std::size_t available = std::min<std::size_t>(size, d.size() - body);
    if (std::memcmp(&d[at], "fmt ", 4) == 0) {
      // The last basic field, the bit depth, ends at byte 16 of the chunk.
      if (available < 16) throw CResourceError("the WAV format chunk is too short");
      wav.format = Le16(d, body);
      wav.channels = Le16(d, body + 2);
      // Capped before the cast, since a 32-bit rate above the int range would turn negative.
      wav.rate = static_cast<int>(std::min<std::uint32_t>(Le32(d, body + 4), 1000000));
      wav.bits = Le16(d, body + 14);
      // WAVE_FORMAT_EXTENSIBLE names its sample format in the first two bytes of the GUID.
      if (wav.format == 0xFFFE && available >= 26) wav.format = Le16(d, body + 24);
      haveFormat = true;
    } else if (std::memcmp(&d[at], "data", 4) == 0) {
      if (!haveFormat) throw CResourceError("the WAV data comes before its format");
      wav.dataBegin = body;
      wav.dataSize = available;
      return wav;
    }
    // Chunks are padded to an even length: one of 5 bytes moves the position on by 6.
    at = body + available + (available & 1);
  }
  throw CResourceError("the WAV file has no data");
}

// An MP3 bit rate in the request forces a re-encoding for both file kinds. Without one, a fitting
// source is copied, another WAV becomes 16-bit PCM and another MP3 is encoded again.
Bytes DefineSoundBody(std::uint16_t id, const SoundRequest& request)
{
  const Bytes data = ReadResourceFile(request.path, kMaxSoundFile);
  try {
    if (const std::optional<WavInfo> wav = ReadWav(data)) {
      if (wav->channels < 1 || wav->rate < 1) throw CResourceError("the WAV format is not usable");
      const int channels = std::min(wav->channels, 2);
      const int rate = TargetRate(wav->rate);
      if (request.mp3Quality > 0) return Mp3Tag(id, EncodeMp3(request.path, channels, rate, request.mp3Quality));
      if (wav->format == 1 && wav->bits == 16 && wav->channels <= 2 && RateCode(wav->rate)) {
        const std::size_t frame = static_cast<std::size_t>(2 * wav->channels);
        // Drops a partial last sample frame: 1003 bytes of stereo have 4-byte frames, so 1000
        // bytes and 250 samples are kept.
        const std::size_t size = wav->dataSize - wav->dataSize % frame;
        return SoundTag(id, kPcmLittleEndian, wav->rate, wav->channels, static_cast<std::uint32_t>(size / frame), data,
                        wav->dataBegin, wav->dataBegin + size);
      }
      // Kept at full quality: 16-bit PCM at the nearest rate the format has.
      const Bytes pcm = Convert(request.path, channels, rate, {"-c:a", "pcm_s16le", "-f", "s16le"});
      // The s16le output is raw samples without a header, so the sound starts at byte 0.
      const std::size_t frame = static_cast<std::size_t>(2 * channels);
      return SoundTag(id, kPcmLittleEndian, rate, channels, static_cast<std::uint32_t>(pcm.size() / frame), pcm, 0,
                      pcm.size() - pcm.size() % frame);
    }
    const Mp3Frames frames = ReadMp3Frames(data);
    if (request.mp3Quality > 0)
      return Mp3Tag(id, EncodeMp3(request.path, frames.channels, TargetRate(frames.rate), request.mp3Quality));
    if (RateCode(frames.rate))
      return SoundTag(id, kMp3, frames.rate, frames.channels, frames.samples, data, frames.begin, frames.end);
    // Keeps the first frame's bit rate within 32 to 320 kbit/s: a 48000 Hz file at 192 is encoded
    // at 44100 Hz and 192, while a 16 kbit/s source is asked for at 32.
    return Mp3Tag(id, EncodeMp3(request.path, frames.channels, TargetRate(frames.rate), std::clamp(frames.bitRate, 32, 320)));
  } catch (const CResourceError& e) {
    const std::string reason = e.what();
    // Convert's messages already hold the path, so they go on unchanged instead of naming the file
    // twice.
    if (reason.find(request.path) != std::string::npos) throw;
    throw CResourceError("sound " + InQuotes(request.path) + ": " + reason);
  }
}

}  // namespace velloc
