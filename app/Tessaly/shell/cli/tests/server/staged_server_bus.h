/*
 * Each test gets its own session bus, whose service file starts the staged program when a client
 * first calls its name. The constructor builds the bus inside a scratch folder, points the
 * program's settings, data and temporary files there too, and then writes the service file into
 * the bus's folder. Command runs the client against that bus's address, and ServerLog names the
 * file that the service file's command line sends the error stream to.
 */
#pragma once
// A private session bus that starts the staged program, without a display, for
// tessaly-automation: the server's error stream goes to a file the test reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <testsupport/scratch_folder.h>

#include "private_bus.h"

namespace automation_cli_test {

class StagedServerBus : public ::testing::Test {
protected:
  StagedServerBus()
  {
    bus_.emplace(scratch_.path() / "bus", automation_dbus_test::EnvironmentChanges{
                                              {"DISPLAY", std::nullopt},
                                              {"WAYLAND_DISPLAY", std::nullopt},
                                              {"TESSALY_MACHINE_HIVE", std::nullopt},
                                              {"TESSALY_USER_HIVE", (scratch_.path() / "user.db").string()},
                                              {"XDG_DATA_HOME", (scratch_.path() / "data").string()},
                                              {"TMPDIR", scratch_.path().string()},
                                              {"FONTCONFIG_FILE", TESSALY_TEST_FONTS_CONF},
                                          });
    const std::filesystem::path program = std::filesystem::path(TESSALY_STAGE_DIR) / "lib" / "tessaly" / "tessaly";
    // The shell gets the program as $0 and the log as $1. Its exec puts the program in the shell's
    // place, so the process the bus started is the server itself, and >> keeps what earlier starts
    // wrote.
    std::ofstream(bus_->ServiceFolder() / "com.torvane.Tessaly6.service")
        << "[D-BUS Service]\nName=com.torvane.Tessaly6\nExec=/bin/sh -c 'exec \"$0\" --automation 2>>\"$1\"' "
        << program.string() << ' ' << ServerLog().string() << '\n';
  }

  std::filesystem::path ServerLog() const { return scratch_.path() / "server.log"; }

  // tessaly-automation on the private bus; with `folderGone`, from a folder that is removed
  // just before it runs.
  automation_dbus_test::ProgramResult Command(const std::vector<std::string>& args, bool folderGone = false) const
  {
    std::vector<std::string> argv;
    if (folderGone) {
      const std::filesystem::path gone = scratch_.path() / "gone";
      std::filesystem::create_directories(gone);
      // The word "sh" fills $0, so $1 is the folder; after the shift, "$@" is exactly the client
      // program and the arguments appended below.
      argv = {"/bin/sh", "-c", "cd \"$1\" && rmdir \"$1\" && shift && exec \"$@\"", "sh", gone.string()};
    }
    argv.push_back(AUTOMATION_CLIENT_PROGRAM);
    argv.insert(argv.end(), args.begin(), args.end());
    return automation_dbus_test::RunToEnd(argv, {{"DBUS_SESSION_BUS_ADDRESS", bus_->Address()}});
  }

  // Declared before bus_ and so destroyed after it: the bus's folder outlives the bus.
  testsupport::ScratchFolder scratch_;
  std::optional<automation_dbus_test::CPrivateBus> bus_;
};

}  // namespace automation_cli_test
