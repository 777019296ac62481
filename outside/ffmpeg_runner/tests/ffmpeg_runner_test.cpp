/*
 * Runs the ffmpeg runner against shell scripts put in ffmpeg's place and checks what comes back:
 * the Result, the progress callbacks and the files a script leaves beside itself. The scripts are
 * named through TESSALY_FFMPEG, which ProgramPath reads on each run, so the variable must be set
 * before Run or CommandLine is called. Tests about stopping have the script record a process id,
 * end the run in some way, then poll until that id is gone. The first tests check the command line
 * without starting a process, and the last two need a real ffmpeg on the PATH.
 */
#include "ffmpeg_runner/ffmpeg_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "testsupport/environment_guard.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace ffmpeg_runner {
namespace {

using testsupport::EnvironmentGuard;
using testsupport::ScratchFolder;
using namespace std::chrono_literals;

// A scripted stand-in for ffmpeg, named through TESSALY_FFMPEG for the life of the object.
class FakeFfmpeg {
public:
  // The body follows the interpreter line, so execvp can start the file directly. It needs the
  // execute bit for that; without it exec fails and Run reports a program that could not start.
  explicit FakeFfmpeg(const std::string& body)
      : script_(folder_.write("ffmpeg", "#!/bin/sh\n" + body)),
        guard_("TESSALY_FFMPEG", script_.c_str()) {
    ::chmod(script_.c_str(), 0755);
  }
  const std::filesystem::path& folder() const { return folder_.path(); }
  // Scripts reach the same folder through $(dirname "$0"), so a file they write there is found
  // here by its bare name.
  std::string file(const std::string& name) const { return (folder_.path() / name).string(); }

private:
  // The declaration order matters: the script is written into the folder, and the guard is given
  // the script's path. Destruction runs the other way, so the guard goes first, while the string
  // it was given and the folder still exist.
  ScratchFolder folder_;
  std::filesystem::path script_;
  EnvironmentGuard guard_;
};

// Text after the last line break is dropped: "a\nb\n" gives a and b, "a\nb" gives a alone, and
// empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
    lines.push_back(text.substr(start, at - start));
  return lines;
}

// True once no process has the id any more (it may take the reaper a moment).
bool ProcessGone(const std::string& pid_text) {
  pid_t pid = 0;
  // from_chars stops at the line break that echo put after the number. Empty or non-numeric text
  // leaves pid at 0, and kill with 0 would address the test's own process group, so that case
  // returns false first.
  std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid);
  if (pid <= 0) return false;
  // 200 tries 10 ms apart, so about two seconds before giving up.
  for (int i = 0; i < 200; ++i) {
    // Signal 0 delivers nothing and only asks whether the id exists. A zombie still has its id, so
    // this turns true only after the process has been reaped.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(FfmpegRunner, CommandLinePutsFixedOptionsFirstAndTheWhitelistBeforeEveryInput) {
  EnvironmentGuard program("TESSALY_FFMPEG", "/opt/other/ffmpeg");
  Job job;
  // Three inputs and one output. The lavfi forced before the second input widens that input's list
  // and is then forgotten, so the third gets the plain list again. The last -f belongs to the
  // output: no -i follows it, so no whitelist is added.
  job.arguments = {"-i", FileArgument("a b.wav"), "-f", "lavfi", "-i", "sine", "-i", FileArgument("-i x"),
                   "-f", "mp3", FileArgument("concat:a|b")};
  const std::string formats = InputFormats("");
  const std::vector<std::string> expected{
      "/opt/other/ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-progress", "pipe:1",
      "-protocol_whitelist", "file", "-format_whitelist", formats, "-i", "file:a b.wav",
      "-f", "lavfi", "-protocol_whitelist", "file", "-format_whitelist", formats + ",lavfi", "-i", "sine",
      "-protocol_whitelist", "file", "-format_whitelist", formats, "-i", "file:-i x",
      "-f", "mp3", "file:concat:a|b"};
  EXPECT_EQ(CommandLine(job), expected);
}

