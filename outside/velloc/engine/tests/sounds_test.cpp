// Sounds as DefineSound, checked with ffprobe on the data the movie carries. The inputs are
// one-second tones that ffmpeg makes in the test.

#include <nlohmann/json.hpp>

#include "engine_fixture.h"
#include "sounds.h"
#include "testsupport/run_program.h"

namespace velloc_test {
namespace {

// Collects six bits per character and emits a byte whenever eight are there. For "TW" the values
// 19 and 22 give 1238 in 12 bits; shifting by the remaining 4 gives 77, the letter M. Leftover
// bits at the end are dropped.
std::string Base64Decode(const std::string& text)
{
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    const auto at = kAlphabet.find(c);
    // Padding and line breaks are skipped without adding bits.
    if (at == std::string::npos) continue;
    buffer = (buffer << 6) | static_cast<unsigned>(at);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

// Makes a one-second 440 Hz sine in the folder, in the format that the file extension and codec
// options select. It returns void because ASSERT_EQ needs that. Use a new name for each call:
// ffmpeg is not told to overwrite and cannot ask.
void Tone(const testsupport::ScratchFolder& folder, const std::string& name, int rate, int channels,
          const std::vector<std::string>& codec)
{
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                "sine=frequency=440:duration=1:sample_rate=" + std::to_string(rate), "-ac",
                                std::to_string(channels)};
  // ffmpeg applies options to the file named after them, so the codec options have to stand
  // between the input and the output path.
  argv.insert(argv.end(), codec.begin(), codec.end());
  argv.push_back((folder.path() / name).string());
  std::string output;
  ASSERT_EQ(testsupport::RunProgram(argv, &output), 0) << output;
}

// The samples are per channel and the bit rate is in bits per second; it stays 0 when ffprobe
// reports none.
struct SoundProbe {
  std::string codec;
  int rate = 0, channels = 0;
  long samples = 0;
  long bitRate = 0;
};

SoundProbe FfProbe(const std::string& path, const std::vector<std::string>& inputOptions = {})
{
  std::vector<std::string> argv{"ffprobe", "-v", "error"};
  argv.insert(argv.end(), inputOptions.begin(), inputOptions.end());
  argv.insert(argv.end(), {"-select_streams", "a:0", "-show_entries",
                           "stream=codec_name,sample_rate,channels,bit_rate:frame=nb_samples", "-of", "json", path});
  std::string output;
  EXPECT_EQ(testsupport::RunProgram(argv, &output), 0) << output;
  const Json json = Json::parse(output);
  SoundProbe probe;
  const Json& stream = json["streams"].at(0);
  probe.codec = stream["codec_name"];
  // ffprobe writes the sample and bit rates as JSON strings but channels and frame sizes as
  // numbers, hence the two ways of reading them.
  probe.rate = std::stoi(stream["sample_rate"].get<std::string>());
  probe.channels = stream["channels"];
  if (stream.contains("bit_rate")) probe.bitRate = std::stol(stream["bit_rate"].get<std::string>());
  // Adds up the frames actually decoded instead of relying on a duration in a header.
  for (const Json& frame : json["frames"]) probe.samples += frame["nb_samples"].get<long>();
  return probe;
}

Json CompileSound(const testsupport::ScratchFolder& folder, const std::string& attributes, std::string* error = nullptr)
{
  const CompileResult compiled = CompileText(folder, Movie("<objects>\r\n<sound id=\"s\" " + attributes + "/></objects>"));
  if (error) *error = compiled.error;
  if (!compiled.error.empty()) return Json();
  const Json back = ReadBack(folder, compiled.swf);
  EXPECT_EQ(back["errors"], Json::array());
  const auto sounds = TagsNamed(back["tags"], "DefineSound");
  EXPECT_EQ(sounds.size(), 1u);
  // A function that returns a value cannot use ASSERT, so an absent tag is handled here instead of
  // indexing an empty list.
  return sounds.empty() ? Json() : sounds[0];
}

// The MP3 frames the tag carries, behind its two bytes of seek samples.
std::string Mp3Data(const Json& sound) { return Base64Decode(sound["data"].get<std::string>()).substr(2); }

TEST(Sounds, Mp3KeptOrReencodedAgreesWithFfprobe)
{
  testsupport::ScratchFolder folder;
  Tone(folder, "kept.mp3", 44100, 2, {"-c:a", "libmp3lame", "-b:a", "128k"});
  Tone(folder, "tone.wav", 22050, 1, {"-c:a", "pcm_s16le"});
  // DefineSound has no 48 kHz rate, so this file has to be re-encoded to 44.1 kHz although its
  // case asks to keep the original quality; its 96 kbit/s are expected to survive.
  Tone(folder, "high.mp3", 48000, 2, {"-c:a", "libmp3lame", "-b:a", "96k"});

  const struct {
    const char* name;
    std::string attributes;
    int rate, channels;
    long bitRate;  // 0: not checked
  } cases[] = {
      {"kept", "src=\"kept.mp3\" keepOriginalQuality=\"1\"", 44100, 2, 128000},
      {"wav at 64 kbit/s", "src=\"tone.wav\" mp3Quality=\"64\"", 22050, 1, 64000},
      {"48 kHz to 44.1 kHz", "src=\"high.mp3\" keepOriginalQuality=\"1\"", 44100, 2, 96000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json sound = CompileSound(folder, c.attributes);
    ASSERT_TRUE(sound.is_object());
    EXPECT_EQ(sound["format"], 2);  // MP3
    EXPECT_EQ(sound["bits"], 16);
    const std::string data = Mp3Data(sound);
    folder.write("embedded.mp3", data);
    const SoundProbe probe = FfProbe((folder.path() / "embedded.mp3").string());
    EXPECT_EQ(probe.codec, "mp3");
    // The tag's own fields are checked against what ffprobe finds in the embedded data, and the
    // probe against the table, so a tag that agrees with wrong data still fails.
    EXPECT_EQ(sound["rate"], probe.rate);
    EXPECT_EQ(sound["channels"], probe.channels);
    EXPECT_EQ(sound["sampleCount"], probe.samples);
    EXPECT_EQ(probe.rate, c.rate);
    EXPECT_EQ(probe.channels, c.channels);
    EXPECT_EQ(probe.bitRate, c.bitRate);
    // One second of sound, give or take the coder's padding.
    EXPECT_GE(probe.samples, c.rate);
    // At 1152 samples a frame, a second at 44.1 kHz needs 39 frames, or 44928 samples. The limit
    // of 47100 leaves room for a 40th frame but not a 41st.
    EXPECT_LT(probe.samples, c.rate + 3000);
  }
  // Kept means the very frames of the file.
  const std::string source = testsupport::ScratchFolder::read(folder.path() / "kept.mp3");
  const std::string kept = Mp3Data(CompileSound(folder, "src=\"kept.mp3\" keepOriginalQuality=\"1\""));
  // Looks for the data as one unbroken run inside the file, since the file may hold tags or
  // headers around its frames; re-encoded frames would not match.
  EXPECT_NE(source.find(kept), std::string::npos);
}

TEST(Sounds, Wav16BitKeptAsPcm)
{
  testsupport::ScratchFolder folder;
  Tone(folder, "tone.wav", 22050, 1, {"-c:a", "pcm_s16le"});
  const Json sound = CompileSound(folder, "src=\"tone.wav\" keepOriginalQuality=\"1\" name=\"beep\"");
  ASSERT_TRUE(sound.is_object());
  const SoundProbe source = FfProbe((folder.path() / "tone.wav").string());
  EXPECT_EQ(sound["format"], 3);  // PCM, little-endian
  EXPECT_EQ(sound["rate"], source.rate);
  EXPECT_EQ(sound["channels"], source.channels);
  EXPECT_EQ(sound["sampleCount"], source.samples);
  // Two bytes per sample of 16-bit mono, so one second at 22050 Hz is 44100 bytes. PCM has no seek
  // samples in front, so the whole data is counted.
  EXPECT_EQ(Base64Decode(sound["data"].get<std::string>()).size(), static_cast<std::size_t>(source.samples * 2));
}

TEST(Sounds, BadFilesFailClearly)
{
  testsupport::ScratchFolder folder;
  folder.write("notes.mp3", "these are not sounds");
  // A WAV whose sample format ffmpeg does not know.
  std::string wav = "RIFF";
  // Little-endian, as RIFF stores its numbers: 22050 is 0x5622 and becomes 22 56 00 00.
  const auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const auto le16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const std::string fmt = le16(0x3F3F) + le16(1) + le32(22050) + le32(44100) + le16(2) + le16(16);
  // The sizes are consistent, 16 for the format fields and 64 for the data, and the RIFF size
  // written below counts the 100 bytes after it. That leaves the sample format as the reason for
  // ffmpeg to fail.
  const std::string body = "WAVE" + std::string("fmt ") + le32(16) + fmt + "data" + le32(64) + std::string(64, '\x11');
  folder.write("odd.wav", wav + le32(static_cast<std::uint32_t>(body.size())) + body);

  // Messages are matched by fragments, because the text between them can contain the scratch
  // folder's path. The same notes.mp3 appears twice: kept, it must fail as not being MP3, and with
  // a quality of 1000 the error must name the attribute.
  const struct {
    std::string attributes;
    std::vector<std::string> expected;
  } cases[] = {
      {"src=\"gone.mp3\" keepOriginalQuality=\"1\"", {"line 3, <sound>: missing file", "gone.mp3"}},
      {"src=\"notes.mp3\" keepOriginalQuality=\"1\"", {"line 3, <sound>: sound", "notes.mp3", "not an MP3 file"}},
      {"src=\"odd.wav\" mp3Quality=\"64\"", {"line 3, <sound>: cannot convert the sound", "odd.wav", "ffmpeg failed: "}},
      {"src=\"notes.mp3\" mp3Quality=\"1000\"", {"line 3, <sound>: attribute \"mp3Quality\" is out of range"}},
  };
  // A compile that unexpectedly succeeds leaves the error empty, so the search for the fragments
  // fails the test.
  for (const auto& c : cases) {
    std::string error;
    CompileSound(folder, c.attributes, &error);
    for (const std::string& part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
}

TEST(Sounds, Mp3FrameHeadersAreCounted)
{
  // Two MPEG-1 Layer III frames at 44.1 kHz, 128 kbit/s, mono (417 bytes each), behind an
  // ID3v2 tag, then an ID3v1 tag.
  velloc::Bytes data = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0};
  for (int i = 0; i < 2; ++i) {
    velloc::Bytes frame(417, 0);
    // With the bit rate and sample rate given here, a frame is 144 * 128000 / 44100 = 417 bytes,
    // rounded down, as no padding is set. The next header must start exactly there for the second
    // frame to be found.
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = 0x90;
    frame[3] = 0xC0;
    data.insert(data.end(), frame.begin(), frame.end());
  }
  data.insert(data.end(), {'T', 'A', 'G'});
  // Fills the tag up to the 128 bytes of ID3v1, three letters and 125 zeros.
  data.resize(data.size() + 125, 0);
  const velloc::Mp3Frames frames = velloc::ReadMp3Frames(data);
  EXPECT_EQ(frames.rate, 44100);
  EXPECT_EQ(frames.channels, 1);
  EXPECT_EQ(frames.samples, 2u * 1152u);
  // In kbit/s, unlike the ffprobe figure above, which is in bits per second.
  EXPECT_EQ(frames.bitRate, 128);
  EXPECT_EQ(frames.begin, 14u);
  // The range is half open: it starts behind the 10-byte ID3v2 header with its 4 bytes of content
  // and ends at 848, where the trailing tag begins.
  EXPECT_EQ(frames.end, 14u + 2 * 417u);
}

}  // namespace
}  // namespace velloc_test
