// BrostaSvr as the media encoder meets it: the spawned server with a scripted ffmpeg that
// records its arguments, and once with Debian's ffmpeg.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <stdexcept>
#include <thread>

#include <ffmpeg_runner/ffmpeg_runner.h>
#include <kmtutils/com.h>
#include <kmtutils/reg_key.h>
#include <kmtutils/swf_content.h>
#include <kmtutils/unicode.h>
#include <libmediaconv/MediaConverterServer.h>
#include <libmediaconv/MediaEncoder.h>

#include "brostasvr/media_converter.h"
#include "testsupport/environment_guard.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
namespace brosta = libmediaconv::brosta;
using libmediaconv::CMediaConvError;
using libmediaconv::CMediaConvErrorWriteOutputFile;
using libmediaconv::CMediaEncoder;
using testsupport::EnvironmentGuard;
using testsupport::ScratchFolder;
using namespace std::chrono_literals;

// Splits at newlines and drops whatever follows the last one: "a\nb" gives just "a", while "a\n\n"
// gives "a" and an empty string. Callers therefore need text whose last line is terminated, as the
// fake's printf '%s\n' does.
std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
    lines.push_back(text.substr(start, at - start));
  return lines;
}

// True once no process has the id; `tries` of 10 ms (an orphan takes the reaper a moment).
bool ProcessGone(const std::string& pid_text, int tries = 300)
{
  pid_t pid = 0;
  std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid);
  // Text that does not start with a number leaves the id at 0. That counts as a failure here,
  // because kill with id 0 would address the test's own process group and tell nothing about the
  // wanted process.
  if (pid <= 0) return false;
  for (int i = 0; i < tries; ++i) {
    // Signal 0 delivers nothing and just asks whether the id exists. A process that has ended but
    // has not been reaped still exists, so ESRCH means both ended and reaped.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Files in the folder, hidden ones included.
std::vector<std::string> Listing(const fs::path& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // The iterator promises no order; sorting lets callers compare the result with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

class ProgressLog : public libmediaconv::IMediaEncoderEventListener {
public:
  void OnProgress(double progress) override { values.push_back(progress); }
  std::vector<double> values;
};

// The server registered in the test's scratch hives; the fake ffmpeg lives in `tools_` and
// writes what it was given into `tools_/argv`. Media files live in `media_`.
class BrostaSvrTest : public testing::Test {
protected:
  // A fatal failure here makes gtest skip the test body, so no test runs against a server that
  // could not be registered.
  void SetUp() override { ASSERT_EQ(brostasvr::RegisterServer(kmtutils::DecodeUtf8(BROSTASVR_PROGRAM)), 0); }

  // The script's body runs after it has recorded its arguments; $out is the output file.
  void FakeFfmpeg(const std::string& body)
  {
    // The argv file is emptied at the start of a run, so it holds the arguments of the latest run
    // alone. The loop leaves the last argument in $out, and stripping "file:" turns it into a
    // plain path the body can write to. The body may also use $dir, the folder of the script.
    const auto script = tools_.write(
        "ffmpeg", "#!/bin/sh\n"
                  "dir=$(dirname \"$0\")\n"
                  ": > \"$dir/argv\"\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$dir/argv\"; out=\"$a\"; done\n"
                  "out=${out#file:}\n" +
                      body);
    ::chmod(script.c_str(), 0755);
    program_ = std::make_unique<EnvironmentGuard>("TESSALY_FFMPEG", script.c_str());
  }

  // Reads one argument per line, so an argument with a newline in it would come back as two. If
  // "-protocol_whitelist" was not passed at all, find returns the end and the whole list is
  // erased; callers then see an empty vector, not a misleading one.
  std::vector<std::string> RecordedArguments() const
  {
    std::vector<std::string> argv = Lines(ScratchFolder::read(tools_.path() / "argv"));
    // What the runner puts first is the runner's own business (and tested there).
    argv.erase(argv.begin(), std::find(argv.begin(), argv.end(), "-protocol_whitelist"));
    return argv;
  }

  ScratchFolder tools_;
  ScratchFolder media_;
  // Declared after the folders and so destroyed before them: the guard goes while the script it
  // points to still exists.
  std::unique_ptr<EnvironmentGuard> program_;
};

// What the start-up check creates: both classes, the first through both of its interfaces.
void ExpectStartUpCheckPasses(const std::wstring& program)
{
  const std::pair<win32::CLSID, win32::IID> pairs[] = {
      {brosta::CLSID_MediaConverter, brosta::IID_IMediaConverter},
      {brosta::CLSID_MediaConverter, brosta::IID_IMediaConverterControl},
      {brosta::CLSID_Class2, brosta::IID_IClass2},
  };
  for (const auto& [clsid, iid] : pairs) {
    localserver::ObjectPtr object;
    EXPECT_EQ(kmtutils::CreateLocalServerInstance(clsid, iid, &object, 1), win32::S_OK);
    EXPECT_NE(object, nullptr);
  }
  // Creating an object does not show which program is registered for it, so the command is read
  // from the registry as well. It is expected in quotes, which keep a path with spaces in one
  // piece.
  for (const auto& clsid : {brosta::CLSID_MediaConverter, brosta::CLSID_Class2}) {
    kmtutils::reg_key key;
    ASSERT_EQ(key.Open(kmtutils::HKEY_CLASSES_ROOT, L"CLSID\\" + win32::GuidToWText(clsid) + L"\\LocalServer32",
                       kmtutils::KEY_READ),
              0);
    EXPECT_EQ(key.GetStringValue(nullptr, L""), L"\"" + program + L"\"");
  }
}

TEST_F(BrostaSvrTest, TheStartUpCheckCreatesBothClassesThroughTheirInterfaces)
{
  ExpectStartUpCheckPasses(kmtutils::DecodeUtf8(BROSTASVR_PROGRAM));
}

TEST(BrostaSvrStage, TheStagedInstallationRegistersBothClasses)
{
  // This test has no fixture and registers nothing itself; the entries must already be in the
  // staged hive. The guard has to be in place before the first look-up. canonical resolves
  // symbolic links and throws when the folder is missing, so the staged entries must carry the
  // resolved path.
  EnvironmentGuard hive("TESSALY_MACHINE_HIVE", TESSALY_STAGE_HIVE);
  ExpectStartUpCheckPasses((fs::canonical(TESSALY_STAGE_FOLDER) / "brostasvr").wstring());
}

TEST_F(BrostaSvrTest, SettingsReadBackThroughTheServer)
{
  CMediaEncoder encoder;
  // Nothing is converted here, so the paths need not exist. The values are picked to show losses
  // on the way: characters of two and four UTF-8 bytes, 65535 as the largest unsigned 16-bit
  // number (a signed one would read back as -1), and a frame rate with a fraction.
  encoder.SetSourceFile(L"/media/ü 😀.avi");
  encoder.SetDestinationFile(L"/out/a.swf");
  encoder.SetAudioBitrate(96);
  encoder.SetVideoBitrate(65535);
  encoder.SetVideoFrameRate(12.5f);
  encoder.SetVideoSize(320, 240);
  EXPECT_EQ(encoder.GetSourceFile(), L"/media/ü 😀.avi");
  EXPECT_EQ(encoder.GetDestinationFile(), L"/out/a.swf");
  EXPECT_EQ(encoder.GetAudioBitrate(), 96);
  EXPECT_EQ(encoder.GetVideoBitrate(), 65535);
  EXPECT_FLOAT_EQ(encoder.GetVideoFrameRate(), 12.5f);
  EXPECT_EQ(encoder.GetVideoWidth(), 320);
  EXPECT_EQ(encoder.GetVideoHeight(), 240);
}

struct ArgvCase {
  const char* name;
  int format;
  const char* source;  // a name in the media folder
  std::vector<std::string> middle;  // between the input and the output
};

// gtest finds this overload by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const ArgvCase& c, std::ostream* out) { *out << c.name; }

class BrostaSvrArguments : public BrostaSvrTest, public testing::WithParamInterface<ArgvCase> {};

// Runs one conversion per format with the same settings and compares the whole argument list, so
// an added, missing or reordered option fails the test.
TEST_P(BrostaSvrArguments, PerFormatWithTheFilesAsSingleFileArguments)
{
  FakeFfmpeg("printf 'converted' > \"$out\"\n");
  const fs::path source = media_.write(GetParam().source, "source");
  const fs::path destination = media_.path() / "out.media";
  CMediaEncoder encoder;
  encoder.SetAudioBitrate(64);
  encoder.SetVideoBitrate(300);
  encoder.SetVideoFrameRate(12);
  encoder.SetSourceFile(source.wstring());
  encoder.SetDestinationFile(destination.wstring());
  encoder.SetOutputFormat(GetParam().format);
  encoder.Convert();

  const std::vector<std::string> argv = RecordedArguments();
  // The code below takes end() - 1 and back(), which need a list that is not empty; a fatal check
  // stops the test before that.
  ASSERT_GE(argv.size(), 5u);
  std::vector<std::string> expected = {"-protocol_whitelist", "file", "-format_whitelist",
                                       ffmpeg_runner::InputFormats(""), "-i", "file:" + source.string()};
  expected.insert(expected.end(), GetParam().middle.begin(), GetParam().middle.end());
  expected.push_back("-y");
  // The last argument is left out of the comparison because its exact name is not known
  // beforehand; its beginning is checked separately below.
  EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.end() - 1), expected);
  // The output went to a fresh file beside the destination, renamed over it at the end.
  const std::string written = argv.back();
  EXPECT_TRUE(written.starts_with("file:" + (media_.path() / ".out.media.").string())) << written;
  EXPECT_EQ(ScratchFolder::read(destination), "converted");
  std::vector<std::string> files{"out.media", GetParam().source};
  // Where the source's name falls depends on the case: "clip.avi" sorts before "out.media" and
  // "sound.wav" after it. The expected list is sorted to match Listing.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(Listing(media_.path()), files);
}

