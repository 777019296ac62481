/*
 * Runs a program to completion and turns its outcome into one number, with its standard output
 * either collected or sent to /dev/null. The availability check uses the same path to ask a shell
 * about chromium, after looking for the player on disk. Standard error is not redirected.
 */
#include "testsupport/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace testsupport {

int RunProgram(const std::vector<std::string>& argv, std::string* output)
{
  if (argv.empty()) return -1;
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  // These pointers refer into args, so args must stay unchanged until the spawn.
  for (auto& arg : args) argp.push_back(arg.data());
  argp.push_back(nullptr);
  std::string path = "PATH=/usr/bin:/bin";
  // The browser a CTest run's browser tests share (TessalyTests.cmake) reaches the players.
  std::string shared;
  if (const char* state = std::getenv("TESSALY_SHARED_BROWSER")) shared = std::string("TESSALY_SHARED_BROWSER=") + state;
  // The child gets only these variables; without a shared browser the first null ends the list.
  char* envp[] = {path.data(), shared.empty() ? nullptr : shared.data(), nullptr};

  int pipe_fds[2] = {-1, -1};
  if (output && pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output)
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    // While this end stays open, read never reports end of file.
    close(pipe_fds[1]);
    if (spawned == 0) {
      char chunk[4096];
      for (;;) {
        const ssize_t n = read(pipe_fds[0], chunk, sizeof(chunk));
        if (n > 0) {
          output->append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          break;
        }
      }
    }
    close(pipe_fds[0]);
  }
  if (spawned != 0) return -1;
  int status = 0;
  // Reaped only after the output is drained, since a child blocked on a full pipe would never
  // exit. Death by signal gives -1.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string WebPlayerUnavailable(const std::string& ruffleFolder)
{
  if (!std::filesystem::exists(std::filesystem::path(ruffleFolder) / "ruffle.js"))
    return "deps/ruffle is missing; scripts/install-deps fetches it";
  if (RunProgram({"/bin/sh", "-c", "command -v chromium >/dev/null"}) != 0) return "chromium is not installed";
  return {};
}

}  // namespace testsupport
