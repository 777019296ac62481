/*
 * Fixture for tests whose server program is started by a private bus. A test first calls one of
 * the StartBus functions, which all end in StartBus; Connect, Client and CreateCoreError use bus_
 * and need it set. The program's path reaches the daemon in a service file, and its hives, fonts
 * and display settings through the daemon's environment.
 */
#include "started_server.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <automation_dbus/names.h>
#include <automation_dbus/proxy.h>
#include <automation_dbus/service_file.h>
#include <kmtutils/reg_key.h>
#include <publish/settings_keys.h>

namespace automation_dbus_test {

namespace fs = std::filesystem;

void CStartedServerTest::StartBus(const fs::path& machineHive, const std::string& program, bool display)
{
  EnvironmentChanges changes{
      {"TESSALY_MACHINE_HIVE", machineHive.string()},
      {"TESSALY_USER_HIVE", (scratch_.path() / "user.db").string()},
      {"XDG_DATA_HOME", (scratch_.path() / "data").string()},
      {"FONTCONFIG_FILE", TESSALY_TEST_FONTS_CONF},
  };
  // The empty optional removes the variable, so a display the test itself runs under is not passed
  // on.
  if (!display) changes["DISPLAY"] = std::nullopt;
  // The web view's own leaks are not the program's to report, nor the casts inside its
  // JavaScript engine, which is built without type information.
  if (display) {
    changes["ASAN_OPTIONS"] = "detect_leaks=0";
    changes["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1:suppressions=" MOVIEHOST_UBSAN_SUPPRESSIONS;
  }
  bus_.emplace(scratch_.path() / "bus", changes);
  // The bus's constructor makes the service folder, so the file can only be written after it.
  std::ofstream(bus_->ServiceFolder() / "com.torvane.Tessaly6.service") << automation_dbus::ServiceFileText(program);
}

void CStartedServerTest::StartBusOverTheStage(const std::string& program, bool display)
{
  const fs::path hive = scratch_.path() / "machine.db";
  // The server gets a copy, which keeps its writes out of the staged hive. copy_file throws when
  // the target exists, so this works once per scratch folder.
  fs::copy_file(STAGE_HIVE, hive);
  StartBus(hive, program, display);
}

void CStartedServerTest::StartBusWithoutSkins(const std::string& program, bool display)
{
  const fs::path install = scratch_.path() / "install";
  fs::create_directories(install);
  // Held in a member declared before bus_, so it is destroyed after the bus whose server uses its
  // path.
  hives_.emplace();
  kmtutils::reg_key key;
  if (key.Create(kmtutils::HKEY_LOCAL_MACHINE, publish::GetAppRegistryKey(), kmtutils::KEY_ALL_ACCESS) != 0 ||
      !key.SetStringValue(install.wstring(), L"Installation Folder"))
    throw std::runtime_error("cannot write the scratch machine hive");
  key.Close();
  StartBus(hives_->machine_hive(), program, display);
}

std::unique_ptr<sdbus::IConnection> CStartedServerTest::Connect() const
{
  auto connection = sdbus::createSessionBusConnectionWithAddress(bus_->Address());
  connection->setMethodCallTimeout(UINT64_MAX);
  return connection;
}

// The question goes to the bus daemon with the service name as a mere argument, so asking does not
// start the program. Any bus error gives 0, not only a missing owner.
pid_t CStartedServerTest::ServerProcess(sdbus::IConnection& connection)
{
  auto daemon = sdbus::createProxy(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
  try {
    uint32_t pid = 0;
    daemon->callMethod("GetConnectionUnixProcessID")
        .onInterface("org.freedesktop.DBus")
        .withArguments(std::string(automation_dbus::kServiceName))
        .storeResultsTo(pid);
    return static_cast<pid_t>(pid);
  } catch (const sdbus::Error&) {
    return 0;
  }
}

// Polls because the server is not the test's own child and cannot be waited for. An id of 0 from
// ServerProcess counts as ended at once.
bool CStartedServerTest::EndsSoon(pid_t pid)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ProcessRuns(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Uses a fresh connection that closes on return, so no Core is left for the caller to use.
std::string CStartedServerTest::CreateCoreError() const
{
  auto connection = Connect();
  automation_dbus::CProxy<com::torvane::Tessaly6::Server_proxy> root(*connection, automation_dbus::kRootPath);
  try {
    root.CreateCore();
  } catch (const sdbus::Error& error) {
    return error.getName();
  }
  return {};
}

ProgramResult CStartedServerTest::Client(const std::vector<std::string>& args) const
{
  std::vector<std::string> argv{AUTOMATION_CLIENT_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  // Overrides the session address the test inherited, so the client reaches the private bus.
  return RunToEnd(argv, {{"DBUS_SESSION_BUS_ADDRESS", bus_->Address()}});
}

// A final newline adds no empty line, but inner ones are kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace automation_dbus_test
