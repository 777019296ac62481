#pragma once
// The program started by the bus with "--automation": one connection to the user's session
// bus, the server on it and the service name. The program's event loop watches the
// connection's descriptor and calls Dispatch; a process without a toolkit loop runs
// RunPollLoop.

#include <memory>
#include <string>

#include <sdbus-c++/sdbus-c++.h>

#include "automation_dbus/bus_server.h"

namespace automation_dbus {

class CAutomationService {
public:
  CAutomationService();
  ~CAutomationService();
  CAutomationService(const CAutomationService&) = delete;
  CAutomationService& operator=(const CAutomationService&) = delete;

  // Connects, exports the root object and asks for the name. False with the reason when the
  // bus cannot be reached or another process owns the name.
  bool Start(std::string& error);

  sdbus::IConnection::PollData GetPollData() const;
  // Runs every message waiting on the connection, then frees retired objects. False once
  // the bus is gone: the server has no clients any more and its process ends.
  bool Dispatch();

  CBusServer& Server() { return *server_; }

private:
  std::unique_ptr<sdbus::IConnection> connection_;
  std::unique_ptr<CBusServer> server_;
};

// Dispatches with poll(2) until quit turns true (checked after each dispatch) or the bus
// goes away.
void RunPollLoop(CAutomationService& service, const bool& quit);

}  // namespace automation_dbus
