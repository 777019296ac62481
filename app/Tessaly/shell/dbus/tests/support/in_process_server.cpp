/*
 * Pumps a bus server on the calling thread, over a private bus of its own. Nothing here starts an
 * event loop, so requests wait until ServeUntil runs; a client that blocks on a reply must
 * therefore be on another thread or in another process.
 */
#include "in_process_server.h"

#include <poll.h>

#include <chrono>
#include <cstdint>

namespace automation_dbus_test {

CInProcessServer::CInProcessServer(const std::filesystem::path& folder)
    : bus_(folder), connection_(sdbus::createSessionBusConnectionWithAddress(bus_.Address()))
{
  server_ = std::make_unique<automation_dbus::CBusServer>(*connection_);
  if (!server_->RequestName()) throw std::runtime_error("the test server did not get its name");
}

CInProcessServer::~CInProcessServer() { Stop(); }

void CInProcessServer::Stop()
{
  // The server was built on the connection, so it goes first.
  server_.reset();
  connection_.reset();
}

std::unique_ptr<sdbus::IConnection> CInProcessServer::Connect() const
{
  auto connection = sdbus::createSessionBusConnectionWithAddress(bus_.Address());
  connection->setMethodCallTimeout(UINT64_MAX);
  return connection;
}

bool CInProcessServer::ServeUntil(const std::function<bool()>& done)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    while (connection_->processPendingRequest()) {
    }
    server_->CollectRetired();
    if (done()) break;
    // The wait ends after 20 ms, so a condition set by another thread, which does not wake poll,
    // is still seen.
    const auto data = connection_->getEventLoopPollData();
    pollfd descriptor{data.fd, data.events, 0};
    ::poll(&descriptor, 1, 20);
  }
  return true;
}

}  // namespace automation_dbus_test
