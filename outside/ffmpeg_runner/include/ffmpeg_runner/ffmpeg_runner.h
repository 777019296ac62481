#pragma once
// Runs Debian's ffmpeg for the outside servers that convert media. The program is started with
// an argument vector (never a shell), without standard input, limited to the file protocol and
// to a time limit; it is stopped on cancel, on the limit and when a progress callback throws.
// TESSALY_FFMPEG names another program (tests use scripted fakes).

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ffmpeg_runner {

// One block of `-progress pipe:1` output ("key=value" lines up to "progress=...").
struct Progress {
  std::map<std::string, std::string> values;
  // Position reached in the output, from out_time_us (or out_time_ms / out_time).
  std::optional<double> out_seconds;
  // Length of the first input, from the "Duration:" line ffmpeg writes to its error stream.
  std::optional<double> duration_seconds;
  // The last block ("progress=end").
  bool end = false;

  // Share done, 0..1: 1 at the end, otherwise out_seconds over duration_seconds when both
  // are known.
  std::optional<double> Fraction() const;
};

// Set from any thread to stop a run.
class CCancel {
public:
  void Cancel() { cancelled_.store(true); }
  bool IsCancelled() const { return cancelled_.load(); }

private:
  std::atomic<bool> cancelled_{false};
};

struct Job {
  // ffmpeg's arguments after the fixed ones the runner puts first; input and output files
  // should be given through FileArgument.
  std::vector<std::string> arguments;
  std::chrono::milliseconds time_limit{std::chrono::minutes(10)};
  // Called on the running thread for every progress block; an exception stops ffmpeg and
  // leaves Run once the process is gone.
  std::function<void(const Progress&)> on_progress;
  const CCancel* cancel = nullptr;
};

enum class Outcome {
  Exited,      // ffmpeg ended by itself (see exit_code / signal)
  TimedOut,    // stopped at the time limit
  Cancelled,   // stopped through the CCancel
  NotStarted,  // the program could not be started
};

struct Result {
  Outcome outcome = Outcome::NotStarted;
  int exit_code = -1;  // when it exited normally
  int signal = 0;      // when a signal ended it by itself
  // The last non-empty line ffmpeg wrote to its error stream (or why it did not start).
  std::string last_error_line;

  bool Succeeded() const { return outcome == Outcome::Exited && exit_code == 0 && signal == 0; }
};

// TESSALY_FFMPEG when set and not empty, else "ffmpeg" from PATH.
std::string ProgramPath();

// "file:" + path: a name such as "-i x" or "concat:a|b" stays one plain file.
std::string FileArgument(const std::filesystem::path& path);

// The demuxers an input may use: the containers the servers convert, plus the format the job
// forces for it with "-f" unless that is a playlist or concat format.
std::string InputFormats(const std::string& forced);

// The complete argument vector Run starts (program first): the fixed options, then the job's
// arguments with "-protocol_whitelist file -format_whitelist <InputFormats>" before every
// "-i".
std::vector<std::string> CommandLine(const Job& job);

// Runs the job to its end; blocks the calling thread. Rethrows what on_progress threw, after
// ffmpeg was stopped and reaped.
Result Run(const Job& job);

}  // namespace ffmpeg_runner
