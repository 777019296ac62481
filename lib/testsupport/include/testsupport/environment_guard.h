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

}  // namespace testsupport
