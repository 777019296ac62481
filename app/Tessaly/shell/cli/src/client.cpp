/*
 * Prints a Core's signals as they come in and runs long bus calls without holding those signals
 * back. A call goes out asynchronously, then one loop hands over incoming messages, signals and
 * reply alike, until a condition set by a handler holds. The loop runs the handlers in the
 * caller's own thread.
 */
#include "client.h"

#include <poll.h>

#include <cerrno>
#include <cstdint>
#include <ostream>

namespace automation_client {

void CoreProxy::onOnFlashGenerationStart(const sdbus::ObjectPath&) { out_ << "OnFlashGenerationStart" << std::endl; }

void CoreProxy::onOnFlashGenerationFinish(const sdbus::ObjectPath&) { out_ << "OnFlashGenerationFinish" << std::endl; }

void CoreProxy::onOnFlashGenerationProgress(const sdbus::ObjectPath&, const int32_t& percentage)
{
  out_ << "OnFlashGenerationProgress " << percentage << std::endl;
}

void CoreProxy::onOnConvertQuizVideoProgress(const int32_t& progress)
{
  out_ << "OnConvertQuizVideoProgress " << progress << std::endl;
}

void CoreProxy::onOnConvertQuizVideoStart() { out_ << "OnConvertQuizVideoStart" << std::endl; }

void CoreProxy::onOnConvertQuizVideoEnd() { out_ << "OnConvertQuizVideoEnd" << std::endl; }

void WaitUntil(sdbus::IConnection& connection, const std::function<bool()>& done)
{
  while (true) {
    while (connection.processPendingRequest()) {
      // Checked after each message, so the wait ends at the one that meets the condition and
      // leaves later ones queued.
      if (done()) return;
    }
    if (done()) return;
    const auto data = connection.getEventLoopPollData();
    pollfd descriptor{data.fd, data.events, 0};
    // An interrupted poll (EINTR) only starts another round; other failures end the wait.
    if (::poll(&descriptor, 1, data.getPollTimeout()) < 0 && errno != EINTR)
      throw sdbus::Error("org.freedesktop.DBus.Error.IOError", "lost the bus");
  }
}

void CallAndWait(sdbus::IConnection& connection, sdbus::IProxy& proxy, const std::string& interfaceName,
                 const std::string& method, const std::function<void(sdbus::MethodCall&)>& arguments)
{
  sdbus::MethodCall call = proxy.createMethodCall(interfaceName, method);
  arguments(call);
  bool replied = false;
  std::optional<sdbus::Error> failure;
  // Messages are handled in the order they arrive, so the object's signals come first.
  auto pending = proxy.callMethod(
      call,
      [&](sdbus::MethodReply&, const sdbus::Error* error) {
        // Copied, since the throw comes only after this handler has returned.
        if (error != nullptr) failure = *error;
        replied = true;
      },
      UINT64_MAX);
  WaitUntil(connection, [&] { return replied; });
  if (failure) throw *failure;
}

}  // namespace automation_client