TEST(FfmpegRunner, InputFormatsAreTheConvertedContainersAndNeverAPlaylist) {
  const std::string base = InputFormats("");
  const std::vector<std::string> listed = [&] {
    std::vector<std::string> names;
    // For "mov,mp4" the commas are taken at 3 and then, as find returns npos, at the size 7. The
    // next start is 8, past the size, which ends the loop after the last name.
    for (std::size_t start = 0, comma; start <= base.size(); start = comma + 1) {
      comma = std::min(base.find(',', start), base.size());
      names.push_back(base.substr(start, comma - start));
    }
    return names;
  }();
  // Whole names are compared, so "mpegts" in the list cannot pass for "mpeg".
  const auto has = [&](const std::string& name) {
    return std::find(listed.begin(), listed.end(), name) != listed.end();
  };
  for (const char* wanted : {"mov", "mp4", "flv", "avi", "matroska", "webm", "mpeg", "mpegts", "asf", "mp3", "wav"})
    EXPECT_TRUE(has(wanted)) << wanted;
  for (const char* never : {"hls", "applehttp", "concat", "dash", "lavfi", "image2", "ffmetadata"})
    EXPECT_FALSE(has(never)) << never;
  // A forced format is appended even when the list already has it, as wav shows. The four playlist
  // names leave the list unchanged.
  const struct {
    const char* forced;
    std::string formats;
  } cases[] = {{"lavfi", base + ",lavfi"}, {"wav", base + ",wav"}, {"hls", base}, {"concat", base},
               {"applehttp", base}, {"dash", base}};
  for (const auto& c : cases) EXPECT_EQ(InputFormats(c.forced), c.formats) << c.forced;
}

TEST(FfmpegRunner, ProgramIsFfmpegFromThePathUnlessOverridden) {
  // An empty value counts as no override. The plain name has no slash, so execvp looks it up in
  // the PATH.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    EnvironmentGuard program("TESSALY_FFMPEG", value);
    EXPECT_EQ(ProgramPath(), "ffmpeg");
  }
  EnvironmentGuard program("TESSALY_FFMPEG", "/x/fake");
  EXPECT_EQ(ProgramPath(), "/x/fake");
}

TEST(FfmpegRunner, ArgumentsReachTheProgramOneByOneWithoutAShellOrStandardInput) {
  // Writes one line per argument, then copies standard input until it ends. Run connects that to
  // /dev/null, so cat finishes at once with an empty file.
  FakeFfmpeg fake("for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$(dirname \"$0\")/argv\"; done\n"
                  "cat > \"$(dirname \"$0\")/stdin\"\n");
  Job job;
  job.arguments = {"-i", FileArgument("-i x"), "-metadata", "title=$(touch pwned); `id`",
                   FileArgument("concat:a|b")};
  const Result result = ffmpeg_runner::Run(job);
  ASSERT_EQ(result.outcome, Outcome::Exited) << result.last_error_line;
  EXPECT_TRUE(result.Succeeded());
  std::vector<std::string> expected = CommandLine(job);
  // "$@" leaves out the program's own name, which CommandLine puts first.
  expected.erase(expected.begin());
  EXPECT_EQ(Lines(ScratchFolder::read(fake.file("argv"))), expected);
  EXPECT_EQ(ScratchFolder::read(fake.file("stdin")), "");
  EXPECT_FALSE(std::filesystem::exists(fake.folder() / "pwned"));
}

// One row of the table: output is the body of the fake's shell script, and the callback numbered i
// must see fractions[i] and ends[i]. The name also becomes part of the test's name, so it must be
// a valid identifier.
struct ProgressCase {
  const char* name;
  std::string output;  // what the fake writes: stderr first, then standard output
  std::vector<double> fractions;  // -1: no fraction known
  std::vector<bool> ends;
};

