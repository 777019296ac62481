/*
 * Runs a pyftpdlib server in a Python child process and follows it through a pipe on its standard
 * output. The constructor spawns the child and waits for the line that gives its port; a reader
 * thread stores the other lines as events, under `mutex_`, and announces them on `changed_`. Stop
 * ends the child first, which closes the pipe's writing end and so lets the reader finish and be
 * joined.
 */
#include "testsupport/ftp_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace testsupport {
namespace {

// Reports each server event as one line on standard output; the first line is the port.
const char* const kServerScript = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

logging.basicConfig(level=logging.CRITICAL)
user, password, home, pem, writable = sys.argv[1:6]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm='elradfmw' if writable == '1' else 'elr')

def report(*words):
    print(*words, flush=True)

Base = FTPHandler
if pem:
    from pyftpdlib.handlers import TLS_FTPHandler
    Base = TLS_FTPHandler
    Base.certfile = pem

class Handler(Base):
    def on_connect(self): report('connect')
    def on_login(self, username):
        report('login-tls' if getattr(self, '_ssl_established', False) else 'login', username)
    def handle_ssl_established(self): report('tls')
    def on_login_failed(self, username, password): report('login-failed', username)
    def on_disconnect(self): report('disconnect')
    def ftp_QUIT(self, line):
        report('quit')
        return super().ftp_QUIT(line)

Handler.authorizer = authorizer
# A refused login is answered at once rather than after the usual pause.
Handler.auth_failed_timeout = 0
server = FTPServer(('127.0.0.1', 0), Handler)
report('port', server.socket.getsockname()[1])
server.serve_forever(handle_exit=True)
)";

}  // namespace

FtpServer::FtpServer(const std::string& user, const std::string& password, const std::filesystem::path& home,
                     std::optional<ServerIdentity> tls, bool writable)
{
  // Written before the child starts, since the script loads it by path. Without `tls` the argument
  // is empty and the script serves plain FTP.
  const std::string pem = tls ? TestCertificates::Get().server_pem_file(*tls).string() : std::string();
  int pipe_fds[2] = {-1, -1};
  // Close-on-exec keeps the pipe out of other children. The copy made on descriptor 1 below does
  // not carry the flag, so the server keeps that one.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  std::vector<std::string> args = {"/usr/bin/python3", "-c", kServerScript, user, password, home.string(), pem,
                                   writable ? "1" : "0"};
  std::vector<char*> argv;
  // The pointers refer to the strings in `args`, which must not change or move before the spawn.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::string path = "PATH=/usr/bin:/bin";
  // The child sees nothing but PATH, so Python settings in the test's environment cannot affect
  // it.
  char* envp[] = {path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Must come before the closing of descriptors from 3 up, which takes the pipe's original ends
  // with it.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  // The server gets none of the test's sockets.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a writing end, the reader would never see the end of the stream.
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    throw std::runtime_error("cannot start /usr/bin/python3 for pyftpdlib");
  }
  pid_ = pid;
  output_ = pipe_fds[0];
  reader_ = std::thread([this] { ReadOutput(); });

  std::unique_lock<std::mutex> lock(mutex_);
  // Ends with the port, with the child's early exit (a failed import, say) or after 20 seconds.
  changed_.wait_for(lock, std::chrono::seconds(20), [&] { return port_ != 0 || ended_; });
  if (port_ == 0) {
    // The reader needs the mutex to finish and Stop joins it, so holding the lock here would
    // deadlock. Stop is called by hand because a throwing constructor does not run the destructor.
    lock.unlock();
    Stop();
    throw std::runtime_error("pyftpdlib did not start (is python3-pyftpdlib installed?)");
  }
}

FtpServer::~FtpServer()
{
  Stop();
}

// Resets what it has dealt with, so a second call does nothing.
void FtpServer::Stop()
{
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // Reaps the child so that no zombie remains; a signal that interrupts the wait only repeats
    // it.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  // Joined before the close, or the reader could read from a descriptor number already in use
  // elsewhere.
  if (reader_.joinable()) reader_.join();
  if (output_ >= 0) close(output_);
  output_ = -1;
}

void FtpServer::ReadOutput()
{
  // A read can end in mid-line, and the rest waits here: "con" followed by "nect\nquit\n" gives
  // the events "connect" and "quit".
  std::string pending;
  char chunk[512];
  for (;;) {
    const ssize_t n = read(output_, chunk, sizeof(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(chunk, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      std::lock_guard<std::mutex> lock(mutex_);
      // "port 2121" sets the port to 2121 and is not stored as an event.
      if (line.rfind("port ", 0) == 0)
        port_ = static_cast<unsigned short>(std::stoul(line.substr(5)));
      else
        events_.push_back(line);
      changed_.notify_all();
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Lets the constructor stop waiting when the child ends without reporting a port.
  ended_ = true;
  changed_.notify_all();
}

std::vector<std::string> FtpServer::Events() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

bool FtpServer::WaitForEvent(const std::string& event, std::size_t count, std::chrono::milliseconds timeout) const
{
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    // Compares whole lines, so a login event must include the user name, as in "login alice".
    // Events from before the call count too.
    return static_cast<std::size_t>(std::count(events_.begin(), events_.end(), event)) >= count;
  });
}

}  // namespace testsupport
