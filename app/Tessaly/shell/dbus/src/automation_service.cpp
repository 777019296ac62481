#include "automation_dbus/automation_service.h"

#include <poll.h>

#include <cerrno>

namespace automation_dbus {

CAutomationService::CAutomationService() = default;

CAutomationService::~CAutomationService()
{
  server_.reset();
  connection_.reset();
}

bool CAutomationService::Start(std::string& error)
{
  try {
    // The user's own session bus only.
    connection_ = sdbus::createSessionBusConnection();
    // A generation may take long; the server never calls a client, and its own calls to
    // the bus (the caller's credentials) must not give up early either.
    connection_->setMethodCallTimeout(UINT64_MAX);
    server_ = std::make_unique<CBusServer>(*connection_);
  } catch (const sdbus::Error& e) {
    error = "cannot reach the session bus: " + e.getMessage();
    return false;
  }
  if (!server_->RequestName()) {
    error = std::string("cannot own the name ") + kServiceName + " on the session bus";
    return false;
  }
  return true;
}

sdbus::IConnection::PollData CAutomationService::GetPollData() const { return connection_->getEventLoopPollData(); }

bool CAutomationService::Dispatch()
{
  try {
    while (connection_->processPendingRequest()) {
    }
  } catch (const sdbus::Error&) {
    return false;
  }
  server_->CollectRetired();
  return true;
}

void RunPollLoop(CAutomationService& service, const bool& quit)
{
  if (!service.Dispatch()) return;
  while (!quit) {
    const auto data = service.GetPollData();
    pollfd descriptor{data.fd, data.events, 0};
    if (::poll(&descriptor, 1, data.getPollTimeout()) < 0 && errno != EINTR) return;
    if (!service.Dispatch()) return;
  }
}

}  // namespace automation_dbus