// The bitrates 64 and 300 set in the test appear as "64k" and "300k". The sound formats replace
// the picture options with "-vn", and Wav has no bitrate either, since its samples are not
// compressed. No size option is expected, as the test sets none. The sources "-i x" and
// "concat:a|b" would read as an option and a protocol if they were passed without "file:".
INSTANTIATE_TEST_SUITE_P(
    Formats, BrostaSvrArguments,
    testing::Values(
        ArgvCase{"Swf", 0, "clip.avi",
                 {"-c:v", "flv", "-b:v", "300k", "-r", "12", "-c:a", "libmp3lame", "-b:a", "64k", "-ar", "44100", "-f", "swf"}},
        ArgvCase{"Flv", 1, "-i x",
                 {"-c:v", "flv", "-b:v", "300k", "-r", "12", "-c:a", "libmp3lame", "-b:a", "64k", "-ar", "44100", "-f", "flv"}},
        ArgvCase{"Mp3", 2, "concat:a|b", {"-vn", "-c:a", "libmp3lame", "-b:a", "64k", "-f", "mp3"}},
        ArgvCase{"Wav", 3, "sound.wav", {"-vn", "-c:a", "pcm_s16le", "-f", "wav"}}),
    [](const testing::TestParamInfo<ArgvCase>& info) { return info.param.name; });

