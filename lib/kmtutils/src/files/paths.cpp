/*
 * Works on paths held as wide strings. The text functions split at either slash, fold the parts
 * and join them with '/', without asking the file system. The others turn a path into UTF-8 with
 * posix::NativePath just before a system call and bring results back with Widen. Recursive deletes
 * go through FolderToEmpty and OpenFolderNoFollow to posix::RemoveEntries, and copied files go
 * through posix::ReplacingFile. The functions that look for a free name count up from the tick
 * count and check each candidate with IsPathInside. Many failures come back as an empty string or
 * false, while CopyFolder and GetFullPath throw.
 */
#include "kmtutils/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "kmtutils/error.h"
#include "kmtutils/home_folder.h"
#include "kmtutils/text.h"
#include "kmtutils/tick_count.h"
#include "kmtutils/unicode.h"
#include "posix_file.h"

namespace kmtutils {
namespace {

// Unique-name searches end after this many candidates instead of looping forever.
constexpr int kMaxUniqueNameTries = 10000;
// The first folder try carries no number, so at most 998 numbered names follow it.
constexpr int kMaxUniqueFolderTries = 999;

// Both slashes separate parts, in step with NativePath, which turns each backslash into '/'.
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// Text made up of spaces alone leaves begin equal to end and gives an empty string.
std::wstring TrimSpace(const std::wstring& text)
{
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsAsciiSpace(text[begin])) ++begin;
  while (end > begin && IsAsciiSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Empty pieces are dropped, so leading, doubled and trailing separators vanish: "/a//b/" gives {a,
// b}. Whether the path was rooted is lost here, so callers ask StartsWithSeparator about the
// original text.
std::vector<std::wstring> SplitPath(const std::wstring& path)
{
  std::vector<std::wstring> parts;
  std::wstring part;
  for (wchar_t c : path) {
    if (IsSeparator(c)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// No leading slash is added. When `first` equals the number of parts the result is empty, which
// MakeRelativePath relies on when the target lies above the base.
std::wstring JoinParts(const std::vector<std::wstring>& parts, std::size_t first = 0)
{
  std::wstring joined;
  for (std::size_t i = first; i < parts.size(); ++i) {
    if (i > first) joined += L'/';
    joined += parts[i];
  }
  return joined;
}

bool StartsWithSeparator(const std::wstring& path) { return !path.empty() && IsSeparator(path[0]); }

// Folds "." and ".." into the parts; false when ".." would climb above the first part.
bool FoldParts(const std::vector<std::wstring>& input, std::vector<std::wstring>& parts)
{
  // Parts already in the output count too: MakeAbsolutePath calls this twice on one vector, so a
  // ".." in the path can remove parts of the base.
  bool inside = true;
  for (const auto& part : input) {
    if (part == L".") continue;
    if (part == L"..") {
      // Folding goes on after a climb, so a caller may ignore the result and still use the parts:
      // "../a" gives {a} and false.
      if (parts.empty())
        inside = false;
      else
        parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return inside;
}

std::wstring Widen(const std::string& native) { return DecodeUtf8(native); }

// stat follows links, so a link to a folder counts as a folder. An error of any kind gives false.
bool IsFolder(const char* native)
{
  struct stat info {};
  return ::stat(native, &info) == 0 && S_ISDIR(info.st_mode);
}

// Each text before a separator, then the whole path: parents first. A loop over one
// converted path rather than recursion, so a path of very many parts costs neither stack
// nor copies.
bool CreateFolderWithMode(const std::wstring& path, mode_t mode)
{
  // An empty path counts as done: GetFolderPath gives one for "a" and for "/a", whose parents need
  // no creating.
  if (path.empty()) return true;
  auto native = posix::NativePath(path);
  if (!native) return false;
  std::string& folder = *native;
  // For "/a/b" the slash at 0 is skipped because no text stands before it, the slash at 2 makes
  // "/a", and the last round finds no slash and makes "/a/b". A doubled or trailing slash only
  // asks again for a folder that is already there.
  for (std::size_t pos = 0;; ++pos) {
    pos = folder.find('/', pos);
    if (pos != 0) {
      if (pos != std::string::npos) folder[pos] = '\0';  // c_str() ends here for the moment
      // EEXIST is also reported for a plain file of that name, so only a real folder, or a link to
      // one, is accepted. This also lets another process make the same folder at the same time.
      const bool made = ::mkdir(folder.c_str(), mode) == 0 || (errno == EEXIST && IsFolder(folder.c_str()));
      if (pos != std::string::npos) folder[pos] = '/';
      if (!made) return false;
    }
    if (pos == std::string::npos) return true;
  }
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: a quoted absolute path or "$HOME/...".
std::string DocumentsFolder()
{
  const std::string home = HomeFolder();
  const std::string config = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
  if (!config.empty()) {
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(dirs, line)) {
      const auto start = line.find_first_not_of(" \t");
      // The key must be the first thing after the blanks, so a line commented out with '#' does
      // not match.
      if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
      std::string value;
      // Reads up to the closing quote. A backslash takes the next character as it stands, so an
      // escaped quote does not end the value.
      for (std::size_t i = start + key.size(); i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
      }
      // With home "/home/a" the value "$HOME/Docs" becomes "/home/a/Docs"; 5 is the length of
      // "$HOME". A value that is neither of this kind nor absolute is passed over and the search
      // goes on with the next line.
      if (value.rfind("$HOME", 0) == 0 && !home.empty()) return home + value.substr(5);
      if (!value.empty() && value[0] == '/') return value;
    }
  }
  // Reached when the file is absent or has no usable entry. Without a home folder the result is
  // empty, which GetSpecialFolder passes on as a failure.
  return home.empty() ? std::string() : home + "/Documents";
}

// The last character is kept, so the root stays "/" while "/a//" becomes "/a".
std::string TrimFinalSlashes(std::string path)
{
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The folder a recursive delete may empty, named so that its last component is the folder
// itself: "link/" or "link/." would make the system follow a link that O_NOFOLLOW only
// refuses as the last component. Nothing for the root, "." or "..".
std::optional<std::string> FolderToEmpty(const std::wstring& path)
{
  auto native = posix::NativePath(path);
  if (!native) return std::nullopt;
  *native = TrimFinalSlashes(*native);
  const auto slash = native->find_last_of('/');
  const std::string last = slash == std::string::npos ? *native : native->substr(slash + 1);
  // The root ends up here with an empty last component, since TrimFinalSlashes leaves it as "/".
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  return native;
}

// O_NOFOLLOW: a link in place of the folder is not a way into another tree.
int OpenFolderNoFollow(const std::string& native)
{
  return ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// `skip` is the top target folder: a target inside the source is not copied into itself.
void CopyFolderNative(const std::string& source, const std::string& target, bool recursive, const struct stat& skip)
{
  DIR* dir = ::opendir(source.c_str());
  if (!dir) ThrowError(L"Can not read folder - " + Widen(source));
  // All names are read and the folder is closed before any copying, so the recursion does not hold
  // an open folder for each level.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // Gives a fixed order, whatever order readdir returns. When a copy fails, the entries sorted
  // before it are already in the target and stay there.
  std::sort(names.begin(), names.end());

  for (const auto& name : names) {
    const std::string from = source + "/" + name;
    const std::string to = target + "/" + name;
    struct stat info {};
    // lstat describes a link itself, which the link test below depends on. An entry that has gone
    // since the listing is passed over.
    if (::lstat(from.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      // Device and inode identify the folder by whatever path the copy reaches it. Without
      // `recursive`, subfolders are left out and not even created empty.
      if (!recursive || (info.st_dev == skip.st_dev && info.st_ino == skip.st_ino)) continue;
      // A folder already in the target is merged into. New ones get 0777 less the umask, not the
      // mode of the source folder.
      if (::mkdir(to.c_str(), 0777) != 0 && !(errno == EEXIST && IsFolder(to.c_str())))
        ThrowError(L"Can not create folder - " + Widen(to));
      CopyFolderNative(from, to, true, skip);
      continue;
    }
    // A link is copied as the file it names; links to folders are not followed, so a
    // link back up the tree cannot make the copy endless. A dangling link is skipped.
    if (S_ISLNK(info.st_mode) && (::stat(from.c_str(), &info) != 0 || S_ISDIR(info.st_mode))) continue;

    // Opened without waiting and refused unless it is a regular file, like every reader: a
    // pipe would wait for a writer that never comes.
    const int in = posix::OpenRegularFile(from, info);
    // The data goes to a temporary file that Commit renames over `to`, so a copy that breaks off
    // halfway does not leave a half-written file under the final name.
    posix::ReplacingFile out;
    bool ok = in >= 0 && out.Open(to);
    std::vector<unsigned char> chunk(64 * 1024);
    while (ok) {
      const ssize_t got = ::read(in, chunk.data(), chunk.size());
      if (got < 0 && errno == EINTR) continue;
      // Zero is the end of the file and leaves ok true; a negative count is a read error.
      if (got <= 0) {
        ok = got == 0;
        break;
      }
      ok = out.Write(chunk.data(), static_cast<std::size_t>(got));
    }
    // The mode is set before Commit, which closes the descriptor SetMode needs. The mask 0777
    // drops the set-user-ID, set-group-ID and sticky bits.
    ok = ok && out.SetMode(info.st_mode & 0777) && out.Commit();
    if (in >= 0) ::close(in);
    if (!ok) ThrowError(L"Can not copy file - " + Widen(name));
  }
}

}  // namespace

// An empty path becomes "/", the root, so callers for whom empty means failure must test for it
// first.
std::wstring AddTrailingSlash(const std::wstring& path)
{
  if (!path.empty() && IsSeparator(path.back())) return path;
  return path + L'/';
}

// Takes off one separator at most: "a//" becomes "a/", and "/" becomes empty.
std::wstring RemoveTrailingSlash(const std::wstring& path)
{
  if (!path.empty() && IsSeparator(path.back())) return path.substr(0, path.size() - 1);
  return path;
}

// A path ending in a separator has an empty file name.
std::wstring GetFileName(const std::wstring& path)
{
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The separator is cut off too: "a/b" gives "a", but "/a" gives an empty string, the same as a
// bare "a".
std::wstring GetFolderPath(const std::wstring& path)
{
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The dot must lie in the last component: folders such as "~/.local" carry dots too.
std::wstring RemoveExtension(const std::wstring& path)
{
  // Only the last extension goes: "a.tar.gz" gives "a.tar". A leading dot counts as well, so
  // ".profile" gives an empty string.
  const auto dot = path.find_last_of(L'.');
  const auto slash = path.find_last_of(L"\\/");
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

// The dot is not part of the result, so "a" and "a." both give an empty string. The last component
// is found as in RemoveExtension.
std::wstring GetExtension(const std::wstring& path)
{
  const auto dot = path.find_last_of(L'.');
  const auto slash = path.find_last_of(L"\\/");
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

// Trims first, then drops the listed characters, then the dots at the end: " a:b. " gives "ab".
// Text made only of such characters gives an empty name, which callers must be ready for.
std::wstring MakeValidFileName(const std::wstring& text)
{
  static const std::wstring kRemoved = L"<>:\"/\\|?*\t#";
  std::wstring name;
  for (wchar_t c : TrimSpace(text))
    if (kRemoved.find(c) == std::wstring::npos) name += c;
  while (!name.empty() && name.back() == L'.') name.pop_back();
  return name;
}

// A path that starts with a separator ignores the base. Otherwise "../c" on "/a/b" gives "/a/c".
// An empty base stands for the root, while a relative base gives a relative result.
std::wstring MakeAbsolutePath(const std::wstring& path, const std::wstring& base)
{
  std::vector<std::wstring> parts;
  bool rooted = true;
  if (!StartsWithSeparator(path)) {
    rooted = base.empty() || StartsWithSeparator(base);
    parts = SplitPath(base);
  }
  // ".." at the top stays at the top, as it does at the root.
  std::vector<std::wstring> folded;
  // The base is folded first, so that a ".." in the path works on its final parts.
  FoldParts(parts, folded);
  FoldParts(SplitPath(path), folded);
  return (rooted ? L"/" : L"") + JoinParts(folded);
}

// Leaves the parts both share, goes up once for each remaining base part, then down: "/a/b/c" seen
// from "/a/d" shares one part and gives "../b/c". Equal paths give an empty string. "." and ".."
// are compared as plain names, so both paths should be folded beforehand.
std::wstring MakeRelativePath(const std::wstring& target, const std::wstring& base)
{
  if (base.empty()) return target;
  if (StartsWithSeparator(target) != StartsWithSeparator(base)) return target;
  const auto target_parts = SplitPath(target);
  const auto base_parts = SplitPath(base);
  // Without a root to share, two relative paths are only related when they are the same.
  if (!StartsWithSeparator(target)) return target_parts == base_parts ? std::wstring() : target;
  // Compared exactly: the file system tells case apart.
  std::size_t common = 0;
  while (common < target_parts.size() && common < base_parts.size() &&
         target_parts[common] == base_parts[common])
    ++common;
  std::wstring relative;
  for (std::size_t i = common; i < base_parts.size(); ++i) relative += L"../";
  return relative + JoinParts(target_parts, common);
}

// remove_if moves the kept strings to the front in their old order and erase cuts off the rest.
void RemoveEmptyStrings(std::vector<std::wstring>& parts)
{
  parts.erase(std::remove_if(parts.begin(), parts.end(), [](const std::wstring& s) { return s.empty(); }),
              parts.end());
}

// A name that passes can be appended to a folder and stays directly inside it.
bool IsSinglePathComponent(const std::wstring& name)
{
  return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/") == std::wstring::npos &&
         name.find(L'\0') == std::wstring::npos;
}

// Judges by text alone and does not resolve links. A path equal to the base counts as inside.
// Whole parts are compared, so "/ab" is not inside "/a", and a path that climbs above its own
// start is refused.
bool IsPathInside(const std::wstring& path, const std::wstring& base)
{
  if (StartsWithSeparator(path) != StartsWithSeparator(base)) return false;
  std::vector<std::wstring> path_parts;
  std::vector<std::wstring> base_parts;
  if (!FoldParts(SplitPath(path), path_parts) || !FoldParts(SplitPath(base), base_parts)) return false;
  // The size test comes first because std::equal reads as many path parts as the base has.
  return path_parts.size() >= base_parts.size() &&
         std::equal(base_parts.begin(), base_parts.end(), path_parts.begin());
}

std::wstring GetSpecialFolder(int csidl, bool create)
{
  std::string folder;
  if (csidl == CSIDL_APPDATA)
    folder = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
  else if (csidl == CSIDL_PERSONAL)
    folder = DocumentsFolder();
  // An unknown csidl ends here too, since neither branch filled the folder.
  if (folder.empty()) return {};
  const std::wstring path = Widen(TrimFinalSlashes(folder));
  // Missing parents also get 0700; folders that already exist keep their mode.
  if (create && !CreateFolderWithMode(path, 0700)) return {};
  return path;
}

std::wstring GetAppDataFolder() { return GetSpecialFolder(CSIDL_APPDATA); }

// Gives one private folder per user, such as "/tmp/tessaly-1000/" for user id 1000. The trailing
// slash is part of the result, and CreateTempFile appends names directly to it.
std::wstring GetTempFolder()
{
  std::string root = "/tmp";
  // A relative TMPDIR is ignored, as it would move with the current folder.
  if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && tmpdir[0] == '/') root = TrimFinalSlashes(tmpdir);
  // Emptied so that the join below gives one leading slash, not two.
  if (root == "/") root.clear();
  const std::string folder = root + "/tessaly-" + std::to_string(::getuid());
  if (::mkdir(folder.c_str(), 0700) == 0) {
    // The umask may have taken bits away; the check below wants exactly 0700.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      ::fchmod(fd, 0700);
      ::close(fd);
    }
  } else if (errno != EEXIST) {
    return {};
  }
  // Anyone could have made the folder first in a shared /tmp: use it only when it is ours
  // and private.
  struct stat info {};
  // lstat makes a link in place of the folder fail the folder test. An existing folder with
  // another mode is refused, not changed.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 07777) != 0700)
    return {};
  return Widen(folder) + L'/';
}

// The error_code form gives an empty string instead of an exception, for example when the current
// folder has been deleted.
std::wstring GetCurrentFolder()
{
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  return error ? std::wstring() : Widen(current.native());
}

// Works on the text and does not ask whether the path exists. The current folder matters only for
// a relative path, so its absence is no error for a rooted one.
std::wstring GetFullPath(const std::wstring& path)
{
  const std::wstring current = GetCurrentFolder();
  if (path.find(L'\0') != std::wstring::npos || (current.empty() && !StartsWithSeparator(path)))
    ThrowError(L"Invalid input path: " + path);
  return MakeAbsolutePath(path, current);
}

// Nothing is shortened: the path comes back unchanged if something exists there, a dangling link
// included. On failure `out` keeps its old value.
bool GetShortPath(const std::wstring& path, std::wstring& out)
{
  const auto native = posix::NativePath(path);
  struct stat info {};
  if (!native || ::lstat(native->c_str(), &info) != 0) return false;
  out = path;
  return true;
}

// Same test as GetShortPath, but the result is UTF-8 with '/' as the separator.
bool GetShortPathA(const std::wstring& path, std::string& out)
{
  const auto native = posix::NativePath(path);
  struct stat info {};
  if (!native || ::lstat(native->c_str(), &info) != 0) return false;
  out = *native;
  return true;
}

bool DirectoryExists(const std::wstring& path)
{
  const auto native = posix::NativePath(path);
  return native && IsFolder(native->c_str());
}

// Resolves links through realpath, so the path must exist; otherwise the result is empty. realpath
// allocates the text, which the unique_ptr frees.
std::wstring GetRealPath(const std::wstring& path)
{
  const auto native = posix::NativePath(path);
  if (!native || native->empty()) return {};
  std::unique_ptr<char, decltype(&::free)> real(::realpath(native->c_str(), nullptr), &::free);
  return real ? Widen(real.get()) : std::wstring();
}

bool CreateFolder(const std::wstring& path) { return CreateFolderWithMode(path, 0777); }

std::wstring PrepareFolder(const std::wstring& path)
{
  const std::wstring folder = AddTrailingSlash(TrimSpace(path));
  // An empty path and "/" have both become "/" by now and are refused by size; "/a/" with 3
  // characters is the shortest name accepted. Relative paths are refused as well.
  if (folder.size() <= 2 || !StartsWithSeparator(folder)) return {};
  if (DirectoryExists(folder) || CreateFolder(folder)) return folder;
  return {};
}

// Reports nothing, so a caller that must know has to look afterwards. Without `recursive` the
// files go but subfolders stay, and rmdir then leaves the folder in place because it is not empty.
void DeleteFolder(const std::wstring& path, bool recursive)
{
  const auto native = FolderToEmpty(path);
  if (!native) return;
  const int fd = OpenFolderNoFollow(*native);
  if (fd < 0) return;
  posix::RemoveEntries(fd, recursive);
  ::close(fd);
  ::rmdir(native->c_str());
}

// Empties the folder as a recursive DeleteFolder does but keeps the folder itself, with its mode
// and owner.
void ClearFolder(const std::wstring& path)
{
  const auto native = FolderToEmpty(path);
  if (!native) return;
  const int fd = OpenFolderNoFollow(*native);
  if (fd < 0) return;
  posix::RemoveEntries(fd, true);
  ::close(fd);
}

void CopyFolder(const std::wstring& source, const std::wstring& target, bool recursive)
{
  const auto source_native = posix::NativePath(source);
  if (!source_native || !IsFolder(source_native->c_str())) ThrowError(L"Can not read folder - " + source);
  // An existing target may be relative, but one that has to be created must be absolute, because
  // PrepareFolder refuses others.
  if (!DirectoryExists(target) && PrepareFolder(target).empty()) ThrowError(L"Can not create folder - " + target);
  // A target with a NUL has already failed above, so the optional holds a value here.
  const std::string target_native = TrimFinalSlashes(*posix::NativePath(target));
  // Taken once the target exists: its device and inode are what CopyFolderNative compares
  // subfolders with.
  struct stat target_info {};
  if (::stat(target_native.c_str(), &target_info) != 0) ThrowError(L"Can not create folder - " + target);
  CopyFolderNative(TrimFinalSlashes(*source_native), target_native, recursive, target_info);
}

// A folder that is missing or cannot be read also gives true. Subfolders are not searched, so
// files deeper down do not count.
bool HasNoFiles(const std::wstring& folder)
{
  const auto native = posix::NativePath(folder);
  if (!native) return true;
  DIR* dir = ::opendir(native->c_str());
  if (!dir) return true;
  bool only_folders = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    // Flags of 0 follow links: a link to a folder counts as a folder, a dangling one as a file.
    if (::fstatat(::dirfd(dir), name.c_str(), &info, 0) != 0 || !S_ISDIR(info.st_mode)) {
      only_folders = false;
      break;
    }
  }
  ::closedir(dir);
  return only_folders;
}

// Tries prefix and suffix alone first, then with a number between them: "job", "job500", "job501"
// for a tick count of 500. The folder is created here and returned without its trailing slash.
std::wstring CreateUniqueFolder(const std::wstring& base, const std::wstring& prefix, const std::wstring& suffix)
{
  std::wstring folder = base.empty() ? GetTempFolder() : AddTrailingSlash(base);
  if (folder.empty()) return {};
  std::uint32_t number = 0;
  for (int attempt = 0; attempt < kMaxUniqueFolderTries; ++attempt) {
    // The mask keeps the number from 0 to 0x7FFFFFFF, so the signed conversion cannot give a minus
    // sign, and after the highest value it starts again at 0.
    if (attempt == 1)
      number = GetTickCount() & 0x7FFFFFFFu;
    else if (attempt > 1)
      number = (number + 1) & 0x7FFFFFFFu;
    const std::wstring candidate =
        folder + prefix + (attempt == 0 ? std::wstring() : IntToWString(static_cast<std::int32_t>(number))) + suffix;
    // Names must stay below the base: a prefix such as "../x" is refused.
    if (!IsPathInside(candidate, folder) || IsPathInside(folder, candidate)) {
      // With no prefix and suffix the first candidate is the base itself, and a number will help.
      // In other cases the name is refused outright.
      if (attempt == 0 && prefix.empty() && suffix.empty()) continue;
      return {};
    }
    // mkdir fails on an existing name, so a folder made by someone else is never taken.
    if (posix::CreateNewFolder(candidate, 0700)) return RemoveTrailingSlash(candidate);
  }
  return {};
}

// Creates nothing, so the name is free only at the moment of the test; CreateTempFile also takes
// the name. With a tick count of 500, "log" and "txt" give "log500.txt", then "log501.txt".
std::wstring GetUniqueFileName(const std::wstring& folder, const std::wstring& prefix, const std::wstring& extension)
{
  const std::wstring base = AddTrailingSlash(folder);
  std::uint32_t number = GetTickCount() & 0x7FFFFFFFu;
  for (int attempt = 0; attempt < kMaxUniqueNameTries; ++attempt, number = (number + 1) & 0x7FFFFFFFu) {
    const std::wstring candidate = base + prefix + IntToWString(static_cast<std::int32_t>(number)) + L"." + extension;
    if (!IsPathInside(candidate, base)) return {};
    const auto native = posix::NativePath(candidate);
    if (!native) return {};
    struct stat info {};
    // lstat lets a dangling link count as taken. Any failure counts as free, also when the folder
    // does not exist.
    if (::lstat(native->c_str(), &info) != 0) return candidate;
  }
  return {};
}

std::wstring GetUniqueTempFileName(const std::wstring& prefix, const std::wstring& extension)
{
  const std::wstring folder = GetTempFolder();
  // The empty case must stop here, because GetUniqueFileName would turn an empty folder into the
  // root.
  return folder.empty() ? std::wstring() : GetUniqueFileName(folder, prefix, extension);
}

// The suffix is appended as it stands, so an extension needs its own dot.
std::wstring CreateTempFile(const std::wstring& prefix, const std::wstring& suffix)
{
  const std::wstring folder = GetTempFolder();
  if (folder.empty()) return {};
  std::uint32_t number = GetTickCount() & 0x7FFFFFFFu;
  for (int attempt = 0; attempt < kMaxUniqueNameTries; ++attempt, number = (number + 1) & 0x7FFFFFFFu) {
    const std::wstring candidate = folder + prefix + IntToWString(static_cast<std::int32_t>(number)) + suffix;
    if (!IsPathInside(candidate, folder)) return {};
    const auto native = posix::NativePath(candidate);
    if (!native) return {};
    // O_EXCL tests and creates in one step, so two processes cannot get the same file.
    const int fd = ::open(native->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      // The empty file stays on disk, and deleting it is up to the caller.
      return candidate;
    }
    // Only a taken name is worth another number; other failures would repeat forever.
    if (errno != EEXIST) return {};
  }
  return {};
}

}  // namespace kmtutils
