#pragma once
// An open quiz file held for as long as the editor works on it, with an advisory lock on
// the open file: a write lock when opened for reading and writing, a read lock when opened
// read-only. A second editor on the same file therefore gets it read-only. Advisory only:
// programs that take no such lock are not stopped from writing the file.

#include <string>

namespace kmtutils {

class CFileLock {
public:
  enum class Access { None, ReadWrite, ReadOnly };

  CFileLock() = default;
  ~CFileLock();
  CFileLock(CFileLock&& other) noexcept;
  CFileLock& operator=(CFileLock&& other) noexcept;
  CFileLock(const CFileLock&) = delete;
  CFileLock& operator=(const CFileLock&) = delete;

  // Releases a held file first. Read-write with a write lock when possible; else read-only,
  // with a read lock unless another holds the write lock. None when the file cannot be
  // opened at all.
  Access Lock(const std::wstring& path);
  // Closes the file, which drops the lock.
  void Unlock();

  // Whether an editor holds the file: another holder of a read or write lock on it, in this
  // process or another. A file that does not exist or cannot be read is held by no one.
  static bool IsHeldElsewhere(const std::wstring& path);

  Access GetAccess() const { return access_; }
  bool IsLocked() const { return fd_ >= 0; }
  const std::wstring& GetPath() const { return path_; }

private:
  int fd_ = -1;
  Access access_ = Access::None;
  std::wstring path_;
};

}  // namespace kmtutils