// googletest prints the parameter through this function instead of dumping the bytes of the
// struct.
void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.name; }

class FfmpegRunnerProgress : public testing::TestWithParam<ProgressCase> {};

TEST_P(FfmpegRunnerProgress, BlocksReachTheCallbackInOrder) {
  FakeFfmpeg fake(GetParam().output);
  std::vector<double> fractions;
  std::vector<bool> ends;
  Job job;
  job.on_progress = [&](const Progress& p) {
    // Fraction stays within 0 and 1 when it has a value, so -1 cannot be mistaken for a real
    // share.
    fractions.push_back(p.Fraction().value_or(-1));
    ends.push_back(p.end);
  };
  const Result result = ffmpeg_runner::Run(job);
  EXPECT_TRUE(result.Succeeded()) << result.last_error_line;
  // A fatal check, because the loop below indexes the expected values by the number of calls
  // received.
  ASSERT_EQ(fractions.size(), GetParam().fractions.size());
  for (size_t i = 0; i < fractions.size(); ++i)
    EXPECT_NEAR(fractions[i], GetParam().fractions[i], 1e-9) << i;
  EXPECT_EQ(ends, GetParam().ends);
}

// Shares are out time over duration: 500000 microseconds of 2 s give 0.25, and 00:30:00 of one
// hour gives 0.5. Two hours of one give 2, cut to 1.0 although the block is no end block. -500
// microseconds fall below zero and become 0.0. An end block gives 1.0 even with no time or
// duration. The 9000-byte banner exceeds the 4096 bytes of one read, so ReadAll must keep reading
// before the blocks are parsed.
INSTANTIATE_TEST_SUITE_P(
    Outputs, FfmpegRunnerProgress,
    testing::Values(
        ProgressCase{"Microseconds",
                     "echo '  Duration: 00:00:02.00, start: 0.000000, bitrate: 5 kb/s' >&2\n"
                     "printf 'frame=1\\nout_time_us=500000\\nprogress=continue\\n'\n"
                     "sleep 0.05\n"
                     "printf 'out_time_us=1500000\\nprogress=continue\\n'\n"
                     "printf 'out_time_us=2000000\\nprogress=end\\n'\n",
                     {0.25, 0.75, 1.0}, {false, false, true}},
        // Windows-style breaks, out_time only, a time past the length and a block split
        // across writes.
        ProgressCase{"ClockTimesAndSplitWrites",
                     "printf 'Input #0\\r\\n  Duration: 01:00:00.00, start: 0\\r\\n' >&2\n"
                     "printf 'out_time=00:30:00.000000\\r\\nprogr'\n"
                     "sleep 0.05\n"
                     "printf 'ess=continue\\r\\nout_time=02:00:00.0\\nprogress=continue\\n'\n",
                     {0.5, 1.0}, {false, false}},
        // Times that are no plain numbers give no share; one before the start gives 0.
        ProgressCase{"MalformedTimes",
                     "echo '  Duration: 00:00:02.00, start: 0' >&2\n"
                     "printf 'out_time=nan:00:00\\nprogress=continue\\nout_time=inf\\nprogress=continue\\n'\n"
                     "printf 'out_time_us=-500\\nprogress=continue\\nout_time=00:00:01.0\\nprogress=continue\\n'\n",
                     {-1, -1, 0.0, 0.5}, {false, false, false, false}},
        // The duration comes after a banner longer than one read, and the progress follows
        // at once: the blocks still see the duration, whichever pipe is read first.
        ProgressCase{"DurationAfterALongBanner",
                     "{ head -c 9000 /dev/zero | tr '\\0' 'x'; echo; "
                     "echo '  Duration: 00:00:04.00, start: 0'; } >&2\n"
                     "printf 'out_time_us=1000000\\nprogress=continue\\nprogress=end\\n'\n",
                     {0.25, 1.0}, {false, true}},
        // Without a known length there is no fraction until the end.
        ProgressCase{"NoDuration",
                     "echo '  Duration: N/A, bitrate: N/A' >&2\n"
                     "printf 'out_time_us=N/A\\nprogress=continue\\nout_time_us=7\\nprogress=continue\\n"
                     "progress=end\\n'\n",
                     {-1, -1, 1.0}, {false, false, true}}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return info.param.name; });

