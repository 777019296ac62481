/*
 * Does the system-call work on UTF-8 paths and descriptors: opening without blocking, complete
 * reads and writes, removing folder contents, and replacing a file in one step. ReplacingFile
 * writes to a temporary file beside the target; after Open come Write and SetMode, then Commit
 * renames it into place or Discard deletes it. RemoveStaleReplacingFiles clears away such files
 * when the process named in them has ended.
 */
#include "posix_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <memory>
#include <vector>

#include "kmtutils/paths.h"
#include "kmtutils/unicode.h"

namespace kmtutils::posix {

// A NUL is refused because a C call would stop there and act on a shorter path.
std::optional<std::string> NativePath(const std::wstring& path)
{
  if (path.find(L'\0') != std::wstring::npos) return std::nullopt;
  std::string native = EncodeUtf8(path);
  // Working byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80 or
  // above.
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

// O_NONBLOCK keeps the open from waiting on a pipe and is cleared again before the descriptor is
// handed out, so later reads and writes block as usual.
int OpenWithoutWaiting(const std::string& native, int flags, mode_t mode, struct stat& info)
{
  const int fd = ::open(native.c_str(), flags | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  // fstat asks about the opened descriptor, so the type test and `info` describe the very file the
  // caller gets.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Also turns away devices, which OpenWithoutWaiting lets through.
int OpenRegularFile(const std::string& native, struct stat& info)
{
  const int fd = OpenWithoutWaiting(native, O_RDONLY | O_CLOEXEC, 0, info);
  if (fd >= 0 && !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// write may take only part: if 6 of 10 bytes go out, the next round starts at byte 6 with 4 left.
bool WriteAll(int fd, const void* buffer, std::size_t count)
{
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  while (count > 0) {
    const ssize_t written = ::write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Taken as a failure, since trying again might loop forever.
    if (written == 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReadAll(int fd, void* buffer, std::size_t count)
{
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const ssize_t got = ::read(fd, bytes, count);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // The file ended before `count` bytes came, so the read fails although the buffer may be
    // partly filled.
    if (got == 0) return false;
    bytes += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

bool CreateNewFolder(const std::wstring& path, mode_t mode)
{
  // "a/b/" names the folder b: its parent is "a", not "a/b" itself.
  std::wstring folder = path;
  while (!folder.empty() && (folder.back() == L'/' || folder.back() == L'\\')) folder.pop_back();
  const auto native = NativePath(folder);
  if (!native || native->empty()) return false;
  // Missing parents get the usual 0777 less the umask; only the last folder gets `mode`, and it
  // must not exist yet.
  if (!CreateFolder(GetFolderPath(folder))) return false;
  return ::mkdir(native->c_str(), mode) == 0;
}

void RemoveEntries(int dir_fd, bool recursive)
{
  // Names are collected first: removing entries while reading the folder may skip some.
  std::vector<std::string> names;
  {
    // closedir also closes the descriptor it reads from, so it gets a duplicate and dir_fd stays
    // open for the calls below.
    const int read_fd = ::dup(dir_fd);
    if (read_fd < 0) return;
    DIR* dir = ::fdopendir(read_fd);
    if (!dir) {
      ::close(read_fd);
      return;
    }
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  for (const auto& name : names) {
    struct stat info {};
    // Not following links means a link is itself unlinked and what it points to stays.
    if (::fstatat(dir_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(info.st_mode)) {
      ::unlinkat(dir_fd, name.c_str(), 0);
      continue;
    }
    if (!recursive) continue;
    // O_NOFOLLOW makes the open fail if a link has taken the folder's place since the check.
    const int sub_fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub_fd < 0) continue;
    RemoveEntries(sub_fd, true);
    ::close(sub_fd);
    ::unlinkat(dir_fd, name.c_str(), AT_REMOVEDIR);
  }
}

namespace {

// "a" gives ".", "/a" gives "/" and "/a/b" gives "/a".
std::string FolderOf(const std::string& path)
{
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A rename is recorded in the folder, which needs its own fsync to survive a power cut. Errors are
// ignored because the file is already in place.
void SyncFolder(const std::string& folder)
{
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int RemoveStaleReplacingFiles(const std::string& folder)
{
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  const std::string prefix = ".tessaly-";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // ".tessaly-<pid>-<n>.tmp", as Open names them.
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + 6 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    const std::size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos || dash == prefix.size()) continue;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data() + prefix.size(), name.data() + dash, pid);
    // The whole text up to the dash must be a number, so "12x" is refused. Zero and negative
    // values are too, as kill would take them for process groups.
    if (error != std::errc() || end != name.data() + dash || pid <= 0) continue;
    // A live process (or one not ours to ask about) may still be writing it.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string path = (folder == "/" ? std::string() : folder) + "/" + name;
    struct stat info {};
    // Only regular files of the current user are removed.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

bool ReplacingFile::Open(const std::string& target, mode_t mode)
{
  // Drops an unfinished earlier file, so one object can serve several saves.
  Discard();
  if (target.empty() || target.back() == '/') return false;
  std::string resolved = target;
  struct stat info {};
  bool exists = false;
  if (::lstat(target.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) {
      // Replace the file the link names, so the link itself survives the save.
      std::unique_ptr<char, decltype(&::free)> real(::realpath(target.c_str(), nullptr), &::free);
      if (!real || ::stat(real.get(), &info) != 0) return false;
      resolved = real.get();
    }
    // Devices, pipes and folders are never replaced by a regular file, and a file the user
    // may not write is not replaced either (the folder's write right alone would allow it).
    if (!S_ISREG(info.st_mode) || ::access(resolved.c_str(), W_OK) != 0) return false;
    exists = true;
  }

  // Shared by all objects in the process and atomic for threads; together with the process id it
  // keeps the names apart.
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(resolved);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The temporary file lies in the target's own folder because rename cannot cross file systems.
    const std::string candidate = (folder == "/" ? std::string() : folder) + "/.tessaly-" +
                                  std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_ = fd;
      target_ = resolved;
      temp_ = candidate;
      // The replacement takes over the old file's permission bits; a new file keeps `mode` less
      // the umask.
      if (exists) ::fchmod(fd_, info.st_mode & 07777);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool ReplacingFile::Write(const void* buffer, std::size_t count)
{
  return fd_ >= 0 && WriteAll(fd_, buffer, count);
}

// Must come before Commit, which closes the descriptor. fchmod is not affected by the umask.
bool ReplacingFile::SetMode(mode_t mode) { return fd_ >= 0 && ::fchmod(fd_, mode) == 0; }

bool ReplacingFile::Commit(bool durable)
{
  if (fd_ < 0) return false;
  // The data is synced before the rename, so that after a crash the new name does not stand for
  // unwritten contents.
  const bool synced = !durable || ::fsync(fd_) == 0;
  // Some file systems report a write error only at close, so its result counts. fd_ is reset
  // either way.
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  // On any failure the temporary file goes and the old target stays.
  if (!synced || !closed || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  if (durable) SyncFolder(FolderOf(target_));
  return true;
}

void ReplacingFile::Discard()
{
  // An open fd_ marks a pending temporary file, so after Commit this does nothing.
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace kmtutils::posix
