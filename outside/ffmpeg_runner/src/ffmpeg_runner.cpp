#include "ffmpeg_runner/ffmpeg_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include "progress_parser.h"

extern char** environ;

namespace ffmpeg_runner {

namespace {

using Clock = std::chrono::steady_clock;

// Grace between SIGTERM and SIGKILL: ffmpeg closes its output on SIGTERM.
constexpr auto kTermGrace = std::chrono::seconds(2);

class CFd {
public:
  CFd() = default;
  explicit CFd(int fd) : fd_(fd) {}
  ~CFd() { Close(); }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

private:
  int fd_ = -1;
};

bool MakePipe(CFd& read_end, CFd& write_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read_end.Reset(fds[0]);
  write_end.Reset(fds[1]);
  return true;
}

// True once the child has ended, without reaping it: the zombie keeps its process group id
// reserved, so that signalling the group cannot reach an unrelated process.
bool HasEnded(pid_t pid) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return errno == ECHILD;
  return info.si_pid == pid;
}

int Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// SIGTERM to the whole group (a script's children too), SIGKILL after the grace period.
void StopGroup(pid_t pid) {
  ::kill(-pid, SIGTERM);
  const auto until = Clock::now() + kTermGrace;
  while (Clock::now() < until) {
    if (HasEnded(pid)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid, SIGKILL);
}

// Reads what is available; false at end of file.
bool ReadSome(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      return true;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

// Reads until nothing more is waiting; false at end of file.
bool ReadAll(int fd, std::string& into) {
  for (;;) {
    const size_t before = into.size();
    if (!ReadSome(fd, into)) return false;
    if (into.size() == before) return true;
  }
}

}  // namespace

std::optional<double> Progress::Fraction() const {
  if (end) return 1.0;
  if (!out_seconds || !duration_seconds || !std::isfinite(*out_seconds) || !std::isfinite(*duration_seconds) ||
      *duration_seconds <= 0)
    return std::nullopt;
  const double f = *out_seconds / *duration_seconds;
  return f < 0 ? 0.0 : (f > 1 ? 1.0 : f);
}

std::string ProgramPath() {
  const char* over = std::getenv("TESSALY_FFMPEG");
  if (over != nullptr && *over != '\0') return over;
  return "ffmpeg";
}

std::string FileArgument(const std::filesystem::path& path) { return "file:" + path.string(); }

std::vector<std::string> CommandLine(const Job& job) {
  std::vector<std::string> argv{ProgramPath(), "-nostdin", "-hide_banner", "-nostats",
                                "-progress", "pipe:1"};
  for (const std::string& a : job.arguments) {
    // The whitelist is an input option: it holds for the one input that follows it.
    if (a == "-i") {
      argv.emplace_back("-protocol_whitelist");
      argv.emplace_back("file");
    }
    argv.push_back(a);
  }
  return argv;
}

Result Run(const Job& job) {
  Result result;
  const std::vector<std::string> args = CommandLine(job);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  CFd out_read, out_write, err_read, err_write;
  if (!MakePipe(out_read, out_write) || !MakePipe(err_read, err_write)) {
    result.last_error_line = std::string("Cannot create a pipe: ") + std::strerror(errno);
    return result;
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_write.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, err_write.get(), 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // Its own process group, so that stopping it also stops whatever it started.
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                      POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  out_write.Close();
  err_write.Close();
  if (spawned != 0) {
    result.last_error_line = "Cannot start \"" + args[0] + "\": " + std::strerror(spawned);
    return result;
  }
  ::fcntl(out_read.get(), F_SETFL, O_NONBLOCK);
  ::fcntl(err_read.get(), F_SETFL, O_NONBLOCK);

  CProgressParser progress;
  CErrorStream errors;
  std::string out_text, err_text;
  std::exception_ptr thrown;
  bool out_open = true, err_open = true;
  const auto deadline = Clock::now() + job.time_limit;
  std::optional<Outcome> stopped;

  auto feed = [&] {
    errors.Feed(err_text);
    err_text.clear();
    progress.set_duration(errors.duration_seconds());
    std::vector<Progress> blocks = progress.Feed(out_text);
    out_text.clear();
    for (const Progress& block : blocks) {
      // A run that is cancelled or being stopped reports nothing more.
      if (!job.on_progress || thrown || stopped || (job.cancel != nullptr && job.cancel->IsCancelled())) continue;
      try {
        job.on_progress(block);
      } catch (...) {
        thrown = std::current_exception();
      }
    }
  };

  for (;;) {
    if (job.cancel != nullptr && job.cancel->IsCancelled()) {
      stopped = Outcome::Cancelled;
      break;
    }
    if (thrown) break;
    if (Clock::now() >= deadline) {
      stopped = Outcome::TimedOut;
      break;
    }
    if (HasEnded(pid)) break;
    pollfd fds[2];
    nfds_t count = 0;
    if (out_open) fds[count++] = {out_read.get(), POLLIN, 0};
    if (err_open) fds[count++] = {err_read.get(), POLLIN, 0};
    if (count == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    // Short waits, so that a cancel from another thread is seen quickly.
    const int ready = ::poll(fds, count, 50);
    if (ready < 0 && errno != EINTR) break;
    // Standard output first, then all that waits on standard error: what the program wrote
    // there before the progress just read (the duration) is then read too, whichever pipe
    // poll named first.
    if (out_open) out_open = ReadAll(out_read.get(), out_text);
    if (err_open) err_open = ReadAll(err_read.get(), err_text);
    feed();
  }

  if (stopped || thrown) {
    StopGroup(pid);
  } else {
    // Whatever the program left running in its group goes with it.
    ::kill(-pid, SIGKILL);
  }
  const int status = Reap(pid);
  // Everything the group wrote before it ended, in the same order.
  if (out_open) ReadAll(out_read.get(), out_text);
  if (err_open) ReadAll(err_read.get(), err_text);
  feed();
  errors.Finish();
  result.last_error_line = errors.last_line();

  if (thrown) std::rethrow_exception(thrown);
  if (stopped) {
    result.outcome = *stopped;
    return result;
  }
  result.outcome = Outcome::Exited;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace ffmpeg_runner
