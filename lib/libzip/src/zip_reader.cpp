#include "libzip/zip_reader.h"

#include <minizip/unzip.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "libzip/member_names.h"

namespace libzip {

namespace {

struct Source {
  int fd;
  bool failed = false;
};

// minizip reaches the caller's descriptor only through these: it never opens a file by name.
voidpf ZCALLBACK SourceOpen(voidpf opaque, const void* /*filename*/, int /*mode*/) { return opaque; }

uLong ZCALLBACK SourceRead(voidpf /*opaque*/, voidpf stream, void* buf, uLong size)
{
  auto* s = static_cast<Source*>(stream);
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

uLong ZCALLBACK SourceWrite(voidpf /*opaque*/, voidpf /*stream*/, const void* /*buf*/, uLong /*size*/) { return 0; }

ZPOS64_T ZCALLBACK SourceTell(voidpf /*opaque*/, voidpf stream)
{
  const off_t at = ::lseek(static_cast<Source*>(stream)->fd, 0, SEEK_CUR);
  return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

long ZCALLBACK SourceSeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin)
{
  int whence = SEEK_SET;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) whence = SEEK_CUR;
  if (origin == ZLIB_FILEFUNC_SEEK_END) whence = SEEK_END;
  return ::lseek(static_cast<Source*>(stream)->fd, static_cast<off_t>(offset), whence) < 0 ? -1 : 0;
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
