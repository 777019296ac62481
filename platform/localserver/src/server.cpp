#include "localserver/server.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <iostream>

#include <kmtutils/unicode.h>

#include "localserver/activation.h"
#include "localserver/connection.h"

namespace localserver {
namespace {

std::wstring OwnPath()
{
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return {};
  return kmtutils::DecodeUtf8(std::string_view(path, static_cast<std::size_t>(length)));
}

int Report(const char* name, const char* step, registry_store::LONG error)
{
  if (error == 0) return 0;
  std::cerr << name << ": " << step << " failed (Win32 error " << error << ") in " << registry_store::MachineHivePath()
            << '\n';
  return 1;
}

}  // namespace

int RunRegistration(const char* name, const std::function<registry_store::LONG(const std::wstring& program)>& registration)
{
  const std::wstring program = OwnPath();
  return Report(name, "registration", program.empty() ? win32::ERROR_FILE_NOT_FOUND : registration(program));
}

int RunUnregistration(const char* name, const std::function<registry_store::LONG()>& unregistration)
{
  return Report(name, "unregistration", unregistration());
}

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
  // The objects were told to stop what runs for the client; what they started (a converter's
  // child, its temporary output) is gone before the process is.
  while (!connection->WaitForCalls(std::chrono::hours(1))) {
  }
  connection->Close();
  // No worker may still be ending while the process exits: libraries free their per-thread
  // state at exit too, and a thread ending meanwhile frees it a second time.
  connection->EndWorkers();
  return 0;
}

}  // namespace localserver