// One encoder converts twice, first to sound and then to a movie, to show that "-vn" does not
// stick. The fake keeps the arguments of the second run alone. There "flv" is expected once, as
// the codec, because the container is "swf".
TEST_F(BrostaSvrTest, APictureComesBackAfterASoundOnlyConversion)
{
  FakeFfmpeg("printf 'x' > \"$out\"\n");
  CMediaEncoder encoder;
  encoder.SetSourceFile(media_.write("in.avi", "x").wstring());
  encoder.SetDestinationFile((media_.path() / "out").wstring());
  encoder.SetOutputFormat(libmediaconv::kFormatMp3);
  encoder.Convert();
  encoder.SetOutputFormat(libmediaconv::kFormatSwf);
  encoder.Convert();
  const auto argv = RecordedArguments();
  EXPECT_EQ(std::count(argv.begin(), argv.end(), "-vn"), 0);
  EXPECT_EQ(std::count(argv.begin(), argv.end(), "flv"), 1);
}

TEST_F(BrostaSvrTest, ProgressReachesTheListenersInOrder)
{
  // The length goes to the error stream and the progress blocks to standard output, the two places
  // the runner reads them from. The movie is written before the final block.
  FakeFfmpeg("echo '  Duration: 00:00:04.00, start: 0.000000, bitrate: 5 kb/s' >&2\n"
             "printf 'out_time_us=1000000\\nprogress=continue\\n'\n"
             "printf 'out_time_us=3000000\\nprogress=continue\\n'\n"
             "printf 'x' > \"$out\"\n"
             "printf 'out_time_us=4000000\\nprogress=end\\n'\n");
  ProgressLog first, second;
  CMediaEncoder encoder;
  encoder.AddListener(&first);
  encoder.AddListener(&second);
  encoder.SetSourceFile(media_.write("in.avi", "x").wstring());
  encoder.SetDestinationFile((media_.path() / "out.swf").wstring());
  encoder.SetOutputFormat(libmediaconv::kFormatFlv);
  encoder.Convert();
  // With a length of 4 seconds, 1000000 microseconds give 0.25 and 3000000 give 0.75; the end
  // block gives 1. These fractions are exact in binary, so comparing doubles for equality is
  // sound.
  EXPECT_EQ(first.values, (std::vector<double>{0.25, 0.75, 1.0}));
  EXPECT_EQ(second.values, first.values);
}

