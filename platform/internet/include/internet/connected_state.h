#pragma once
// Whether the machine has a network connection at all, asked before a request is made so
// that an offline machine gets its own answer instead of a failed connect.

#include <functional>

namespace internet {

// True when a network interface other than loopback is up and running, or what the
// installed probe says (tests).
bool IsConnected();

using ConnectedStateProbe = std::function<bool()>;

// Replaces the probe for its own lifetime and puts the previous one back afterwards.
class ScopedConnectedStateProbe {
public:
  explicit ScopedConnectedStateProbe(ConnectedStateProbe probe);
  ~ScopedConnectedStateProbe();
  ScopedConnectedStateProbe(const ScopedConnectedStateProbe&) = delete;
  ScopedConnectedStateProbe& operator=(const ScopedConnectedStateProbe&) = delete;

private:
  ConnectedStateProbe previous_;
};

}  // namespace internet
