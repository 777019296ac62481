/*
 * Starts a dbus-daemon on a configuration written for the test, and runs other programs to their
 * end with their output captured. The constructor makes the pipes, forks the daemon, starts the
 * relay thread and then blocks until the daemon has printed its address. The relay copies output
 * from the pipes to the test's own descriptors 1 and 2. Stop reaps the daemon, wakes the relay
 * through the stop pipe, joins it, and only then closes the descriptors it was reading.
 */
#include "private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

extern char** environ;

namespace automation_dbus_test {
namespace {

namespace fs = std::filesystem;

// The changes are laid over the test's own variables: with PATH=/bin and HOME=/a, the changes HOME
// to none and X to 1 give PATH=/bin and X=1. Entries without '=' are dropped.
std::vector<std::string> Environment(const EnvironmentChanges& changes)
{
  std::map<std::string, std::string> values;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) values[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value)
      values[name] = *value;
    else
      values.erase(name);
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : values) result.push_back(name + "=" + value);
  return result;
}

// Gives the null-ended array that exec takes. The pointers lead into the given strings, so the
// vector must outlive the result and stay unchanged meanwhile.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the program with its standard output and error on pipes.
pid_t Spawn(const std::vector<std::string>& argv, const EnvironmentChanges& changes, int& out, int& err)
{
  int outPipe[2];
  int errPipe[2];
  // Close-on-exec keeps these ends out of other children; the dup2 copies below do not carry the
  // flag and so survive the exec.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  std::vector<std::string> args = argv;
  std::vector<std::string> env = Environment(changes);
  auto argPointers = Pointers(args);
  auto envPointers = Pointers(env);
  pid_t pid = -1;
  const int result = ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argPointers.data(), envPointers.data());
  // The child has its copies now. The parent's write ends must go, or the reads in RunToEnd would
  // never meet end of file.
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (result != 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(result));
  }
  out = outPipe[0];
  err = errPipe[0];
  return pid;
}

// In a forked child: `from` becomes descriptor `to`, kept across exec.
bool Place(int from, int to)
{
  // dup2 onto the same number changes nothing and would leave close-on-exec set, so the flag is
  // cleared by hand.
  if (from == to) return ::fcntl(to, F_SETFD, 0) == 0;
  return ::dup2(from, to) == to;
}

