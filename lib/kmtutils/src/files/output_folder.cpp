#include "kmtutils/output_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "kmtutils/random.h"
#include "kmtutils/text.h"
#include "kmtutils/unicode.h"
#include "posix_file.h"

namespace kmtutils {
namespace {

constexpr char kMarkerText[] =
    "This folder holds output that Tessaly made. Tessaly replaces it as a whole when it writes "
    "its output here again.\n";

std::wstring WithoutFinalSeparators(std::wstring path)
{
  while (path.size() > 1 && (path.back() == L'/' || path.back() == L'\\')) path.pop_back();
  return path;
}

// The folder that holds the path: "/" for a folder at the root, empty for a bare name.
std::wstring ParentOf(const std::wstring& path)
{
  const std::size_t last = path.find_last_of(L"/\\");
  if (last == std::wstring::npos) return {};
  return last == 0 ? L"/" : path.substr(0, last);
}

// A name beside `folder` that nothing holds yet: ".<name>.<tag>-<random>".
std::optional<std::wstring> FreeNameBeside(const std::wstring& folder, const wchar_t* tag)
{
  const std::wstring parent = ParentOf(folder);
  const std::wstring name = GetFileName(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring candidate =
        (parent.empty() ? std::wstring() : AddTrailingSlash(parent)) + L"." + name + L"." + tag + L"-" + ToHexWString(GetRandom());
    const auto native = posix::NativePath(candidate);
    if (!native) return std::nullopt;
    struct stat info {};
    if (::lstat(native->c_str(), &info) != 0 && errno == ENOENT) return candidate;
  }
  return std::nullopt;
}

// Puts every file and folder below the open folder on disk, links not followed, so that a
// crash after the move-in cannot leave a package of empty files in place of the earlier one.
bool FlushTree(int folder_fd)
{
  const int read_fd = ::dup(folder_fd);
  if (read_fd < 0) return false;
  DIR* dir = ::fdopendir(read_fd);
  if (!dir) {
    ::close(read_fd);
    return false;
  }
  bool ok = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      break;
    }
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) continue;
    const int fd = ::openat(folder_fd, name.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (S_ISDIR(info.st_mode) ? O_DIRECTORY : 0));
    if (fd < 0) {
      ok = false;
      break;
    }
    ok = (S_ISDIR(info.st_mode) ? FlushTree(fd) : ::fsync(fd) == 0);
    ::close(fd);
    if (!ok) break;
  }
  ::closedir(dir);
  return ok && ::fsync(folder_fd) == 0;
}

bool FlushFolder(const std::string& folder)
{
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = FlushTree(fd);
  ::close(fd);
  return ok;
}

bool Rename(const std::string& from, const std::string& to, unsigned flags)
{
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0) return true;
  return false;
}

// Whether the file system refused the flags rather than the rename itself.
bool FlagsUnsupported() { return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP; }

}  // namespace

bool IsOutputFolderMarker(const std::wstring& path)
{
  return GetFileName(path) == kOutputFolderMarkerName;
}

namespace {

constexpr int kMaxTreeDepth = 64;

// Takes the descriptor. True when nothing but folders lies below it; links, files of any
// kind, unreadable folders and trees deeper than kMaxTreeDepth count as files.
bool TreeHoldsNoFile(int fd, int depth)
{
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  bool none = depth < kMaxTreeDepth;
  while (none) {
    const dirent* entry = ::readdir(dir);
    if (!entry) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) {
      none = false;
      break;
    }
    const int child = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    none = child >= 0 && TreeHoldsNoFile(child, depth + 1);
  }
  ::closedir(dir);
  return none;
}

}  // namespace

OutputFolderState GetOutputFolderState(const std::wstring& folder)
{
  const auto native = posix::NativePath(WithoutFinalSeparators(folder));
  if (!native || native->empty()) return OutputFolderState::Foreign;
  struct stat info {};
  if (::lstat(native->c_str(), &info) != 0) {
    return errno == ENOENT ? OutputFolderState::Missing : OutputFolderState::Foreign;
  }
  if (!S_ISDIR(info.st_mode)) return OutputFolderState::Foreign;

  const int fd = ::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return OutputFolderState::Foreign;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return OutputFolderState::Foreign;
  }
  bool empty = true;
  bool marked = false;
  const std::string marker = EncodeUtf8(kOutputFolderMarkerName);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    empty = false;
    struct stat marker_info {};
    if (name == marker && ::fstatat(::dirfd(dir), name.c_str(), &marker_info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(marker_info.st_mode)) {
      marked = true;
    }
  }
  ::closedir(dir);
  if (empty) return OutputFolderState::Empty;
  if (marked) return OutputFolderState::Ours;
  // Folders without a single file in their whole tree hold nothing of the user's.
  const int tree = ::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  return tree >= 0 && TreeHoldsNoFile(tree, 0) ? OutputFolderState::Empty : OutputFolderState::Foreign;
}

bool WriteOutputFolderMarker(const std::wstring& folder)
{
  return WriteFile(AddTrailingSlash(folder) + kOutputFolderMarkerName, kMarkerText);
}

std::wstring CreateOutputStagingFolder(const std::wstring& folder)
{
  const std::wstring target = WithoutFinalSeparators(folder);
  if (GetFileName(target).empty() || !CreateFolder(ParentOf(target))) return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = FreeNameBeside(target, L"new");
    if (!candidate) return {};
    const auto native = posix::NativePath(*candidate);
    if (!native) return {};
    // The usual mode (as the umask allows), since the folder becomes the output itself.
    if (::mkdir(native->c_str(), 0777) == 0) return *candidate;
    if (errno != EEXIST) return {};
  }
  return {};
}

bool ReplaceOutputFolder(const std::wstring& staging, const std::wstring& folder)
{
  const std::wstring target = WithoutFinalSeparators(folder);
  const OutputFolderState state = GetOutputFolderState(target);
  if (state == OutputFolderState::Foreign) return false;
  const auto from = posix::NativePath(WithoutFinalSeparators(staging));
  const auto to = posix::NativePath(target);
  if (!from || !to) return false;
  // Last, so that only a complete output carries the mark.
  if (!WriteOutputFolderMarker(staging) || !FlushFolder(*from)) return false;

  // The parent's entry changes too; it goes to disk with the move.
  const auto parent = posix::NativePath(ParentOf(target).empty() ? L"." : ParentOf(target));
  const auto sync_parent = [&] {
    const int fd = parent ? ::open(parent->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  };

  if (state == OutputFolderState::Missing) {
    const bool renamed = Rename(*from, *to, RENAME_NOREPLACE) ||
                         (FlagsUnsupported() && ::rename(from->c_str(), to->c_str()) == 0);
    if (renamed) sync_parent();
    return renamed;
  }

  // One atomic swap where the file system offers it: the staging path then holds the earlier
  // output, which goes.
  if (Rename(*from, *to, RENAME_EXCHANGE)) {
    sync_parent();
    DeleteFolder(WithoutFinalSeparators(staging), true);
    return true;
  }
  if (!FlagsUnsupported()) return false;

  // Otherwise the earlier output moves aside first and comes back when the move-in fails.
  const auto aside = FreeNameBeside(target, L"old");
  if (!aside) return false;
  const auto aside_native = posix::NativePath(*aside);
  if (!aside_native || ::rename(to->c_str(), aside_native->c_str()) != 0) return false;
  if (::rename(from->c_str(), to->c_str()) != 0) {
    ::rename(aside_native->c_str(), to->c_str());
    return false;
  }
  sync_parent();
  DeleteFolder(*aside, true);
  return true;
}

}  // namespace kmtutils
