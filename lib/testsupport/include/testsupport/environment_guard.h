#pragma once

#include <optional>
#include <string>

namespace testsupport {

// Sets (or, with nullptr, removes) an environment variable for the life of the guard and
// puts the earlier value back.
class EnvironmentGuard {
public:
  EnvironmentGuard(const char* name, const char* value);
  ~EnvironmentGuard();
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
  std::string name_;
  std::optional<std::string> old_;
};

// Keeps a test's traffic on the loopback servers: 127.0.0.1 and localhost bypass any proxy,
// and the proxy variables libcurl reads are cleared, for the life of the object.
class LoopbackOnlyNetwork {
public:
  LoopbackOnlyNetwork() = default;

private:
  EnvironmentGuard no_proxy_{"no_proxy", "127.0.0.1,localhost"};
  EnvironmentGuard http_proxy_{"http_proxy", nullptr};
  EnvironmentGuard https_proxy_{"https_proxy", nullptr};
  EnvironmentGuard upper_https_proxy_{"HTTPS_PROXY", nullptr};
};

}  // namespace testsupport
