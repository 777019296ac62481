// A test process that owns a private bus, has the bus start the server program, names the
// daemon's and the server's process ids on its output, and then ends as told: "abort" (as a
// sanitizer ends a test), "exit" (as the per-test timeout does) or "return" (through the bus's
// teardown). The server's wrapper writes a line on each stream, as a server's log would.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <automation_dbus/names.h>
#include <sdbus-c++/sdbus-c++.h>

#include "private_bus.h"

namespace {

uint32_t ProcessOf(sdbus::IProxy& daemon, const std::string& name)
{
  uint32_t pid = 0;
  daemon.callMethod("GetConnectionUnixProcessID")
      .onInterface("org.freedesktop.DBus")
      .withArguments(name)
      .storeResultsTo(pid);
  return pid;
}

}  // namespace

int main(int argc, char** argv)
{
  const std::string end = argc == 4 ? argv[3] : "";
  if (end != "abort" && end != "exit" && end != "return") {
    std::cerr << "usage: " << argv[0] << " <folder> <server program> abort | exit | return\n";
    return 2;
  }
  automation_dbus_test::CPrivateBus bus(argv[1]);
  std::ofstream(bus.ServiceFolder() / "com.torvane.Tessaly6.service")
      << "[D-BUS Service]\nName=" << automation_dbus::kServiceName
      << "\nExec=/bin/sh -c 'echo \"service output $$\"; echo \"service error $$\" >&2; exec \"$0\" --automation' "
      << argv[2] << '\n';
  {
    auto connection = sdbus::createSessionBusConnectionWithAddress(bus.Address());
    auto daemon = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
    uint32_t started = 0;
    daemon->callMethod("StartServiceByName")
        .onInterface("org.freedesktop.DBus")
        .withArguments(std::string(automation_dbus::kServiceName), uint32_t{0})
        .storeResultsTo(started);
    std::cout << "daemon " << ProcessOf(*daemon, "org.freedesktop.DBus") << '\n'
              << "server " << ProcessOf(*daemon, automation_dbus::kServiceName) << std::endl;
  }
  if (end == "abort") std::abort();
  if (end == "exit") std::_Exit(1);
  return 0;
}
