/*
 * Reads, writes, copies and compares whole files, and wraps POSIX descriptors in a handle with
 * Windows-style open arguments. Output that replaces a file goes through posix::ReplacingFile,
 * either in one call or piece by piece through COutputFile, where Create, Write, Commit and Close
 * must follow in that order. Most functions report failure as false, while GetFileSize and
 * LoadFileData throw. Both classes close what they hold in their destructors.
 */
#include "kmtutils/file_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "kmtutils/error.h"
#include "posix_file.h"

namespace kmtutils {
namespace {

bool ReplaceFile(const std::wstring& path, const void* bytes, std::size_t count, FileSync sync = FileSync::kDurable)
{
  const auto native = posix::NativePath(path);
  if (!native) return false;
  posix::ReplacingFile file;
  // The chain stops at the first failure, so Commit is reached only after all the bytes were
  // written.
  return file.Open(*native) && file.Write(bytes, count) && file.Commit(sync == FileSync::kDurable);
}

// A file opened for reading, or -1.
int OpenForReading(const std::wstring& path, std::uint64_t& size)
{
  const auto native = posix::NativePath(path);
  if (!native) return -1;
  struct stat info {};
  const int fd = posix::OpenWithoutWaiting(*native, O_RDONLY | O_CLOEXEC, 0, info);
  if (fd < 0) return -1;
  size = static_cast<std::uint64_t>(info.st_size);
  return fd;
}

}  // namespace

bool WriteFile(const std::wstring& path, const std::string& bytes, FileSync sync)
{
  return ReplaceFile(path, bytes.data(), bytes.size(), sync);
}

bool WriteFileData(const std::wstring& path, const std::vector<unsigned char>& bytes)
{
  return ReplaceFile(path, bytes.data(), bytes.size());
}

// Copies as many bytes as the source held when its size was taken, then appends the tail. An early
// return leaves the output without Commit, so its destructor discards it.
bool CopyFileReplacing(const std::wstring& from, const std::wstring& to, std::string_view tail)
{
  CFileHandle in;
  std::uint64_t size = 0;
  if (!in.Open(from.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL) || !in.GetSize(size))
    return false;
  COutputFile out;
  if (!out.Create(to)) return false;
  std::vector<char> buffer(64 * 1024);
  for (std::uint64_t left = size; left > 0;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    if (!in.Read(buffer.data(), count) || !out.Write(buffer.data(), count)) return false;
    left -= count;
  }
  if (!out.Write(tail.data(), tail.size())) return false;
  // This only marks the output as complete; Close does the replacement and reports whether it
  // worked.
  out.Commit();
  return out.Close();
}

int RemoveStaleReplacingFiles(const std::wstring& folder)
{
  const auto native = posix::NativePath(folder);
  return native ? posix::RemoveStaleReplacingFiles(*native) : 0;
}

std::uint64_t GetFileSize(const std::wstring& path)
{
  std::uint64_t size = 0;
  const int fd = OpenForReading(path, size);
  if (fd < 0) ThrowError(L"Could not open file: " + path);
  ::close(fd);
  return size;
}

std::vector<unsigned char> LoadFileData(const std::wstring& path)
{
  std::uint64_t size = 0;
  const int fd = OpenForReading(path, size);
  if (fd < 0) ThrowError(L"Error reading data from file " + path);
  std::vector<unsigned char> data;
  // Checked before the resize, so a size beyond what a vector can hold ends in the error below.
  bool ok = size <= data.max_size();
  if (ok) {
    data.resize(static_cast<std::size_t>(size));
    ok = posix::ReadAll(fd, data.data(), data.size());
  }
  ::close(fd);
  // Thrown after the descriptor is closed, which is why the outcome is kept in ok until now.
  if (!ok) ThrowError(L"Error reading data from file " + path);
  return data;
}

// False means different, unreadable or above the limit, so it does not prove that the contents
// differ. Equal paths give true without opening anything, even if no such file exists. Two empty
// files are equal under any limit.
bool AreFilesEqual(const std::wstring& first, const std::wstring& second, std::uint32_t limit_mib)
{
  if (first == second) return true;
  CFileHandle a;
  CFileHandle b;
  if (!a.Open(first.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL)) return false;
  if (!b.Open(second.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL)) return false;
  std::uint64_t size_a = 0;
  std::uint64_t size_b = 0;
  if (!a.GetSize(size_a) || !b.GetSize(size_b)) return false;
  if (size_a == 0 && size_b == 0) return true;
  // Widened before the multiplication: 4096 MiB is 2^32 bytes, which would wrap to 0 in 32 bits. A
  // file of exactly the limit is still compared.
  const std::uint64_t limit = static_cast<std::uint64_t>(limit_mib) * 1048576u;
  if (size_a == 0 || size_b == 0 || size_a != size_b || size_a > limit) return false;

  std::vector<unsigned char> chunk_a(64 * 1024);
  std::vector<unsigned char> chunk_b(chunk_a.size());
  for (std::uint64_t left = size_a; left > 0;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk_a.size()));
    if (!a.Read(chunk_a.data(), count) || !b.Read(chunk_b.data(), count)) return false;
    if (!std::equal(chunk_a.begin(), chunk_a.begin() + static_cast<std::ptrdiff_t>(count), chunk_b.begin()))
      return false;
    left -= count;
  }
  return true;
}

