/*
 * Sets an environment variable, or unsets it for a null value, and restores its earlier state on
 * destruction.
 */
#include "testsupport/environment_guard.h"

#include <cstdlib>

namespace testsupport {

EnvironmentGuard::EnvironmentGuard(const char* name, const char* value) : name_(name)
{
  // Copied, because the change below may invalidate the pointer. An unset variable leaves `old_`
  // empty, which differs from holding an empty string.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

EnvironmentGuard::~EnvironmentGuard()
{
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace testsupport
