#pragma once

#include <initializer_list>
#include <string>

namespace testsupport {

// Switches LC_NUMERIC (or another category) for the life of the guard, as the UI toolkit
// does behind the program's back. Number helpers must give the same results under it.
class LocaleGuard {
public:
  // Tries each name in turn; `active()` tells whether one of them could be set.
  explicit LocaleGuard(int category, std::initializer_list<const char*> names);
  ~LocaleGuard();
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;

  bool active() const { return active_; }

private:
  int category_;
  std::string previous_;
  bool active_ = false;
};

// The comma-decimal locales the package list makes available, first match wins.
#define TESSALY_COMMA_LOCALES {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"}

}  // namespace testsupport
