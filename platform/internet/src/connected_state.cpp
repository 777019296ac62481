/*
 * Tells whether the machine has a network: true when some interface other than loopback is up and
 * running, unless an installed probe answers instead.
 */
#include "internet/connected_state.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <mutex>
#include <utility>

namespace internet {
namespace {

std::mutex g_probe_mutex;
ConnectedStateProbe g_probe;

bool AnyInterfaceUp()
{
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (const ifaddrs* entry = list; entry && !up; entry = entry->ifa_next) {
    const unsigned flags = entry->ifa_flags;
    up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}

}  // namespace

bool IsConnected()
{
  {
    std::lock_guard<std::mutex> lock(g_probe_mutex);
    // The probe runs with the mutex held, so it must not call IsConnected or create or destroy a
    // scoped probe itself.
    if (g_probe) return g_probe();
  }
  return AnyInterfaceUp();
}

ScopedConnectedStateProbe::ScopedConnectedStateProbe(ConnectedStateProbe probe)
{
  std::lock_guard<std::mutex> lock(g_probe_mutex);
  // Nested probes must end in reverse order.
  previous_ = std::exchange(g_probe, std::move(probe));
}

ScopedConnectedStateProbe::~ScopedConnectedStateProbe()
{
  std::lock_guard<std::mutex> lock(g_probe_mutex);
  g_probe = std::move(previous_);
}

}  // namespace internet
