#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "kmtutils/unicode.h"

extern char** environ;

namespace localserver {
namespace {

// How long a child may take to end after its connection closed before it is killed.
constexpr std::chrono::milliseconds kEndGrace{2000};

}  // namespace

std::shared_ptr<CChildProcess> CChildProcess::Start(const std::string& program, int& socket)
{
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  // Large buffers let a movie cross in a few steps instead of one per default buffer; the
  // system caps the size where it must.
  for (const int end : ends) {
    const int size = 4 << 20;
    setsockopt(end, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(end, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  // The child's end must not already sit on 0 or 1, where dup2 would keep its close-on-exec flag.
  int child_end = ends[1];
  if (child_end <= STDERR_FILENO) {
    child_end = fcntl(ends[1], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(ends[1]);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, child_end, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, child_end, STDOUT_FILENO);
  // Whatever else the client holds open, with or without close-on-exec, stays behind.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  std::string switch_text = "-Embedding";
  std::string program_copy = program;
  char* argv[] = {program_copy.data(), switch_text.data(), nullptr};
  pid_t pid = 0;
  const int failed = child_end < 0 ? EBADF : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (child_end >= 0) close(child_end);
  if (failed) {
    close(ends[0]);
    return nullptr;
  }
  socket = ends[0];
  return std::shared_ptr<CChildProcess>(new CChildProcess(program, pid));
}

CChildProcess::~CChildProcess()
{
  if (!WaitForEnd(kEndGrace)) {
    Kill();
    WaitForEnd(std::chrono::milliseconds(-1));
  }
}

bool CChildProcess::WaitForEnd(std::chrono::milliseconds limit)
{
  std::lock_guard lock(mutex_);
  if (status_) return true;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, limit.count() < 0 ? 0 : WNOHANG);
    if (done == pid_ || (done < 0 && errno != EINTR)) {
      status_ = done == pid_ ? status : -1;
      return true;
    }
    if (limit.count() >= 0 && std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
  }
}

void CChildProcess::Kill()
{
  std::lock_guard lock(mutex_);
  if (!status_) kill(pid_, SIGKILL);
}

std::wstring CChildProcess::Describe()
{
  // The connection ends when the child dies, so its status is there or about to be.
  WaitForEnd(std::chrono::milliseconds(1000));
  std::lock_guard lock(mutex_);
  std::string text = "The local server \"" + program_ + "\"";
  if (!status_) {
    text += " closed its connection.";
  } else if (WIFEXITED(*status_)) {
    text += " ended with exit code " + std::to_string(WEXITSTATUS(*status_)) + ".";
  } else if (WIFSIGNALED(*status_)) {
    const int signal = WTERMSIG(*status_);
    const char* name = sigabbrev_np(signal);
    text += " was ended by signal " + (name ? "SIG" + std::string(name) : std::string("?")) + " (" +
            std::to_string(signal) + ").";
  } else {
    text += " ended.";
  }
  return kmtutils::DecodeUtf8(text);
}

}  // namespace localserver