// The fake reports progress, then sleeps with a child of its own.
constexpr const char* kSleeper =
    "echo '  Duration: 00:00:10.00, start: 0' >&2\n"
    "printf 'partial' > \"$out\"\n"
    "echo $$ > \"$dir/self.pid\"\n"
    "sleep 30 &\n"
    "echo $! > \"$dir/sleep.pid\"\n"
    "printf 'out_time_us=1000000\\nprogress=continue\\n'\n"
    "wait\n";

// Cancels from inside the progress callback, so the request arrives while Convert is still running
// on the same encoder. It keeps a reference, so the encoder must outlive any call to OnProgress.
class CCancellingListener : public libmediaconv::IMediaEncoderEventListener {
public:
  explicit CCancellingListener(libmediaconv::IMediaEncoder& encoder) : encoder_(encoder) {}
  void OnProgress(double) override { encoder_.Cancel(); }

private:
  libmediaconv::IMediaEncoder& encoder_;
};

// A type of its own lets the test tell the listener's exception, passed through unchanged, from an
// error the encoder raises.
struct ListenerFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class CThrowingListener : public libmediaconv::IMediaEncoderEventListener {
public:
  void OnProgress(double) override { throw ListenerFailure("the user closed the window"); }
};

TEST_F(BrostaSvrTest, CancelStopsTheSleepingFakeAndKeepsTheOldDestination)
{
  // Left alone, this fake would wait 30 seconds for its child. It has already written partial
  // output when it reports progress, so the checks below cover a conversion stopped halfway.
  FakeFfmpeg(kSleeper);
  const fs::path destination = media_.write("out.swf", "the earlier movie");
  const fs::path source = media_.write("in.avi", "x");
  CMediaEncoder encoder;
  CCancellingListener cancelling(encoder);
  encoder.AddListener(&cancelling);
  encoder.SetSourceFile(source.wstring());
  encoder.SetDestinationFile(destination.wstring());
  encoder.SetOutputFormat(libmediaconv::kFormatSwf);
  try {
    encoder.Convert();
    // Reached when Convert returns normally, which would mean the cancellation was lost.
    ADD_FAILURE();
  } catch (const CMediaConvError& error) {
    EXPECT_EQ(error.message(), L"Media Converter reported an error: The conversion was cancelled.");
  }
  // The fake's child is checked because ending the shell alone would leave the sleep running.
  EXPECT_TRUE(ProcessGone(ScratchFolder::read(tools_.path() / "sleep.pid")));
  EXPECT_EQ(ScratchFolder::read(destination), "the earlier movie");
  EXPECT_EQ(Listing(media_.path()), (std::vector<std::string>{"in.avi", "out.swf"}));
}

