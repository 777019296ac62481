#pragma once
// A private session bus for one test: Debian's dbus-daemon with a scratch configuration
// whose service folder the test fills, and child processes started with a chosen
// environment.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace automation_dbus_test {

// Runs a program to its end; its standard output and error are returned. The environment
// is the test's with the changes given (an empty optional removes a variable).
struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;
ProgramResult RunToEnd(const std::vector<std::string>& argv, const EnvironmentChanges& changes = {});

class CPrivateBus {
public:
  // Starts the daemon over a configuration in the folder; services go to "<folder>/services".
  // The daemon, and so the services it starts, get the test's environment with the changes.
  // What they write reaches the test's output through a thread of the test, so that none of
  // them holds that output open once the test process is gone. The daemon is killed when the
  // thread that started the bus ends, crash or not.
  explicit CPrivateBus(const std::filesystem::path& folder, const EnvironmentChanges& changes = {});
  // Stops the daemon; the services it started lose their bus and end. Waits a while for their
  // last output.
  ~CPrivateBus();
  CPrivateBus(const CPrivateBus&) = delete;
  CPrivateBus& operator=(const CPrivateBus&) = delete;

  const std::string& Address() const { return address_; }
  std::filesystem::path ServiceFolder() const { return folder_ / "services"; }

private:
  void Stop();
  void Relay();

  std::filesystem::path folder_;
  std::string address_;
  pid_t daemon_ = -1;
  // The read ends of the daemon's standard output and error, and the pipe that tells the
  // relay the daemon is gone.
  int output_ = -1;
  int error_ = -1;
  int stopRead_ = -1;
  int stopWrite_ = -1;
  std::thread relay_;
};

// Whether a process of that id is still running (and not yet reaped as a zombie).
bool ProcessRuns(pid_t pid);

}  // namespace automation_dbus_test
