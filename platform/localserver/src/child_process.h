#pragma once
// A local server's child process: started with an argument vector, never through a shell,
// with one end of a socket pair as its standard input and output; always reaped.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace localserver {

class CChildProcess {
public:
  // Starts `program -Embedding`; nothing when it cannot start. `socket` becomes the parent's
  // end of the connection.
  static std::shared_ptr<CChildProcess> Start(const std::string& program, int& socket);
  // Waits at most `limit` for the end, then kills the child and reaps it.
  ~CChildProcess();
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // True once the child ended, waiting at most `limit`.
  bool WaitForEnd(std::chrono::milliseconds limit);
  void Kill();
  // "The local server "<program>" ended with exit code 3." and the like.
  std::wstring Describe();

private:
  CChildProcess(std::string program, pid_t pid) : program_(std::move(program)), pid_(pid) {}

  std::string program_;
  pid_t pid_;
  std::mutex mutex_;
  std::optional<int> status_;
};

}  // namespace localserver
