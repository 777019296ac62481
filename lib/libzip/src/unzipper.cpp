/*
 * Opens an archive by path, steps through its entries and unpacks them under a folder. CUnzipper
 * keeps the descriptor, the CZipReader that borrows it and the current index in step, and
 * extraction acts on the current entry, so a GoTo call has to come first. The entry's name passes
 * IsSafeMemberName and is split by NameParts, EnterFolder then opens one folder after another, and
 * WriteMember streams the data into a temporary file and renames it. The free functions at the end
 * make folders and convert, set or read file times.
 */
#include "libzip/unzipper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "kmtutils/unicode.h"
#include "libzip/member_names.h"
#include "libzip/zip_writer.h"

namespace libzip {

namespace {

bool IsPathSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// The bytes the system calls take: UTF-8, "\" read as "/". Empty for a path with a zero
// character, which would name another file.
std::string NativePath(const std::wstring& path)
{
  if (path.find(L'\0') != std::wstring::npos) return {};
  std::string native = kmtutils::EncodeUtf8(path);
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

// Empty when getcwd fails; Open then leaves the default output folder empty, and an extraction
// relying on it fails in CreateFolderTree.
std::wstring AbsolutePath(const std::wstring& path)
{
  if (!path.empty() && IsPathSeparator(path.front())) return path;
  std::vector<char> buffer(4096);
  if (!::getcwd(buffer.data(), buffer.size())) return {};
  return kmtutils::DecodeUtf8(buffer.data()) + L"/" + path;
}

// The parts of a member name; a final separator (a folder entry) gives no empty last part.
std::vector<std::string> NameParts(const std::wstring& name)
{
  std::vector<std::string> parts;
  std::wstring part;
  for (wchar_t c : name) {
    if (IsPathSeparator(c)) {
      parts.push_back(kmtutils::EncodeUtf8(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(kmtutils::EncodeUtf8(part));
  return parts;
}

// Owns one descriptor, with -1 for none. Copying is deleted because two owners would close the
// same number twice.
class CFd {
public:
  explicit CFd(int fd = -1) : fd_(fd) {}
  ~CFd() { Reset(-1); }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  // The argument is evaluated before the old descriptor is closed, so
  // at.Reset(EnterFolder(at.Get(), part)) opens the child through its parent and only then lets
  // the parent go.
  void Reset(int fd)
  {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int Get() const { return fd_; }
  int Release()
  {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

private:
  int fd_;
};

// The sub-folder `name` of an open folder, made when missing. A link in its place is not
// followed, so nothing below can lie outside the folder the walk started in.
int EnterFolder(int parent, const std::string& name)
{
  if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) return -1;
  // mkdirat also reports EEXIST for a plain file or a link, so this open decides: O_DIRECTORY
  // refuses the file and O_NOFOLLOW the link.
  return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Writes the current member into a new file beside `name` and renames it into place only
// when the data proved whole, so a broken member leaves no partial file.
bool WriteMember(CZipReader& reader, int folder, const std::string& name, std::uint32_t dosDate,
                 std::uint64_t maxSize, bool& readFailed)
{
  readFailed = false;
  // Shared by all calls in the process and atomic, so extractions on several threads draw
  // different numbers; the process id in the name separates processes.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  CFd file;
  for (int attempt = 0; attempt < 100 && file.Get() < 0; ++attempt) {
    temp = ".tvx" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
    // O_EXCL refuses a name that already exists, which gives EEXIST and a new try with the next
    // number. Any other error ends the attempt at once.
    file.Reset(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.Get() < 0 && errno != EEXIST) return false;
  }
  if (file.Get() < 0) return false;
  CZipFileOutput output(file.Get());
  bool ok = reader.ReadCurrent([&output](const char* data, std::size_t size) { return output.Write(data, size); },
                               maxSize);
  // kStopped means the sink gave up because Write failed. It leaves readFailed false, so the
  // caller reports a write problem instead of damaged data.
  readFailed = !ok && reader.LastError() != ZipReadError::kStopped;
  if (ok) {
    // Set while the file still has its temporary name, so it appears under its final name already
    // dated. The access time is left alone, and a failure here does not fail the member.
    const timespec times[2] = {{0, UTIME_OMIT}, {DosDateTimeToTime(dosDate), 0}};
    ::futimens(file.Get(), times);
  }
  // close stands first so that it runs even after a failed read. Its result counts because some
  // file systems report a write error only at this point.
  ok = ::close(file.Release()) == 0 && ok;
  // Replaces an existing file of that name in one step. A link there is itself replaced, not
  // written through.
  ok = ok && ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
  if (!ok) ::unlinkat(folder, temp.c_str(), 0);
  return ok;
}

}  // namespace

CUnzipper::CUnzipper() = default;

CUnzipper::CUnzipper(const std::wstring& path)
{
  if (!Open(path)) throw std::runtime_error("cannot open file");
}

CUnzipper::~CUnzipper() { Close(); }

bool CUnzipper::Open(const std::wstring& path)
{
  Close();
  const std::string native = NativePath(path);
  if (native.empty()) return false;
  // Opened without waiting and only as a regular file: a named pipe would block for good.
  CFd fd(::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // O_NONBLOCK was needed only for the open, so it is cleared before the reader uses the
  // descriptor.
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
  auto reader = std::make_unique<CZipReader>(fd.Get());
  if (!reader->IsOpen()) return false;
  // Ownership passes to the object only once the archive proved readable. On the returns above, fd
  // closes the descriptor, after the reader declared later has been destroyed.
  fd_ = fd.Release();
  reader_ = std::move(reader);
  current_ = -1;
  // The archive's absolute path without its extension.
  std::wstring folder = AbsolutePath(path);
  const auto slash = folder.find_last_of(L"\\/");
  const auto dot = folder.find_last_of(L'.');
  // The dot must follow the last separator: "/a/quiz.zip" gives "/a/quiz", but "/a.b/quiz" stays
  // whole.
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) folder.erase(dot);
  outputFolder_ = folder;
  return true;
}

bool CUnzipper::Close()
{
  if (!reader_) return false;
  // The reader goes first, since it needs the descriptor open for as long as it lives.
  reader_.reset();
  ::close(fd_);
  fd_ = -1;
  current_ = -1;
  outputFolder_.clear();
  return true;
}

int CUnzipper::GetEntryCount() const
{
  if (!reader_) return 0;
  const std::uint64_t count = reader_->EntryCount();
  // Capped so that a huge count does not turn negative in the cast; GoToEntry uses the same bound.
  return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
}

bool CUnzipper::GoToFirstEntry()
{
  current_ = reader_ && reader_->GoToFirst() ? 0 : -1;
  return current_ == 0;
}

bool CUnzipper::GoToNextEntry()
{
  if (!reader_ || current_ < 0) return false;
  if (!reader_->GoToNext()) {
    // Past the last entry there is no current one, so further calls fail until GoToFirstEntry or
    // GoToEntry starts again.
    current_ = -1;
    return false;
  }
  ++current_;
  return true;
}

bool CUnzipper::GoToEntry(int index)
{
  if (!reader_ || index < 0 || index >= GetEntryCount()) return false;
  // The reader moves only forward. From entry 5, index 3 restarts at 0 and takes three steps; from
  // 3, index 5 takes two.
  if (current_ < 0 || index < current_) {
    if (!GoToFirstEntry()) return false;
  }
  while (current_ < index)
    if (!GoToNextEntry()) return false;
  return true;
}

bool CUnzipper::GetCurrentEntryInfo(UZ_FileInfo& info) const
{
  // Cleared first, so a failed call leaves an empty record and not the previous entry's.
  info = UZ_FileInfo();
  return reader_ && current_ >= 0 && reader_->CurrentInfo(info);
}

bool CUnzipper::GetEntryInfo(int index, UZ_FileInfo& info) { return GoToEntry(index) && GetCurrentEntryInfo(info); }

bool CUnzipper::Fail(const std::wstring& name, const std::wstring& why)
{
  lastError_ = L"\"" + name + L"\": " + why;
  return false;
}

bool CUnzipper::FailRead(const std::wstring& name, std::uint64_t maxSize)
{
  switch (reader_->LastError()) {
    case ZipReadError::kTooLarge:
      return Fail(name, L"larger than the limit of " + std::to_wstring(maxSize) + L" bytes");
    case ZipReadError::kRatio:
      return Fail(name, L"compressed more than " + std::to_wstring(kMaxCompressionRatio) + L" to 1");
    default:
      return Fail(name, L"damaged data");
  }
}

bool CUnzipper::ExtractCurrentEntry(const std::wstring& folder, bool ignorePath, std::uint64_t maxSize)
{
  lastError_.clear();
  if (!reader_) return Fail(L"", L"no archive is open");
  const std::wstring base = folder.empty() ? outputFolder_ : folder;
  UZ_FileInfo info;
  if (!GetCurrentEntryInfo(info)) return Fail(L"", L"no current member");
  if (!CreateFolderTree(base)) return Fail(info.fileName, L"the folder cannot be made");
  // The one check of names from archives: relative, no "." or ".." part, no drive form.
  if (!IsSafeMemberName(info.fileName)) return Fail(info.fileName, L"unsafe name");
  std::vector<std::string> parts = NameParts(info.fileName);
  if (parts.empty()) return Fail(info.fileName, L"unsafe name");

  // A link is followed for the target folder itself; only the folders below it are opened with
  // O_NOFOLLOW.
  CFd at(::open(NativePath(base).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (at.Get() < 0) return Fail(info.fileName, L"the folder cannot be opened");
  if (info.folder) {
    for (const auto& part : parts) {
      at.Reset(EnterFolder(at.Get(), part));
      if (at.Get() < 0) return Fail(info.fileName, L"the folder cannot be made");
    }
    return true;
  }
  // "a/b/c.txt" keeps only "c.txt", so entries that share a last part replace one another, the
  // later one winning.
  if (ignorePath) parts.erase(parts.begin(), parts.end() - 1);
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    at.Reset(EnterFolder(at.Get(), parts[i]));
    if (at.Get() < 0) return Fail(info.fileName, L"the folder cannot be made");
  }
  bool readFailed = false;
  if (WriteMember(*reader_, at.Get(), parts.back(), info.dosDate, maxSize, readFailed)) return true;
  return readFailed ? FailRead(info.fileName, maxSize) : Fail(info.fileName, L"cannot be written");
}

bool CUnzipper::ExtractEntry(int index, const std::wstring& folder, bool ignorePath, std::uint64_t maxSize)
{
  if (!GoToEntry(index)) return Fail(L"", L"no member " + std::to_wstring(index));
  return ExtractCurrentEntry(folder, ignorePath, maxSize);
}

bool CUnzipper::ExtractAll(const std::wstring& folder, bool ignorePath, std::uint64_t maxSize)
{
  if (!reader_ || folder.empty() || !CreateFolderTree(folder) || GetEntryCount() == 0 || !GoToFirstEntry())
    return Fail(L"", L"nothing to extract");
  do {
    // Entries written before a failure stay on disk, and lastError_ names the one that failed.
    if (!ExtractCurrentEntry(folder, ignorePath, maxSize)) return false;
  } while (GoToNextEntry());
  return true;
}

bool CreateFolderTree(const std::wstring& path)
{
  const std::string native = NativePath(path);
  if (native.empty()) return false;
  // Parents first, in one loop over the path rather than by recursion.
  for (std::size_t at = native.find('/', 1); at != std::string::npos; at = native.find('/', at + 1)) {
    const std::string parent = native.substr(0, at);
    if (::mkdir(parent.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(native.c_str(), 0777) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // EEXIST may have come from a plain file, so the result is checked; a link to a folder counts as
  // a folder.
  return ::stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateParentFolders(const std::wstring& path)
{
  const auto slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return false;
  // A separator at 0 means the parent is the root, which needs no making; its empty substring
  // would fail in CreateFolderTree.
  return slash == 0 || CreateFolderTree(path.substr(0, slash));
}

std::time_t DosDateTimeToTime(std::uint32_t dosDateTime)
{
  const std::uint32_t date = dosDateTime >> 16;
  const std::uint32_t time = dosDateTime & 0xFFFF;
  std::tm local{};
  // DOS years count from 1980 and tm_year from 1900, so a field of 45 becomes 125. Seconds are
  // stored halved: time 0x6B2F reads as 13:25:30.
  local.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
  local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  local.tm_mday = static_cast<int>(date & 0x1F);
  local.tm_hour = static_cast<int>((time >> 11) & 0x1F);
  local.tm_min = static_cast<int>((time >> 5) & 0x3F);
  local.tm_sec = static_cast<int>(time & 0x1F) * 2;
  // -1 lets mktime work out daylight saving for that day. It also normalises fields out of range,
  // so a month field of 0 becomes December of the year before.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

bool SetFileTimesFromDos(const std::wstring& path, std::uint32_t dosDateTime)
{
  const std::string native = NativePath(path);
  if (native.empty()) return false;
  const timespec times[2] = {{0, UTIME_OMIT}, {DosDateTimeToTime(dosDateTime), 0}};
  return ::utimensat(AT_FDCWD, native.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool GetFileLastWriteTime(const std::wstring& path, std::time_t& when)
{
  const std::string native = NativePath(path);
  struct stat info {};
  // Follows links, unlike SetFileTimesFromDos, and leaves `when` untouched on failure.
  if (native.empty() || ::stat(native.c_str(), &info) != 0) return false;
  when = info.st_mtime;
  return true;
}

}  // namespace libzip