TEST(FfmpegRunner, FailureKeepsTheExitCodeAndTheLastErrorLine) {
  // The blank and space-only lines after the message are trimmed to nothing and skipped, so they
  // must not replace it as the last line.
  FakeFfmpeg fake("echo 'Input #0, wav' >&2\n"
                  "printf 'in.wav: Invalid data found when processing input\\r\\n\\n   \\n' >&2\n"
                  "exit 3\n");
  const Result result = ffmpeg_runner::Run(Job{});
  EXPECT_EQ(result.outcome, Outcome::Exited);
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.last_error_line, "in.wav: Invalid data found when processing input");
}

TEST(FfmpegRunner, AProgramThatCannotStartIsReported) {
  ScratchFolder folder;
  const std::string missing = (folder.path() / "no-ffmpeg").string();
  EnvironmentGuard program("TESSALY_FFMPEG", missing.c_str());
  // The failed exec sends its errno back through the exec pipe, so Run returns before it sets an
  // outcome and names the program in the error line.
  const Result result = ffmpeg_runner::Run(Job{});
  EXPECT_EQ(result.outcome, Outcome::NotStarted);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_NE(result.last_error_line.find(missing), std::string::npos) << result.last_error_line;
}

// The fake starts a long sleep and records its id; every way of stopping the run must end it.
constexpr const char* kSleeper =
    "sleep 30 &\n"
    "echo $! > \"$(dirname \"$0\")/sleep.pid\"\n"
    "echo 'about to sleep' >&2\n"
    "printf 'out_time_us=1\\nprogress=continue\\nout_time_us=2\\nprogress=continue\\n'\n"
    "wait\n";

TEST(FfmpegRunner, CancelStopsTheProgramAndWhatItStarted) {
  FakeFfmpeg fake(kSleeper);
  CCancel cancel;
  Job job;
  job.cancel = &cancel;
  int calls = 0;
  // The script prints two blocks in one write. Cancelling during the first makes feed skip the
  // second, hence exactly one call.
  job.on_progress = [&](const Progress&) {
    ++calls;
    cancel.Cancel();
  };
  const Result result = ffmpeg_runner::Run(job);
  EXPECT_EQ(result.outcome, Outcome::Cancelled);
  EXPECT_EQ(calls, 1) << "nothing is reported once the run is being stopped";
  EXPECT_FALSE(result.Succeeded());
  // The sleep is a child of the script, not of the test. It ends because the signal goes to the
  // whole process group, and another process reaps it, so its id may linger briefly.
  EXPECT_TRUE(ProcessGone(ScratchFolder::read(fake.file("sleep.pid"))));
}

TEST(FfmpegRunner, CancelFromAnotherThreadStopsTheRun) {
  FakeFfmpeg fake(kSleeper);
  CCancel cancel;
  Job job;
  job.cancel = &cancel;
  // Waits for the pid file, so that the cancel meets a program that is already running and not one
  // yet to start.
  std::thread canceller([&] {
    while (!std::filesystem::exists(fake.folder() / "sleep.pid")) std::this_thread::sleep_for(5ms);
    cancel.Cancel();
  });
  const Result result = ffmpeg_runner::Run(job);
  // The thread uses fake and cancel by reference, and destroying a thread that was not joined ends
  // the whole process.
  canceller.join();
  EXPECT_EQ(result.outcome, Outcome::Cancelled);
  EXPECT_EQ(result.last_error_line, "about to sleep");
}

