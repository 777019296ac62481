#pragma once
// A private bus that starts a server program for its first client, as the user's session
// bus starts the program, over the staged installation (or a machine hive of the test's).

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>

#include "private_bus.h"

namespace automation_dbus_test {

class CStartedServerTest : public ::testing::Test {
protected:
  // The bus starts `program` with that machine hive, a scratch user hive and data home, and
  // the test fonts; without a display unless `display`.
  void StartBus(const std::filesystem::path& machineHive, const std::string& program, bool display = false);
  // The same over a copy of the staged installation's machine hive.
  void StartBusOverTheStage(const std::string& program, bool display = false);
  // The same over a machine hive of the test's whose installation folder has no skins.
  void StartBusWithoutSkins(const std::string& program, bool display = false);

  std::unique_ptr<sdbus::IConnection> Connect() const;
  // The process that owns the service name now; 0 when none does.
  static pid_t ServerProcess(sdbus::IConnection& connection);
  // Whether the process ends within five seconds.
  static bool EndsSoon(pid_t pid);
  // The error a new client's CreateCore answers with; empty when a Core was made.
  std::string CreateCoreError() const;
  // Runs tessaly-automation with these arguments on the private bus.
  ProgramResult Client(const std::vector<std::string>& args) const;

  testsupport::ScratchFolder scratch_;
  std::optional<testsupport::ScratchHives> hives_;
  std::optional<CPrivateBus> bus_;
};

// The lines of a program's output.
std::vector<std::string> Lines(const std::string& text);

}  // namespace automation_dbus_test
