// A test process that ends with a private bus, crashed or not, leaves neither the daemon nor
// the server the bus started, and its output closes with it: CTest reads a test's output to
// its end, so whatever still held it would keep a crashed test waiting out its timeout.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>

#include "started_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct OwnerRun {
  std::string output;  // standard output and error together
  int status = 0;
  // How long after the owner ended its output was closed; empty when it was not in time.
  std::optional<Clock::duration> closedAfterEnd;
  pid_t daemon = 0;
  pid_t server = 0;
};

// Runs the bus owner as a test program is run: its output on a pipe, read to the end.
OwnerRun RunBusOwner(const fs::path& folder, const std::string& end)
{
  OwnerRun run;
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
  std::string args[] = {BUS_OWNER_PROGRAM, folder.string(), TEST_SERVER_PROGRAM, end};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
  pid_t owner = -1;
  const int spawned = ::posix_spawn(&owner, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  if (spawned != 0) {
    ::close(pipe[0]);
    throw std::runtime_error("cannot start the bus owner");
  }
  // Starting a sanitized server on a busy machine may take a while; closing must not.
  const auto startDeadline = Clock::now() + 60s;
  std::optional<Clock::time_point> ended;
  bool reaped = false;
  for (;;) {
    if (!reaped && ::waitpid(owner, &run.status, WNOHANG) == owner) {
      reaped = true;
      ended = Clock::now();
    }
    if (ended && Clock::now() - *ended > 5s) break;
    if (!ended && Clock::now() > startDeadline) {
      ::kill(owner, SIGKILL);
      break;
    }
    pollfd descriptor{pipe[0], POLLIN, 0};
    if (::poll(&descriptor, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
    if (got > 0) {
      run.output.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      // The owner held its output itself, so the end of it follows the owner's.
      if (!reaped) ::waitpid(owner, &run.status, 0);
      run.closedAfterEnd = ended ? Clock::now() - *ended : Clock::duration::zero();
      reaped = true;
      break;
    }
  }
  ::close(pipe[0]);
  if (!reaped) ::waitpid(owner, &run.status, 0);
  std::istringstream lines(run.output);
  for (std::string word; lines >> word;) {
    if (word == "daemon") lines >> run.daemon;
    if (word == "server") lines >> run.server;
  }
  return run;
}

class PrivateBus : public automation_dbus_test::CStartedServerTest {};

TEST_F(PrivateBus, ItsTestEndingInAnyWayTakesTheBusAlongAndClosesItsOutput)
{
  struct Case {
    const char* end;
    int signal;    // the signal that ends the owner, or 0
    int exitCode;  // its exit code otherwise
  };
  const Case cases[] = {{"abort", SIGABRT, 0}, {"exit", 0, 1}, {"return", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    const OwnerRun run = RunBusOwner(scratch_.path() / c.end, c.end);
    if (c.signal != 0)
      EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.signal) << run.status << '\n' << run.output;
    else
      EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == c.exitCode) << run.status << '\n' << run.output;
    EXPECT_TRUE(run.closedAfterEnd && *run.closedAfterEnd < 3s)
        << "the output was still open 5 s after the test process ended\n"
        << run.output;
    ASSERT_GT(run.daemon, 0) << run.output;
    ASSERT_GT(run.server, 0) << run.output;
    EXPECT_TRUE(EndsSoon(run.daemon)) << "the bus outlived its test";
    EXPECT_TRUE(EndsSoon(run.server)) << "the server the bus started outlived the test";
    // What the server wrote shows in the test's output, on both streams.
    if (c.signal == 0 && c.exitCode == 0) {
      for (const char* line : {"service output ", "service error "})
        EXPECT_NE(run.output.find(line + std::to_string(run.server) + "\n"), std::string::npos) << run.output;
    }
    // Nothing of a failed case may linger into the next tests.
    for (const pid_t left : {run.daemon, run.server})
      if (automation_dbus_test::ProcessRuns(left)) ::kill(left, SIGKILL);
  }
}

}  // namespace
