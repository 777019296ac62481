/*
 * Switches a locale category to the first listed name that the system accepts, and restores the
 * former locale on destruction.
 */
#include "testsupport/locale_guard.h"

#include <clocale>

namespace testsupport {

LocaleGuard::LocaleGuard(int category, std::initializer_list<const char*> names) : category_(category)
{
  // Copied, because later setlocale calls may overwrite the returned string.
  if (const char* current = std::setlocale(category, nullptr)) previous_ = current;
  for (const char* name : names) {
    // If no name is accepted, the locale stays as it was and `active_` is not set.
    if (std::setlocale(category, name)) {
      active_ = true;
      break;
    }
  }
}

LocaleGuard::~LocaleGuard() { std::setlocale(category_, previous_.empty() ? "C" : previous_.c_str()); }

}  // namespace testsupport