TEST(FfmpegRunner, AThrowingCallbackStopsTheProgramBeforeTheExceptionLeaves) {
  FakeFfmpeg fake(kSleeper);
  Job job;
  int calls = 0;
  // feed holds the exception and passes on no further blocks. Run then stops and reaps the group
  // before it rethrows.
  job.on_progress = [&](const Progress&) {
    ++calls;
    throw std::runtime_error("listener failed");
  };
  EXPECT_THROW(
      {
        try {
          // The inner try checks the message, then rethrows so that EXPECT_THROW can check the
          // type.
          ffmpeg_runner::Run(job);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "listener failed");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ProcessGone(ScratchFolder::read(fake.file("sleep.pid"))));
}

TEST(FfmpegRunner, TheTimeLimitStopsEvenAProgramThatIgnoresTerm) {
  // An ignored signal stays ignored in the commands the shell starts, so SIGTERM ends nothing
  // here. StopGroup waits out its two seconds and then sends SIGKILL; with the 300 ms limit the
  // run takes about 2.3 s.
  FakeFfmpeg fake("trap '' TERM\n"
                  "echo $$ > \"$(dirname \"$0\")/self.pid\"\n"
                  "while :; do sleep 0.05; done\n");
  Job job;
  job.time_limit = 300ms;
  const Result result = ffmpeg_runner::Run(job);
  EXPECT_EQ(result.outcome, Outcome::TimedOut);
  EXPECT_TRUE(ProcessGone(ScratchFolder::read(fake.file("self.pid"))));
}

TEST(FfmpegRunner, TheProgramDiesWithAKilledServer) {
  FakeFfmpeg fake("echo $$ > \"$(dirname \"$0\")/self.pid\"\n"
                  "while :; do sleep 0.05; done\n");
  // A forked copy of the test plays the server. SIGKILL gives it no chance to clean up, so the
  // fake can end only through the parent-death signal set before exec.
  const pid_t server = ::fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    Job job;
    // Far longer than the test waits, so that the time limit is not what ends the fake.
    job.time_limit = 60s;
    ffmpeg_runner::Run(job);
    ::_exit(0);
  }
  const std::filesystem::path pid_file = fake.folder() / "self.pid";
  // Waits up to about five seconds. The shell creates the file before echo writes to it, so the
  // size is checked as well.
  for (int i = 0; i < 500 && (!std::filesystem::exists(pid_file) || std::filesystem::file_size(pid_file) == 0); ++i)
    std::this_thread::sleep_for(10ms);
  const std::string pid = ScratchFolder::read(pid_file);
  ::kill(server, SIGKILL);
  ::waitpid(server, nullptr, 0);
  // Checked only after the server has been killed and reaped, so a failure here leaves no server
  // behind.
  ASSERT_FALSE(pid.empty());
  EXPECT_TRUE(ProcessGone(pid));
}

// The server's own descriptors stay behind: the program sees only its three standard ones.
TEST(FfmpegRunner, TheProgramInheritsNoOtherDescriptor) {
  FakeFfmpeg fake("ls /proc/self/fd > \"$(dirname \"$0\")/fds\"\n");
  // Run closes this with close_range in the child, so it must not show up in the list.
  const int leaked = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC on purpose
  ASSERT_GE(leaked, 0);
  const Result result = ffmpeg_runner::Run(Job{});
  ::close(leaked);
  ASSERT_TRUE(result.Succeeded()) << result.last_error_line;
  // ls itself holds the listed folder open as the lowest free number, 3.
  EXPECT_EQ(Lines(ScratchFolder::read(fake.file("fds"))), (std::vector<std::string>{"0", "1", "2", "3"}));
}

