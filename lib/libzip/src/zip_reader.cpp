#include "libzip/zip_reader.h"

#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "libzip/member_names.h"

namespace libzip {

namespace {

// minizip reads the directory a few bytes at a time (each field of each entry record on its
// own) and searches for its end backwards in small steps: the source serves those reads from a
// window of the file, so that walking the directory of a few hundred members costs a few
// system calls rather than tens of thousands. It reads at its own offset with pread, so the
// descriptor's offset is never moved.
constexpr std::size_t kSourceWindow = 64 * 1024;

struct Source {
  int fd;
  bool failed = false;
  // The file's size when the reader was made: the archive is not written while it is read.
  std::uint64_t size = 0;
  // The reading position, and the bytes of the file from `start` held in `window`.
  std::uint64_t position = 0;
  std::uint64_t start = 0;
  std::vector<char> window;
};

// The bytes at `offset` up to `size` or the end of the file; fewer only on an error.
std::size_t ReadAt(Source& s, char* to, std::size_t size, std::uint64_t offset)
{
  if (offset >= s.size) return 0;
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, s.size - offset));
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(s.fd, to + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) s.failed = true;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// minizip reaches the caller's descriptor only through these: it never opens a file by name.
voidpf ZCALLBACK SourceOpen(voidpf opaque, const void* /*filename*/, int /*mode*/) { return opaque; }

uLong ZCALLBACK SourceRead(voidpf /*opaque*/, voidpf stream, void* buf, uLong size)
{
  auto& s = *static_cast<Source*>(stream);
  auto* to = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < size) {
    const std::uint64_t at = s.position;
    if (at >= s.start && at < s.start + s.window.size()) {
      const auto from = static_cast<std::size_t>(at - s.start);
      const std::size_t count = std::min<std::size_t>(size - done, s.window.size() - from);
      std::memcpy(to + done, s.window.data() + from, count);
      done += count;
      s.position += count;
      continue;
    }
    // A large read goes straight into the caller's memory.
    if (size - done >= kSourceWindow) {
      const std::size_t got = ReadAt(s, to + done, size - done, at);
      done += got;
      s.position += got;
      break;
    }
    // Near the end the window is the file's last bytes, where the directory's end is searched
    // for backwards; read just before the window, the next one ends where this one starts.
    std::uint64_t from = at;
    if (at < s.size && s.size - at < kSourceWindow)
      from = s.size > kSourceWindow ? s.size - kSourceWindow : 0;
    else if (!s.window.empty() && at < s.start && s.start - at < kSourceWindow)
      from = s.start > kSourceWindow ? s.start - kSourceWindow : 0;
    s.window.resize(kSourceWindow);
    s.window.resize(ReadAt(s, s.window.data(), kSourceWindow, from));
    s.start = from;
    if (at >= s.start + s.window.size()) break;
  }
  return static_cast<uLong>(done);
}

uLong ZCALLBACK SourceWrite(voidpf /*opaque*/, voidpf /*stream*/, const void* /*buf*/, uLong /*size*/) { return 0; }

ZPOS64_T ZCALLBACK SourceTell(voidpf /*opaque*/, voidpf stream) { return static_cast<Source*>(stream)->position; }

long ZCALLBACK SourceSeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin)
{
  auto& s = *static_cast<Source*>(stream);
  std::uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = s.position;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = s.size;
  // A backward move comes as its two's complement and wraps to its place; an offset lseek
  // would refuse fails here too.
  const std::uint64_t target = base + offset;
  if (target > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return -1;
  s.position = target;
  return 0;
}

int ZCALLBACK SourceClose(voidpf /*opaque*/, voidpf /*stream*/) { return 0; }

int ZCALLBACK SourceError(voidpf /*opaque*/, voidpf stream) { return static_cast<Source*>(stream)->failed ? 1 : 0; }

// Longest stored name read; a name field is at most 65535 bytes.
constexpr std::size_t kMaxNameBytes = 65535;

}  // namespace

struct CZipReader::CState {
  Source source;
  zlib_filefunc64_def io{};
  unzFile zip = nullptr;
  bool current = false;
  unz_file_info64 info{};
  std::wstring name;
  std::wstring comment;
  ZipReadError error = ZipReadError::kNone;
};

CZipReader::CZipReader(int fd) : state_(std::make_unique<CState>())
{
  state_->source.fd = fd;
  // The archive starts where the descriptor stands, as a reader over read() would see it.
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  state_->source.position = at > 0 ? static_cast<std::uint64_t>(at) : 0;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) state_->source.size = static_cast<std::uint64_t>(info.st_size);
  state_->io = {SourceOpen, SourceRead, SourceWrite, SourceTell, SourceSeek, SourceClose, SourceError,
                &state_->source};
  state_->zip = unzOpen2_64("", &state_->io);
}

CZipReader::~CZipReader()
{
  if (state_->zip) unzClose(state_->zip);
}

bool CZipReader::IsOpen() const { return state_->zip != nullptr; }