CFileHandle::~CFileHandle() { Close(); }

// Drops the current file first, so after a failed Open the handle is closed and does not still
// refer to the earlier file. The share mode and the attributes have no effect.
bool CFileHandle::Open(const wchar_t* path, std::uint32_t access, std::uint32_t /*share_mode*/,
                       std::uint32_t disposition, std::uint32_t /*flags_and_attributes*/)
{
  Close();
  if (!path) return false;
  const auto native = posix::NativePath(path);
  if (!native) return false;

  const bool read = (access & GENERIC_READ) != 0;
  const bool write = (access & GENERIC_WRITE) != 0;
  // Access with neither the read nor the write bit opens the file for reading.
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  switch (disposition) {
    // O_EXCL makes the call fail when the name exists. O_NOFOLLOW, here and in the other cases
    // that create or truncate, refuses a symbolic link as the last part of the path; OPEN_EXISTING
    // follows one.
    case CREATE_NEW: flags |= O_CREAT | O_EXCL | O_NOFOLLOW; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC | O_NOFOLLOW; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT | O_NOFOLLOW; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC | O_NOFOLLOW; break;
    default: return false;
  }
  // Truncating needs write access, as on the original platform.
  if ((flags & O_TRUNC) && !write) return false;
  struct stat info {};
  const int fd = posix::OpenWithoutWaiting(*native, flags, 0666, info);
  if (fd < 0) return false;
  fd_ = fd;
  return true;
}

bool CFileHandle::Read(void* buffer, std::size_t count)
{
  // A count of zero succeeds even on a closed handle.
  if (count == 0) return true;
  return fd_ >= 0 && posix::ReadAll(fd_, buffer, count);
}

bool CFileHandle::Write(const void* buffer, std::size_t count)
{
  if (count == 0) return true;
  return fd_ >= 0 && posix::WriteAll(fd_, buffer, count);
}

bool CFileHandle::SetPosition(std::uint64_t offset)
{
  // A larger offset would not fit off_t, and the cast below would change its value.
  if (fd_ < 0 || offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

bool CFileHandle::Flush() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool CFileHandle::Close()
{
  if (fd_ < 0) return true;
  const int fd = fd_;
  // Cleared before the close, since Linux frees the descriptor even when close reports an error. A
  // second attempt could hit a file opened since under the same number.
  fd_ = -1;
  return ::close(fd) == 0;
}

bool CFileHandle::GetSize(std::uint64_t& size) const
{
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

CDataBuffer::CDataBuffer(const std::wstring& path) : data_(LoadFileData(path)) {}

COutputFile::COutputFile() = default;

COutputFile::~COutputFile() { Close(); }

// Close first finishes an output still open: it is put in place if Commit was called and no write
// failed, and is discarded otherwise.
bool COutputFile::Create(const std::wstring& path)
{
  Close();
  const auto native = posix::NativePath(path);
  if (!native) return false;
  auto file = std::make_unique<posix::ReplacingFile>();
  if (!file->Open(*native)) return false;
  // Taken over only once it is open, so a non-null file_ means that there is an output to write.
  file_ = std::move(file);
  path_ = path;
  return true;
}

bool COutputFile::Write(const void* buffer, std::size_t count)
{
  if (count == 0) return true;
  if (!file_ || failed_) return false;
  // One failed write is final: later non-empty writes are refused, and Close discards the output
  // even after Commit.
  if (!file_->Write(buffer, count)) failed_ = true;
  return !failed_;
}

void COutputFile::Commit()
{
  if (file_) committed_ = true;
}

bool COutputFile::Close()
{
  if (!file_) return true;
  bool ok = true;
  if (committed_ && !failed_) {
    ok = file_->Commit();
  } else {
    file_->Discard();
    // Discarding counts as success when no Commit was asked for. With a Commit after a failed
    // write, the caller gets false.
    ok = !committed_;
  }
  file_.reset();
  committed_ = false;
  failed_ = false;
  path_.clear();
  return ok;
}

}  // namespace kmtutils