// A playlist names other files: ffmpeg must refuse it however it is named, and still convert
// the containers the servers take.
TEST(FfmpegRunner, RealFfmpegRefusesPlaylistsAndConvertsOrdinaryVideo) {
  EnvironmentGuard program("TESSALY_FFMPEG", nullptr);
  ScratchFolder folder;
  const auto secret = folder.path() / "secret.ts";
  Job make;
  // Makes a real one-second clip for the playlists to point at. Forcing lavfi before the input
  // adds it to that input's whitelist.
  make.arguments = {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=1", "-c:v", "mpeg2video",
                    "-f", "mpegts", "-y", FileArgument(secret)};
  make.time_limit = 60s;
  ASSERT_TRUE(ffmpeg_runner::Run(make).Succeeded());
  const std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + secret.string() +
                               "\n#EXT-X-ENDLIST\n";
  const std::string concat = "ffconcat version 1.0\nfile '" + secret.string() + "'\n";
  // ffmpeg judges a file by its content as well as its name, so the playlist also comes as .flv
  // and .mp4. The last row feeds in the clip itself, which shows that the same command does
  // convert an accepted container.
  const struct {
    const char* name;
    std::string bytes;
    bool converts;
  } cases[] = {{"list.m3u8", playlist, false}, {"clip.flv", playlist, false}, {"clip.mp4", playlist, false},
               {"join.ffconcat", concat, false}, {"clip.ts", ScratchFolder::read(secret), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto input = folder.write(c.name, c.bytes);
    const auto output = folder.path() / "out.flv";
    // Removes the previous row's output, which would otherwise count as a result of this one.
    std::filesystem::remove(output);
    Job job;
    job.arguments = {"-i", FileArgument(input), "-c:v", "flv", "-f", "flv", "-y", FileArgument(output)};
    job.time_limit = 60s;
    const Result result = ffmpeg_runner::Run(job);
    EXPECT_EQ(result.Succeeded(), c.converts) << result.last_error_line;
    // An output that exists but is empty counts as not converted.
    EXPECT_EQ(std::filesystem::exists(output) && std::filesystem::file_size(output) > 0, c.converts);
  }
}

// Debian's ffmpeg itself: a short sound from its own generator, and an input the whitelist
// refuses.
TEST(FfmpegRunner, RealFfmpegConvertsAndRefusesOtherProtocols) {
  EnvironmentGuard program("TESSALY_FFMPEG", nullptr);
  ScratchFolder folder;
  const auto output = folder.path() / "tone.wav";
  Job job;
  job.arguments = {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-y",
                   FileArgument(output)};
  job.time_limit = 60s;
  std::vector<Progress> blocks;
  job.on_progress = [&](const Progress& p) { blocks.push_back(p); };
  const Result made = ffmpeg_runner::Run(job);
  ASSERT_TRUE(made.Succeeded()) << made.last_error_line;
  ASSERT_FALSE(blocks.empty());
  EXPECT_TRUE(blocks.back().end);
  // Reads the time itself, since Fraction gives 1.0 for an end block whatever its time.
  EXPECT_NEAR(blocks.back().out_seconds.value_or(0), 1.0, 0.1);
  // One second of 16-bit mono sound at 44100 samples a second is 88200 bytes, well over this
  // bound.
  EXPECT_GT(std::filesystem::file_size(output), 40000u);

  Job refused;
  refused.arguments = {"-i", "tcp://127.0.0.1:9/x.wav", "-y", FileArgument(folder.path() / "x.wav")};
  refused.time_limit = 60s;
  const Result result = ffmpeg_runner::Run(refused);
  // ffmpeg did start and turned the input down itself, so the outcome is Exited with a non-zero
  // code, not NotStarted.
  EXPECT_EQ(result.outcome, Outcome::Exited);
  EXPECT_NE(result.exit_code, 0);
  // Refused before any connection is tried (port 9 would answer "Connection refused").
  EXPECT_NE(result.last_error_line.find("tcp://127.0.0.1:9/x.wav"), std::string::npos)
      << result.last_error_line;
  EXPECT_EQ(result.last_error_line.find("refused"), std::string::npos) << result.last_error_line;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.wav"));
}

}  // namespace
}  // namespace ffmpeg_runner
