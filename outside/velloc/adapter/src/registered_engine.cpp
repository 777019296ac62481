#include "velloc_adapter/registered_engine.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include <kmtutils/unicode.h>
#include <libswfdom/velloc_movie.h>

namespace velloc_adapter {
namespace {

bool RealPath(const std::wstring& path, std::string& resolved)
{
  if (path.empty() || path.front() != L'/') return false;
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(kmtutils::EncodeUtf8(path).c_str(), nullptr), &std::free);
  if (!real) return false;
  resolved = real.get();
  return true;
}

}  // namespace

bool ResolveRegisteredEngine(std::wstring& path, std::wstring& problem)
{
  const std::wstring registered = libswfdom::GetVellocInstallFolder();
  if (registered.empty()) {
    problem = L"Can't find Velloc registry entry";
    return false;
  }
  std::string resolved;
  struct stat info{};
  if (!RealPath(registered, resolved) || stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = L"The registered SWF engine is not a file: " + registered;
    return false;
  }
  // A library that others may replace would run their code in every process that loads it.
  if (info.st_mode & (S_IWGRP | S_IWOTH)) {
    problem = L"The registered SWF engine may be changed by other users: " + registered;
    return false;
  }
  path = kmtutils::DecodeUtf8(resolved);
  return true;
}

bool IsRegisteredEngine(const std::wstring& path)
{
  std::wstring registered, problem;
  std::string resolved;
  return ResolveRegisteredEngine(registered, problem) && RealPath(path, resolved) &&
         kmtutils::DecodeUtf8(resolved) == registered;
}

}  // namespace velloc_adapter
