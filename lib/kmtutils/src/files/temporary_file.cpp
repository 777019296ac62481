/*
 * Owns a temporary file from creation to deletion: the constructor makes it and opens it for
 * writing, and the destructor closes and removes it.
 */
#include "kmtutils/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "kmtutils/paths.h"
#include "posix_file.h"

namespace kmtutils {

CTemporaryFile::CTemporaryFile(const std::wstring& prefix, const std::wstring& suffix)
{
  const std::wstring path = CreateTempFile(prefix, suffix);
  if (path.empty()) return;
  const auto native = posix::NativePath(path);
  // CreateTempFile made it new in the private folder; the reopen still refuses a link.
  const int fd = native ? ::open(native->c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
  // Set before the descriptor is checked, so that Release can delete the file when reopening
  // failed.
  path_ = path;
  if (fd < 0) {
    Release();
    return;
  }
  fd_ = fd;
}

CTemporaryFile::~CTemporaryFile() { Release(); }

bool CTemporaryFile::Write(const void* data, std::size_t size) { return fd_ >= 0 && posix::WriteAll(fd_, data, size); }

void CTemporaryFile::Release()
{
  if (fd_ >= 0) ::close(fd_);
  // Resetting both members makes a repeated Release do nothing.
  fd_ = -1;
  if (!path_.empty()) {
    if (const auto native = posix::NativePath(path_)) ::unlink(native->c_str());
  }
  path_.clear();
}

}  // namespace kmtutils