// A client that goes away in the middle of a conversion: by dropping its connection while it
// lives on, or by being killed. Either way the server stops ffmpeg and removes its output.
TEST_F(BrostaSvrTest, AClientGoneMidConversionLeavesNoFfmpegAndNoOutput)
{
  FakeFfmpeg(kSleeper);
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed client" : "dropped connection");
    // A new folder for each round, so the listing at the end shows what this round left behind.
    ScratchFolder media;
    const fs::path source = media.write("in.avi", "x");
    const fs::path pid_file = tools_.path() / "sleep.pid";
    // The file from the first round would make started() true at once in the second, before its
    // ffmpeg runs.
    fs::remove(pid_file);
    // The shell creates the file before echo fills it, so existence alone could lead to reading an
    // empty id.
    const auto started = [&] { return fs::exists(pid_file) && fs::file_size(pid_file) > 0; };
    const pid_t client = ::fork();
    ASSERT_GE(client, 0);
    // The child is a copy of the test process and must not return into gtest. It leaves through
    // _exit, which runs no destructors, so its copies of the scratch folders do not delete the
    // parent's files.
    if (client == 0) {
      CMediaEncoder encoder;
      encoder.SetSourceFile(source.wstring());
      encoder.SetDestinationFile((media.path() / "out.swf").wstring());
      encoder.SetOutputFormat(libmediaconv::kFormatSwf);
      if (!killed) {
        // Every descriptor goes, the connection's socket with them; the process lives on.
        std::thread([&] {
          while (!started()) std::this_thread::sleep_for(10ms);
          ::close_range(3, ~0u, 0);
        }).detach();
      }
      // Convert may well throw once the connection is closed. Anything escaping here would carry
      // the child on into the test framework.
      try {
        encoder.Convert();
      } catch (...) {
      }
      ::_exit(0);
    }
    // Waits up to 30 seconds (3000 times 10 ms) for the fake's child to start, so that the client
    // goes away during a conversion and not before it.
    for (int i = 0; i < 3000 && !started(); ++i) std::this_thread::sleep_for(10ms);
    // The result is kept and asserted after the client has been reaped; a fatal failure at this
    // point would leave the forked process behind.
    const bool running = started();
    if (killed) ::kill(client, SIGKILL);
    int status = 0;
    // Gives the client up to 5 seconds to end by itself. The kill and the blocking wait that
    // follow make sure the test does not hang on one that stays.
    for (int i = 0; i < 500 && ::waitpid(client, &status, WNOHANG) != client; ++i) std::this_thread::sleep_for(10ms);
    ::kill(client, SIGKILL);
    ::waitpid(client, &status, 0);
    ASSERT_TRUE(running);
    EXPECT_TRUE(ProcessGone(ScratchFolder::read(tools_.path() / "self.pid")));
    EXPECT_TRUE(ProcessGone(ScratchFolder::read(pid_file)));
    // The hidden output beside the destination goes as the conversion ends.
    for (int i = 0; i < 300 && Listing(media.path()).size() > 1; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(Listing(media.path()), std::vector<std::string>{"in.avi"});
  }
}

TEST_F(BrostaSvrTest, AThrowingListenerStopsTheFakeBeforeItsExceptionLeavesConvert)
{
  // The sleeping fake is needed here: one that ended by itself would not show that the exception
  // stopped it.
  FakeFfmpeg(kSleeper);
  CMediaEncoder encoder;
  CThrowingListener throwing;
  encoder.AddListener(&throwing);
  encoder.SetSourceFile(media_.write("in.avi", "x").wstring());
  encoder.SetDestinationFile((media_.path() / "out.swf").wstring());
  encoder.SetOutputFormat(libmediaconv::kFormatSwf);
  EXPECT_THROW(encoder.Convert(), ListenerFailure);
  // The fake itself is reaped before Convert returns; its orphaned child soon after.
  EXPECT_TRUE(ProcessGone(ScratchFolder::read(tools_.path() / "self.pid"), 1));
  EXPECT_TRUE(ProcessGone(ScratchFolder::read(tools_.path() / "sleep.pid")));
  EXPECT_EQ(Listing(media_.path()), std::vector<std::string>{"in.avi"});

  // The same server converts again afterwards.
  encoder.RemoveListener(&throwing);
  FakeFfmpeg("printf 'ok' > \"$out\"\n");
  encoder.Convert();
  EXPECT_EQ(ScratchFolder::read(media_.path() / "out.swf"), "ok");
}

TEST_F(BrostaSvrTest, AFailingFfmpegGivesItsLastErrorLine)
{
  // Leaves half an output and writes two lines to the error stream before failing, so the test can
  // tell the last line from the first and see the partial file removed.
  FakeFfmpeg("printf 'half' > \"$out\"\n"
             "echo 'Input #0, avi, from in.avi:' >&2\n"
             "echo 'in.avi: Invalid data found when processing input' >&2\n"
             "exit 1\n");
  const fs::path destination = media_.write("out.swf", "the earlier movie");
  CMediaEncoder encoder;
  encoder.SetSourceFile(media_.write("in.avi", "x").wstring());
  encoder.SetDestinationFile(destination.wstring());
  encoder.SetOutputFormat(libmediaconv::kFormatSwf);
  try {
    encoder.Convert();
    ADD_FAILURE();
  } catch (const CMediaConvErrorWriteOutputFile&) {
    // This handler stands before the one for CMediaConvError so that a write failure cannot pass
    // as the general error.
    ADD_FAILURE() << "not a write failure";
  } catch (const CMediaConvError& error) {
    EXPECT_EQ(error.message(), L"Media Converter reported an error: in.avi: Invalid data found when processing input");
  }
  EXPECT_EQ(ScratchFolder::read(destination), "the earlier movie");
  EXPECT_EQ(Listing(media_.path()), (std::vector<std::string>{"in.avi", "out.swf"}));
}