// Carries on after an interrupt or a partial write; on other failures the rest is dropped without
// a report.
void WriteAll(int fd, const char* data, std::size_t size)
{
  while (size > 0) {
    const ssize_t wrote = ::write(fd, data, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
}

// How long the relay waits for the services to close their output once the daemon is gone.
constexpr std::chrono::seconds kLastOutput{10};

}  // namespace

// Both pipes are drained together, since a child blocked on a full one might never close the
// other. The end is reached when both are closed, so a grandchild that inherited them keeps this
// waiting after the program itself has exited.
ProgramResult RunToEnd(const std::vector<std::string>& argv, const EnvironmentChanges& changes)
{
  int out = -1;
  int err = -1;
  const pid_t pid = Spawn(argv, changes, out, err);
  ProgramResult result;
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* texts[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        ::close(fds[i].fd);
        // poll skips a negative descriptor, so the closed pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives 3; a death by signal gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

CPrivateBus::CPrivateBus(const fs::path& folder, const EnvironmentChanges& changes) : folder_(folder)
{
  fs::create_directories(ServiceFolder());
  const fs::path config = folder_ / "session.conf";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the daemon reads it.
  std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>unix:tmpdir=/tmp</listen>\n"
                           "  <servicedir>"
                        << ServiceFolder().string()
                        << "</servicedir>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n";
  int address[2] = {-1, -1};
  int output[2] = {-1, -1};
  int error[2] = {-1, -1};
  int stop[2] = {-1, -1};
  if (::pipe2(address, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(error, O_CLOEXEC) != 0 ||
      ::pipe2(stop, O_CLOEXEC) != 0) {
    // Taken before the closes, which may change errno. Pipes that were never made still hold -1
    // and are skipped.
    const std::string reason = std::strerror(errno);
    for (int fd : {address[0], address[1], output[0], output[1], error[0], error[1], stop[0], stop[1]})
      if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot make the bus's pipes: " + reason);
  }
  output_ = output[0];
  error_ = error[0];
  stopRead_ = stop[0];
  stopWrite_ = stop[1];
  std::vector<std::string> args{"/usr/bin/dbus-daemon", "--config-file=" + config.string(), "--nofork",
                                "--print-address=3"};
  // The texts and pointer arrays are built before the fork, because the child must not allocate
  // memory.
  std::vector<std::string> env = Environment(changes);
  auto argPointers = Pointers(args);
  auto envPointers = Pointers(env);
  // Not posix_spawn: the child must ask for its death with the test before it runs the daemon.
  const pid_t parent = ::getpid();
  daemon_ = ::fork();
  if (daemon_ == 0) {
    // Only calls that are safe after fork in a threaded process. If the test died before
    // prctl, the signal would never come: the parent check catches that.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    // Descriptors 0 to 2 are open, so the pipes are 3 or above: 3 is placed last.
    if (Place(output[1], 1) && Place(error[1], 2) && Place(address[1], 3))
      ::execve(argPointers[0], argPointers.data(), envPointers.data());
    // Reached only when a descriptor could not be placed or execve failed. Once descriptor 2 is
    // the error pipe, the relay passes this text on to the test's output.
    static const char failed[] = "cannot run /usr/bin/dbus-daemon\n";
    (void)!::write(2, failed, sizeof failed - 1);
    ::_exit(127);
  }
  // Saved at once, as the closes below may overwrite errno.
  const int forkError = errno;
  ::close(address[1]);
  ::close(output[1]);
  ::close(error[1]);
  if (daemon_ < 0) {
    ::close(address[0]);
    // A constructor that throws gets no destructor call, so Stop is called by hand. With no daemon
    // and no relay yet, it only closes the pipes.
    Stop();
    throw std::runtime_error(std::string("cannot start dbus-daemon: ") + std::strerror(forkError));
  }
  // Must run before the address is awaited: a daemon that filled its error pipe with nobody
  // reading would block, and the address would never come.
  relay_ = std::thread([this] { Relay(); });
  // The first line the daemon prints is its address.
  char c = 0;
  while (::read(address[0], &c, 1) == 1 && c != '\n') address_ += c;
  ::close(address[0]);
  // A daemon that ends early closes its end of the pipe; the read then returns 0 and the address
  // stays empty.
  if (address_.empty()) {
    Stop();
    throw std::runtime_error("dbus-daemon printed no address");
  }
}

CPrivateBus::~CPrivateBus() { Stop(); }

// Each step is guarded and resets what it used, so a second call does nothing. The daemon is
// reaped before the relay is told, so the relay's ten seconds count from the daemon's end.
void CPrivateBus::Stop()
{
  if (daemon_ > 0) {
    ::kill(daemon_, SIGTERM);
    int status = 0;
    while (::waitpid(daemon_, &status, 0) < 0 && errno == EINTR) {
    }
    daemon_ = -1;
  }
  if (relay_.joinable()) {
    // One byte is enough to wake the relay, which never reads it.
    WriteAll(stopWrite_, "", 1);
    relay_.join();
  }
  // Closed only after the join: the relay uses these by number, and a freed number could be given
  // to another file.
  for (int* fd : {&output_, &error_, &stopRead_, &stopWrite_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

// Copies the daemon's and its services' output to the test's until they have all closed it,
// or until a while after the daemon is gone.
void CPrivateBus::Relay()
{
  pollfd fds[3] = {{output_, POLLIN, 0}, {error_, POLLIN, 0}, {stopRead_, POLLIN, 0}};
  const int targets[2] = {1, 2};
  int open = 2;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  while (open > 0) {
    int timeout = -1;
    if (deadline) {
      // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on 0. A deadline already
      // past gives 0, since poll takes a negative timeout as no limit.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    const int ready = ::poll(fds, 3, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (fds[2].revents != 0) {
      // The byte stays in the pipe, so without this each round would find it readable and push the
      // deadline back again.
      fds[2].fd = -1;
      deadline = std::chrono::steady_clock::now() + kLastOutput;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        WriteAll(targets[i], buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // Only taken out of the poll here; Stop closes the descriptor.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  if (open > 0) {
    static const char note[] = "private bus: a service the bus started still holds its output; the rest is lost\n";
    WriteAll(2, note, sizeof note - 1);
  }
}

// The state letter stands two places after the last ')'. The search runs from the end because the
// program's name may itself hold one: in "42 (a) b) S 1" the last ')' is at 8 and the letter S at
// 10. An id without a stat file gives false, and so does a zombie.
bool ProcessRuns(pid_t pid)
{
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

}  // namespace automation_dbus_test
