#pragma once
// The server in the test process on a private bus, served on the test's thread while its
// clients run elsewhere (threads of the test, or programs).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <automation_dbus/bus_server.h>

#include "private_bus.h"

namespace automation_dbus_test {

class CInProcessServer {
public:
  explicit CInProcessServer(const std::filesystem::path& folder);
  ~CInProcessServer();

  const std::string& Address() const { return bus_.Address(); }
  automation_dbus::CBusServer& Server() { return *server_; }
  // A client's connection, without a call timeout.
  std::unique_ptr<sdbus::IConnection> Connect() const;
  // Ends the server and its connection, as a server process that ends.
  void Stop();
  // Serves the bus until the condition holds; false when it does not within a generous bound.
  bool ServeUntil(const std::function<bool()>& done);

private:
  CPrivateBus bus_;
  std::unique_ptr<sdbus::IConnection> connection_;
  std::unique_ptr<automation_dbus::CBusServer> server_;
};

}  // namespace automation_dbus_test