TEST_F(BrostaSvrTest, AnUnwritableDestinationIsAWriteFailureAndRunsNothing)
{
  FakeFfmpeg("printf 'x' > \"$out\"\n");
  const fs::path source = media_.write("in.avi", "x");
  const fs::path not_a_folder = media_.write("file", "x");
  // Two ways a destination cannot be created: its folder does not exist, or what should be the
  // folder is an ordinary file. Both must give the same message with the full path.
  for (const fs::path& destination : {media_.path() / "missing" / "out.swf", not_a_folder / "out.swf"}) {
    CMediaEncoder encoder;
    encoder.SetSourceFile(source.wstring());
    encoder.SetDestinationFile(destination.wstring());
    encoder.SetOutputFormat(libmediaconv::kFormatSwf);
    try {
      encoder.Convert();
      ADD_FAILURE() << destination;
    } catch (const CMediaConvErrorWriteOutputFile& error) {
      EXPECT_EQ(error.message(), L"Media Converter reported an error: Cannot write the output file \"" +
                                     destination.wstring() + L"\".");
    }
  }
  // The fake creates this file before anything else, so its absence after both attempts shows that
  // the program was not started.
  EXPECT_FALSE(fs::exists(tools_.path() / "argv"));
}

TEST_F(BrostaSvrTest, AMissingFfmpegIsReported)
{
  const std::string missing = (tools_.path() / "no-ffmpeg").string();
  // Names a path inside the scratch folder that is never written, so the start must fail whatever
  // is installed on the machine.
  EnvironmentGuard program("TESSALY_FFMPEG", missing.c_str());
  CMediaEncoder encoder;
  encoder.SetSourceFile(media_.write("in.avi", "x").wstring());
  encoder.SetDestinationFile((media_.path() / "out.swf").wstring());
  encoder.SetOutputFormat(libmediaconv::kFormatSwf);
  try {
    encoder.Convert();
    ADD_FAILURE();
  } catch (const CMediaConvError& error) {
    // Only the path is looked for, which leaves the rest of the wording free to change.
    EXPECT_NE(error.message().find(kmtutils::DecodeUtf8(missing)), std::wstring::npos);
  }
  EXPECT_EQ(Listing(media_.path()), std::vector<std::string>{"in.avi"});
}

// ffprobe prints one bare codec name per line with "csv=p=0". The names are sorted so the order of
// streams in the file does not matter, and returned as gtest prints a vector, so callers compare
// against PrintToString of their own sorted list.
std::string StreamCodecs(const fs::path& file)
{
  std::string output;
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of",
                                     "csv=p=0", file.string()},
                                    &output),
            0);
  std::vector<std::string> codecs = Lines(output);
  std::sort(codecs.begin(), codecs.end());
  return ::testing::PrintToString(codecs);
}

