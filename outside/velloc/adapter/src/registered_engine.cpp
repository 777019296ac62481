#include "velloc_adapter/registered_engine.h"

#include <sys/stat.h>

#include <kmtutils/paths.h>
#include <kmtutils/unicode.h>
#include <libswfdom/velloc_movie.h>

namespace velloc_adapter {
namespace {

// Only an absolute path names a file apart from the current folder.
std::wstring Resolve(const std::wstring& path)
{
  if (path.empty() || path.front() != L'/') return {};
  return kmtutils::GetRealPath(path);
}

}  // namespace

bool ResolveRegisteredEngine(std::wstring& path, std::wstring& problem)
{
  const std::wstring registered = libswfdom::GetVellocInstallFolder();
  if (registered.empty()) {
    problem = L"Can't find Velloc registry entry";
    return false;
  }
  const std::wstring resolved = Resolve(registered);
  struct stat info{};
  if (resolved.empty() || stat(kmtutils::EncodeUtf8(resolved).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = L"The registered SWF engine is not a file: " + registered;
    return false;
  }
  // A library that others may replace would run their code in every process that loads it.
  if (info.st_mode & (S_IWGRP | S_IWOTH)) {
    problem = L"The registered SWF engine may be changed by other users: " + registered;
    return false;
  }
  path = resolved;
  return true;
}

bool IsRegisteredEngine(const std::wstring& path)
{
  std::wstring registered, problem;
  return ResolveRegisteredEngine(registered, problem) && Resolve(path) == registered;
}

}  // namespace velloc_adapter
