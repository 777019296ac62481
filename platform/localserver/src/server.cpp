#include "localserver/server.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "localserver/activation.h"
#include "localserver/connection.h"

namespace localserver {

int RunServer()
{
  // A client that goes away must not kill the server in the middle of an answer.
  signal(SIGPIPE, SIG_IGN);
  const int in = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int out = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (in < 0 || out < 0) return 1;
  dup2(STDERR_FILENO, STDOUT_FILENO);
  if (const int null = open("/dev/null", O_RDONLY | O_CLOEXEC); null >= 0) {
    dup2(null, STDIN_FILENO);
    close(null);
  }
  CConnection::Options options;
  options.create = [](const CLSID& clsid, const IID& iid) { return CreateServedObject(clsid, iid); };
  const auto connection = CConnection::Start(in, out, std::move(options));
  while (!connection->WaitForEnd(std::chrono::hours(1))) {
  }
  connection->Close();
  return 0;
}

}  // namespace localserver
