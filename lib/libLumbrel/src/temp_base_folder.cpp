#include "libLumbrel/temp_base_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kmtutils/paths.h"
#include "kmtutils/unicode.h"
#include "native_path.h"

namespace libLumbrel {

namespace {

// Missing folders are made private; the base itself must be ours and no link, since every
// temporary file of the program is made below it.
bool IsPrivateFolder(const std::wstring& folder)
{
  std::string native = NativePath(folder);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (native.empty() || native.front() != '/' || native.find('\0') != std::string::npos) return false;
  for (std::size_t at = native.find('/', 1); at != std::string::npos; at = native.find('/', at + 1)) {
    const std::string parent = native.substr(0, at);
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(native.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  return ::lstat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

}  // namespace

std::wstring& TempBaseFolder()
{
  static std::wstring folder;
  return folder;
}

std::wstring GetTempBaseFolder()
{
  std::wstring& base = TempBaseFolder();
  if (base.empty()) {
    const std::wstring temp = kmtutils::GetTempFolder();
    if (temp.empty()) return {};
    base = kmtutils::AddTrailingSlash(temp) + L"Examora/";
  }
  if (!IsPrivateFolder(base)) return {};
  return kmtutils::AddTrailingSlash(base);
}

}  // namespace libLumbrel
