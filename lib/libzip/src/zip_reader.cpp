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

bool CZipReader::Find(const std::wstring& name)
{
  state_->current = false;
  if (!state_->zip) return false;
  const std::wstring wanted = MemberLookupKey(name);
  std::vector<char> stored(kMaxNameBytes + 1);
  for (int at = unzGoToFirstFile(state_->zip); at == UNZ_OK; at = unzGoToNextFile(state_->zip)) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(state_->zip, &info, stored.data(), stored.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
      return false;
    const std::size_t length = std::min<std::size_t>(info.size_filename, kMaxNameBytes);
    std::wstring decoded = DecodeMemberName(std::string_view(stored.data(), length), static_cast<std::uint32_t>(info.flag));
    if (MemberLookupKey(decoded) == wanted) {
      state_->info = info;
      state_->name = std::move(decoded);
      state_->current = true;
      return true;
    }
  }
  return false;
}

std::wstring CZipReader::CurrentName() const { return state_->current ? state_->name : std::wstring(); }

bool CZipReader::ReadCurrent(std::string& out, std::uint64_t max_size)
{
  out.clear();
  if (!state_->current) return false;
  const std::uint64_t declared = state_->info.uncompressed_size;
  if (declared > max_size || unzOpenCurrentFile(state_->zip) != UNZ_OK) return false;
  // The declared size is checked against what really inflates, so a lying header costs no
  // more memory than the data holds; unzCloseCurrentFile checks the checksum once the whole
  // member has been read.
  bool ok = true;
  char buffer[16 * 1024];
  for (;;) {
    const int got = unzReadCurrentFile(state_->zip, buffer, sizeof buffer);
    if (got < 0 || out.size() + static_cast<std::size_t>(got) > declared) {
      ok = false;
      break;
    }
    if (got == 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  const int closed = unzCloseCurrentFile(state_->zip);
  if (!ok || closed != UNZ_OK || out.size() != declared || state_->source.failed) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace libzip
