#include "kmtutils/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "posix_file.h"

namespace kmtutils {
namespace {

// An open-file-description lock on the whole file: it belongs to this descriptor, so two
// editors in one process exclude each other as two processes do, and closing another
// descriptor of the file does not drop it.
bool SetLock(int fd, short type)
{
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

int OpenFile(const std::string& native, int flags)
{
  struct stat info {};
  return posix::OpenWithoutWaiting(native, flags | O_CLOEXEC, 0, info);
}

}  // namespace

CFileLock::~CFileLock() { Unlock(); }

CFileLock::CFileLock(CFileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      access_(std::exchange(other.access_, Access::None)),
      path_(std::move(other.path_))
{
  other.path_.clear();
}

CFileLock& CFileLock::operator=(CFileLock&& other) noexcept
{
  if (this != &other) {
    Unlock();
    fd_ = std::exchange(other.fd_, -1);
    access_ = std::exchange(other.access_, Access::None);
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

CFileLock::Access CFileLock::Lock(const std::wstring& path)
{
  Unlock();
  const auto native = posix::NativePath(path);
  if (!native) return Access::None;
  int fd = OpenFile(*native, O_RDWR);
  if (fd >= 0 && SetLock(fd, F_WRLCK)) {
    access_ = Access::ReadWrite;
  } else {
    if (fd >= 0) ::close(fd);
    fd = OpenFile(*native, O_RDONLY);
    if (fd < 0) return Access::None;
    // A writer elsewhere keeps its lock; this editor only reads.
    SetLock(fd, F_RDLCK);
    access_ = Access::ReadOnly;
  }
  fd_ = fd;
  path_ = path;
  return access_;
}

bool CFileLock::IsHeldElsewhere(const std::wstring& path)
{
  const auto native = posix::NativePath(path);
  if (!native) return false;
  const int fd = OpenFile(*native, O_RDONLY);
  if (fd < 0) return false;
  // A write lock would conflict with any lock another open file description holds.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

void CFileLock::Unlock()
{
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  access_ = Access::None;
  path_.clear();
}

}  // namespace kmtutils
