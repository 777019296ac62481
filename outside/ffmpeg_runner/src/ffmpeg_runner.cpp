#include "ffmpeg_runner/ffmpeg_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include "progress_parser.h"

namespace ffmpeg_runner {

namespace {

using Clock = std::chrono::steady_clock;

// The containers the servers convert: ffmpeg never reads a playlist or a concat list, which
// would pull other local files into the output.
constexpr const char* kInputFormats = "mov,mp4,m4a,3gp,3g2,mj2,flv,avi,matroska,webm,mpeg,mpegts,asf,mp3,wav";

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

std::string InputFormats(const std::string& forced) {
  std::string formats = kInputFormats;
  // A format the caller forces comes from code, not from a file; playlists never pass.
  const bool playlist = forced == "hls" || forced == "applehttp" || forced == "concat" || forced == "dash";
  if (!forced.empty() && !playlist) formats += "," + forced;
  return formats;
}

std::vector<std::string> CommandLine(const Job& job) {
  std::vector<std::string> argv{ProgramPath(), "-nostdin", "-hide_banner", "-nostats",
                                "-progress", "pipe:1"};
  std::string forced;
  for (std::size_t i = 0; i < job.arguments.size(); ++i) {
    const std::string& a = job.arguments[i];
    // The whitelists are input options: they hold for the one input that follows them.
    if (a == "-i") {
      argv.insert(argv.end(), {"-protocol_whitelist", "file", "-format_whitelist", InputFormats(forced)});
      forced.clear();
    } else if (a == "-f" && i + 1 < job.arguments.size()) {
      forced = job.arguments[i + 1];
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

  // Started by hand rather than by posix_spawn, which cannot ask for the parent-death
  // signal: ffmpeg must not outlive a server that was killed. Between fork and exec the
  // child makes only system calls. A pipe closed on exec tells whether exec worked.
  CFd exec_read, exec_write;
  if (!MakePipe(exec_read, exec_write)) {
    result.last_error_line = std::string("Cannot create a pipe: ") + std::strerror(errno);
    return result;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Its own process group, so that stopping it also stops whatever it started.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int sig : {SIGPIPE, SIGTERM, SIGINT}) ::signal(sig, SIG_DFL);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(out_write.get(), 1) < 0 || ::dup2(err_write.get(), 2) < 0)
      ::_exit(127);
    const int keep = exec_write.get();
    // Every other descriptor of the server stays behind; the exec pipe closes on exec.
    if (keep > 3) ::close_range(3, static_cast<unsigned>(keep - 1), 0);
    ::close_range(static_cast<unsigned>(keep + 1), ~0u, 0);
    ::execvp(argv[0], argv.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(keep, &error, sizeof error);
    ::_exit(127);
  }
  const int fork_error = errno;
  out_write.Close();
  err_write.Close();
  exec_write.Close();
  if (pid < 0) {
    result.last_error_line = "Cannot start \"" + args[0] + "\": " + std::strerror(fork_error);
    return result;
  }
  int exec_error = 0;
  ssize_t got;
  while ((got = ::read(exec_read.get(), &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof exec_error)) {
    Reap(pid);
    result.last_error_line = "Cannot start \"" + args[0] + "\": " + std::strerror(exec_error);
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
