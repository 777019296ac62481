#include "kmtutils/temporary_folder.h"

#include <stdexcept>

#include "kmtutils/error.h"
#include "kmtutils/paths.h"
#include "kmtutils/text.h"
#include "kmtutils/tick_count.h"
#include "posix_file.h"

namespace kmtutils {
namespace {

// The path against the current folder; empty for a relative path when the current folder
// is gone, which would otherwise resolve below the root.
std::wstring ResolveAgainstCurrentFolder(const std::wstring& path)
{
  const std::wstring current = GetCurrentFolder();
  if (current.empty() && path.find_first_of(L"\\/") != 0) return {};
  return MakeAbsolutePath(path, current);
}

}  // namespace

temporary_folder::~temporary_folder()
{
  if (keep_ || path_.empty()) return;
  try {
    DeleteFolder(path_, true);
  } catch (...) {
    // What cannot be deleted stays on disk; a destructor must not throw.
  }
}

void temporary_folder::Create(const std::wstring& path) { CreateFolderAt(path, false); }

void temporary_folder::CreateOrAdopt(const std::wstring& path) { CreateFolderAt(path, true); }

void temporary_folder::CreateFolderAt(const std::wstring& path, bool adopt)
{
  if (path.empty()) throw std::invalid_argument("path is empty");
  if (!path_.empty()) throw std::logic_error("folder has been already created");
  const std::wstring resolved = RemoveTrailingSlash(ResolveAgainstCurrentFolder(path));
  // A new folder is made by one mkdir, which fails when the name exists: a folder planted
  // by someone else is never taken over by accident.
  const bool made = !resolved.empty() && (adopt ? CreateFolder(resolved) : posix::CreateNewFolder(resolved, 0700));
  if (!made) ThrowError(L"cannot create temporary folder \"" + (resolved.empty() ? path : resolved) + L"\"");
  path_ = resolved;
}

void temporary_folder::CreateUnique(const std::wstring& base_path, const std::wstring& prefix,
                                    const std::wstring& suffix, std::uint32_t tries)
{
  if (base_path.empty()) throw std::invalid_argument("basePath is empty");
  const std::wstring resolved = ResolveAgainstCurrentFolder(base_path);
  if (resolved.empty()) ThrowError(L"failed to create temporary folder");
  const std::wstring base = AddTrailingSlash(resolved);

  bool numbered = prefix.empty() && suffix.empty();
  std::uint32_t number = numbered ? GetTickCount() : 0;
  const std::uint64_t attempts = static_cast<std::uint64_t>(tries) + 2;
  for (std::uint64_t attempt = 0; attempt < attempts; ++attempt) {
    const std::wstring candidate = base + prefix + (numbered ? ToWString(number) : std::wstring()) + suffix;
    if (!IsPathInside(candidate, base) || IsPathInside(base, candidate))
      throw std::invalid_argument("prefix and suffix must name a folder below basePath");
    try {
      Create(candidate);
      return;
    } catch (const error&) {
      // Taken or not creatable: the next attempt gets the next number.
      if (numbered) {
        ++number;
      } else {
        numbered = true;
        number = GetTickCount();
      }
    } catch (const std::logic_error&) {
      throw std::logic_error("logic error occurred during folder generation");
    } catch (...) {
      throw std::runtime_error("unknown error occurred");
    }
  }
  ThrowError(L"failed to create temporary folder");
}

}  // namespace kmtutils