std::uint64_t CZipReader::EntryCount() const
{
  unz_global_info64 global{};
  if (!state_->zip || unzGetGlobalInfo64(state_->zip, &global) != UNZ_OK) return 0;
  return global.number_entry;
}

bool CZipReader::LoadCurrent(int moved)
{
  state_->current = false;
  if (moved != UNZ_OK) return false;
  std::vector<char> stored(kMaxNameBytes + 1);
  std::vector<char> comment(kMaxNameBytes + 1);
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(state_->zip, &info, stored.data(), stored.size(), nullptr, 0, comment.data(),
                              comment.size()) != UNZ_OK)
    return false;
  const auto flags = static_cast<std::uint32_t>(info.flag);
  state_->info = info;
  state_->name = DecodeMemberName(
      std::string_view(stored.data(), std::min<std::size_t>(info.size_filename, kMaxNameBytes)), flags);
  state_->comment = DecodeMemberName(
      std::string_view(comment.data(), std::min<std::size_t>(info.size_file_comment, kMaxNameBytes)), flags);
  state_->current = true;
  return true;
}

bool CZipReader::GoToFirst() { return state_->zip && LoadCurrent(unzGoToFirstFile(state_->zip)); }

bool CZipReader::GoToNext() { return state_->zip && state_->current && LoadCurrent(unzGoToNextFile(state_->zip)); }

bool CZipReader::Find(const std::wstring& name)
{
  const std::wstring wanted = MemberLookupKey(name);
  for (bool more = GoToFirst(); more; more = GoToNext())
    if (MemberLookupKey(state_->name) == wanted) return true;
  state_->current = false;
  return false;
}

std::wstring CZipReader::CurrentName() const { return state_->current ? state_->name : std::wstring(); }

bool CZipReader::CurrentInfo(UZ_FileInfo& out) const
{
  if (!state_->current) return false;
  const unz_file_info64& info = state_->info;
  out.fileName = state_->name;
  out.comment = state_->comment;
  out.versionMadeBy = static_cast<std::uint32_t>(info.version);
  out.versionNeeded = static_cast<std::uint32_t>(info.version_needed);
  out.flags = static_cast<std::uint32_t>(info.flag);
  out.compressionMethod = static_cast<std::uint32_t>(info.compression_method);
  out.dosDate = static_cast<std::uint32_t>(info.dosDate);
  out.crc = static_cast<std::uint32_t>(info.crc);
  out.compressedSize = info.compressed_size;
  out.uncompressedSize = info.uncompressed_size;
  out.internalAttributes = static_cast<std::uint32_t>(info.internal_fa);
  out.externalAttributes = static_cast<std::uint32_t>(info.external_fa);
  out.folder = (info.external_fa & 0x10) != 0 ||
               (!state_->name.empty() && (state_->name.back() == L'/' || state_->name.back() == L'\\'));
  return true;
}

bool CZipReader::ReadCurrent(std::string& out, std::uint64_t max_size)
{
  out.clear();
  const bool ok = ReadCurrent(
      [&out](const char* data, std::size_t size) {
        out.append(data, size);
        return true;
      },
      max_size);
  if (!ok) out.clear();
  return ok;
}

bool CZipReader::ReadCurrent(const std::function<bool(const char*, std::size_t)>& sink, std::uint64_t max_size)
{
  ZipReadError& error = state_->error;
  error = ZipReadError::kDamaged;
  if (!state_->current) return false;
  const std::uint64_t declared = state_->info.uncompressed_size;
  if (declared > max_size) {
    error = ZipReadError::kTooLarge;
    return false;
  }
  if (unzOpenCurrentFile(state_->zip) != UNZ_OK) return false;
  // The limits are checked against what really inflates, so a lying header costs no more
  // than the limit; unzCloseCurrentFile checks the checksum once the whole member has been
  // read.
  const std::uint64_t stored = std::max<std::uint64_t>(state_->info.compressed_size, 1);
  error = ZipReadError::kNone;
  std::uint64_t total = 0;
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const int got = unzReadCurrentFile(state_->zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (got < 0) {
      error = ZipReadError::kDamaged;
      break;
    }
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
    if (total > max_size) {
      error = ZipReadError::kTooLarge;
      break;
    }
    if (total > declared) {
      error = ZipReadError::kDamaged;
      break;
    }
    if (total > kRatioFloor && total / stored >= kMaxCompressionRatio) {
      error = ZipReadError::kRatio;
      break;
    }
    if (!sink(buffer.data(), static_cast<std::size_t>(got))) {
      error = ZipReadError::kStopped;
      break;
    }
  }
  const int closed = unzCloseCurrentFile(state_->zip);
  if (error == ZipReadError::kNone && (closed != UNZ_OK || total != declared || state_->source.failed))
    error = ZipReadError::kDamaged;
  return error == ZipReadError::kNone;
}

ZipReadError CZipReader::LastError() const { return state_->error; }

}  // namespace libzip
