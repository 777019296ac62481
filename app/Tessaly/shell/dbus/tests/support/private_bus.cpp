#include "private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace automation_dbus_test {
namespace {

namespace fs = std::filesystem;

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

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the program with its standard output and error on pipes.
// With `addressOnly`, only a pipe on descriptor 3 is made (returned as `out`) and the
// program keeps the test's output, which the services a bus starts inherit.
pid_t Spawn(const std::vector<std::string>& argv, const EnvironmentChanges& changes, int& out, int& err,
            bool addressOnly = false)
{
  int outPipe[2];
  int errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], addressOnly ? 3 : 1);
  if (!addressOnly) posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  std::vector<std::string> args = argv;
  std::vector<std::string> env = Environment(changes);
  auto argPointers = Pointers(args);
  auto envPointers = Pointers(env);
  pid_t pid = -1;
  const int result = ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argPointers.data(), envPointers.data());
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

}  // namespace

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
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

CPrivateBus::CPrivateBus(const fs::path& folder, const EnvironmentChanges& changes) : folder_(folder)
{
  fs::create_directories(ServiceFolder());
  const fs::path config = folder_ / "session.conf";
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
  int out = -1;
  int err = -1;
  daemon_ = Spawn({"/usr/bin/dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address=3"},
                  changes, out, err, true);
  ::close(err);
  // The first line the daemon prints is its address.
  char c = 0;
  while (::read(out, &c, 1) == 1 && c != '\n') address_ += c;
  ::close(out);
  if (address_.empty()) throw std::runtime_error("dbus-daemon printed no address");
}

CPrivateBus::~CPrivateBus()
{
  if (daemon_ > 0) {
    ::kill(daemon_, SIGTERM);
    int status = 0;
    while (::waitpid(daemon_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

bool ProcessRuns(pid_t pid)
{
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

}  // namespace automation_dbus_test