// A playlist under any name names other local files: Debian's ffmpeg, run by the server, must
// refuse it rather than copy those files into the movie, and still convert ordinary video.
TEST_F(BrostaSvrTest, DebiansFfmpegRefusesAPlaylistAndConvertsOrdinaryVideo)
{
  // Makes a one-second test picture by calling the runner directly, without the server. The check
  // is EXPECT because gtest's fatal assertions cannot be used in a function that returns a value.
  const auto make = [&](const std::string& name, const std::string& format, const std::string& codec) {
    const fs::path clip = media_.path() / name;
    ffmpeg_runner::Job job;
    job.arguments = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1", "-c:v", codec, "-f", format,
                     "-y", ffmpeg_runner::FileArgument(clip)};
    job.time_limit = 60s;
    const auto made = ffmpeg_runner::Run(job);
    EXPECT_TRUE(made.Succeeded()) << made.last_error_line;
    return clip;
  };
  // A real video, so a playlist that was followed would convert without trouble; a failure then
  // comes from the refusal and not from unusable media.
  const fs::path secret = make("secret.ts", "mpegts", "mpeg2video");
  const std::string playlist =
      "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + secret.string() + "\n#EXT-X-ENDLIST\n";
  // Three of the playlists carry the extension of a video file, so the refusal has to come from
  // the content and not the name. The last three cases guard against the opposite mistake, limits
  // so tight that ordinary containers are refused.
  const struct {
    fs::path source;
    bool converts;
  } cases[] = {
      {media_.write("playlist.flv", playlist), false},
      {media_.write("playlist.mp4", playlist), false},
      {media_.write("list.m3u8", playlist), false},
      {media_.write("join.mpg", "ffconcat version 1.0\nfile '" + secret.string() + "'\n"), false},
      {make("clip.ts", "mpegts", "mpeg2video"), true},
      {make("clip.mp4", "mp4", "mpeg4"), true},
      {make("clip.flv", "flv", "flv"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.filename().string());
    const fs::path movie = media_.path() / "out.swf";
    // Removes the movie of the previous case; otherwise the existence check below could be met by
    // an old file.
    fs::remove(movie);
    CMediaEncoder encoder;
    encoder.SetVideoBitrate(300);
    encoder.SetSourceFile(c.source.wstring());
    encoder.SetDestinationFile(movie.wstring());
    encoder.SetOutputFormat(libmediaconv::kFormatSwf);
    bool converted = true;
    try {
      encoder.Convert();
    } catch (const CMediaConvError&) {
      // A refusal must arrive as CMediaConvError. Any other exception leaves the test and fails
      // it.
      converted = false;
    }
    EXPECT_EQ(converted, c.converts);
    EXPECT_EQ(fs::exists(movie), c.converts);
    if (c.converts) {
      kmtutils::swf_content content(movie.wstring());
      EXPECT_TRUE(content.IsValid());
    }
  }
}

TEST_F(BrostaSvrTest, DebiansFfmpegMakesAMovieAndASound)
{
  // A one-second clip with picture and sound from ffmpeg's own generators.
  const fs::path clip = media_.path() / "clip.avi";
  ffmpeg_runner::Job make;
  // Two generated inputs, a picture of 160 by 120 and a 440 Hz tone, each one second long, are
  // joined in one AVI file.
  make.arguments = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=1", "-c:v", "mpeg4", "-c:a", "pcm_s16le", "-y",
                    ffmpeg_runner::FileArgument(clip)};
  make.time_limit = 60s;
  const auto made = ffmpeg_runner::Run(make);
  // Fatal, because everything below needs the clip.
  ASSERT_TRUE(made.Succeeded()) << made.last_error_line;

  ProgressLog progress;
  CMediaEncoder encoder;
  encoder.AddListener(&progress);
  encoder.SetAudioBitrate(64);
  encoder.SetVideoBitrate(300);
  encoder.SetVideoFrameRate(12);
  encoder.SetSourceFile(clip.wstring());

  const fs::path movie = media_.path() / "clip.swf";
  encoder.SetDestinationFile(movie.wstring());
  encoder.SetOutputFormat(libmediaconv::kFormatSwf);
  encoder.Convert();
  kmtutils::swf_content content(movie.wstring());
  EXPECT_TRUE(content.IsValid());
  // No video size was set on the encoder, so the movie is expected to keep the clip's 160 by 120.
  EXPECT_FLOAT_EQ(content.GetWidth(), 160);
  EXPECT_FLOAT_EQ(content.GetHeight(), 120);
  // "flv1" is the name ffprobe reports for the codec that ffmpeg's "flv" encoder writes.
  EXPECT_EQ(StreamCodecs(movie), ::testing::PrintToString(std::vector<std::string>{"flv1", "mp3"}));
  // Checked before the second conversion on purpose: the listener stays attached, and values
  // starting again from a low share would break the rising order. The check for an empty list is
  // fatal because back() needs an element.
  ASSERT_FALSE(progress.values.empty());
  EXPECT_DOUBLE_EQ(progress.values.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));

  // The same encoder goes on to a sound format, and the clip's picture must not reach the file:
  // mp3 is the one stream expected.
  const fs::path sound = media_.path() / "clip.mp3";
  encoder.SetDestinationFile(sound.wstring());
  encoder.SetOutputFormat(libmediaconv::kFormatMp3);
  encoder.Convert();
  EXPECT_EQ(StreamCodecs(sound), ::testing::PrintToString(std::vector<std::string>{"mp3"}));
  // The clip and the two results are all that may remain, so neither conversion left its hidden
  // working file behind.
  EXPECT_EQ(Listing(media_.path()), (std::vector<std::string>{"clip.avi", "clip.mp3", "clip.swf"}));
}

}  // namespace
