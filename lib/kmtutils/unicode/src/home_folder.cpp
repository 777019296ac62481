/*
 * Finds the home folder and the XDG base folders from the environment first, then from the account
 * database. A relative path from either source is refused, so a result is absolute or empty.
 */
#include "kmtutils/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kmtutils {

std::string HomeFolder()
{
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  // getpwuid_r: the static entry of getpwuid is shared with every other thread.
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int rc = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    // ERANGE means the entry did not fit. The buffer doubles (1024, 2048, ...) until it holds 1
    // MiB; after that the error yields empty text.
    if (rc == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != 0 || !found || !entry.pw_dir || entry.pw_dir[0] != '/') return {};
    return entry.pw_dir;
  }
}

std::string XdgBaseFolder(const char* variable, const char* home_relative)
{
  if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/" + home_relative;
}

}  // namespace kmtutils
