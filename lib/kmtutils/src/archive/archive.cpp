#include "kmtutils/archive.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <libzip/zip_time.h>

#include "kmtutils/encoding.h"
#include "kmtutils/error.h"
#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "kmtutils/text.h"
#include "kmtutils/unicode.h"
#include "posix_file.h"

namespace kmtutils {

namespace {

constexpr std::size_t kChunk = 1024;
constexpr uLong kUtf8NameFlag = 1u << 11;
// Made on Unix, format 2.0: unzip then takes the names as they are instead of converting
// them from an MS-DOS code page.
constexpr uLong kMadeByUnix = (3u << 8) | 20u;

std::wstring MemberKey(const std::wstring& name) { return ReplaceAll(name, L"\\", L"/"); }

// Closes an unzip handle on every path out.
struct UnzipCloser {
  unzFile handle;
  ~UnzipCloser() { unzClose(handle); }
};

// minizip writes through these callbacks onto a descriptor we opened ourselves, so the
// temporary file is created exclusively and never reopened by name.
struct FdStream {
  int fd = -1;
  bool failed = false;
};

voidpf ZCALLBACK FdOpen(voidpf opaque, const void* /*filename*/, int /*mode*/) { return opaque; }

uLong ZCALLBACK FdRead(voidpf /*opaque*/, voidpf stream, void* buf, uLong size)
{
  auto* s = static_cast<FdStream*>(stream);
  uLong done = 0;
  while (done < size) {
    const ssize_t got = ::read(s->fd, static_cast<char*>(buf) + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) s->failed = true;
    if (got <= 0) break;
    done += static_cast<uLong>(got);
  }
  return done;
}

uLong ZCALLBACK FdWrite(voidpf /*opaque*/, voidpf stream, const void* buf, uLong size)
{
  auto* s = static_cast<FdStream*>(stream);
  uLong done = 0;
  while (done < size) {
    const ssize_t put = ::write(s->fd, static_cast<const char*>(buf) + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      s->failed = true;
      break;
    }
    done += static_cast<uLong>(put);
  }
  return done;
}

ZPOS64_T ZCALLBACK FdTell(voidpf /*opaque*/, voidpf stream)
{
  const off_t at = ::lseek(static_cast<FdStream*>(stream)->fd, 0, SEEK_CUR);
  return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

long ZCALLBACK FdSeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin)
{
  int whence = SEEK_SET;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) whence = SEEK_CUR;
  if (origin == ZLIB_FILEFUNC_SEEK_END) whence = SEEK_END;
  return ::lseek(static_cast<FdStream*>(stream)->fd, static_cast<off_t>(offset), whence) < 0 ? -1 : 0;
}

// The descriptor stays open: the caller flushes and renames it after zipClose.
int ZCALLBACK FdClose(voidpf /*opaque*/, voidpf /*stream*/) { return 0; }

int ZCALLBACK FdError(voidpf /*opaque*/, voidpf stream) { return static_cast<FdStream*>(stream)->failed ? 1 : 0; }

// A new file beside the target, open for reading and writing, with the mode a newly
// created file gets.
int CreateTemporaryBeside(const std::string& target, std::string& temporary)
{
  temporary = target + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return fd;
}

// Adds one file as an entry; false when it cannot be read or written.
bool AddEntry(zipFile zip, const std::wstring& file, const std::string& name, int level)
{
  // Checked before opening: opening a pipe for reading would wait for a writer.
  const auto native = posix::NativePath(file);
  struct stat info {};
  if (!native || ::stat(native->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  CFileHandle input;
  std::uint64_t size = 0;
  if (!input.Open(file.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL) ||
      !input.GetSize(size))
    return false;

  zip_fileinfo stamp{};
  libzip::GetZipFileTime(stamp, file.c_str());
  // A Unix entry carries its mode; without one it would extract unreadable.
  stamp.external_fa = static_cast<uLong>(S_IFREG | 0644) << 16;
  const int zip64 = size >= 0xFFFFFFFFull ? 1 : 0;
  if (zipOpenNewFileInZip4_64(zip, name.c_str(), &stamp, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level, 0,
                              -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, kUtf8NameFlag,
                              zip64) != ZIP_OK)
    return false;
  bool ok = true;
  char buffer[64 * kChunk];
  for (std::uint64_t left = size; ok && left > 0;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof buffer));
    // A file that shrinks while it is read fails here rather than giving a short entry.
    ok = input.Read(buffer, count) && zipWriteInFileInZip(zip, buffer, static_cast<unsigned>(count)) == ZIP_OK;
    left -= count;
  }
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

}  // namespace

bool ReadFileFromZip(const std::wstring& archive, const std::wstring& member, std::string& out)
{
  out.clear();
  std::string path;
  if (!GetShortPathA(archive, path)) return false;
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return false;
  UnzipCloser closer{zip};

  const std::wstring wanted = MemberKey(member);
  bool found = false;
  unz_file_info64 info{};
  for (int at = unzGoToFirstFile(zip); at == UNZ_OK && !found; at = unzGoToNextFile(zip)) {
    char name[65536];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    const std::string raw(name, std::min<uLong>(info.size_filename, sizeof name - 1));
    const std::wstring decoded = (info.flag & kUtf8NameFlag) ? DecodeUtf8(raw) : MultiByteToWString(raw, 437);
    found = CompareNoCase(MemberKey(decoded), wanted) == 0;
    if (found) break;
  }
  if (!found || info.uncompressed_size > kMaxZipMemberSize) return false;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;

  // The declared size is checked against what really inflates; the checksum is checked by
  // unzCloseCurrentFile once the whole member has been read.
  bool ok = true;
  char buffer[kChunk];
  for (;;) {
    const int got = unzReadCurrentFile(zip, buffer, sizeof buffer);
    if (got < 0 || out.size() + static_cast<std::size_t>(got) > info.uncompressed_size) {
      ok = false;
      break;
    }
    if (got == 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  const int closed = unzCloseCurrentFile(zip);
  if (!ok || closed != UNZ_OK || out.size() != info.uncompressed_size) {
    out.clear();
    return false;
  }
  return true;
}

bool CreateZipArchive(const std::vector<std::wstring>& files, const std::wstring& base_folder,
                      const std::wstring& archive, int level, std::wstring* failed_path)
{
  const auto fail = [&](const std::wstring& path) {
    if (failed_path) *failed_path = path;
    return false;
  };
  if (PrepareFolder(GetFolderPath(archive)).empty()) return fail(archive);

  // Entry names are checked before anything is written. Both paths are folded first, so
  // "." and ".." never reach an entry name and the file read is the one that was checked.
  const auto full_path = [](const std::wstring& path) -> std::wstring {
    try {
      return path.empty() ? std::wstring() : GetFullPath(path);
    } catch (const error&) {
      return {};
    }
  };
  const std::wstring base = full_path(base_folder);
  std::vector<std::wstring> sources;
  std::vector<std::string> names;
  for (const auto& file : files) {
    const std::wstring source = full_path(file);
    if (base.empty() || source.empty() || !IsPathInside(source, base)) return fail(file);
    const std::wstring relative = MakeRelativePath(source, base);
    if (relative.empty() || relative.front() == L'/' || relative == L".." || relative.starts_with(L"../"))
      return fail(file);
    sources.push_back(source);
    names.push_back(EncodeUtf8(relative));
  }

  const auto native_target = posix::NativePath(archive);
  if (!native_target) return fail(archive);
  const std::string& target = *native_target;
  std::string temporary;
  FdStream stream;
  stream.fd = CreateTemporaryBeside(target, temporary);
  if (stream.fd < 0) return fail(archive);
  const auto discard = [&](const std::wstring& path) {
    ::close(stream.fd);
    ::unlink(temporary.c_str());
    return fail(path);
  };

  zlib_filefunc64_def io{FdOpen, FdRead, FdWrite, FdTell, FdSeek, FdClose, FdError, &stream};
  zipFile zip = zipOpen2_64(temporary.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
  if (!zip) return discard(archive);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!AddEntry(zip, sources[i], names[i], level)) {
      zipClose(zip, nullptr);
      // A failed write of the archive is the archive's fault, not the input's.
      return discard(stream.failed ? archive : files[i]);
    }
  }
  if (zipClose(zip, nullptr) != ZIP_OK || stream.failed || ::fsync(stream.fd) != 0) return discard(archive);
  if (::close(stream.fd) != 0) {
    ::unlink(temporary.c_str());
    return fail(archive);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return fail(archive);
  }
  return true;
}

}  // namespace kmtutils
