/*
 * Writes a ZIP archive through minizip into an output the caller supplies, a descriptor or a
 * memory buffer. The entry calls run in the order begin, write as often as needed, end, and the
 * archive is complete only once Finish has returned true. minizip's I/O callbacks forward to the
 * output and note a failure in the shared Stream. A refused call also sets failed_, which no code
 * here clears, so later entries are refused and Finish reports false.
 */
#include "libzip/zip_writer.h"

#include <minizip/zip.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "libzip/member_names.h"
#include "libzip/zip_time.h"

namespace libzip {

namespace {

// Made on Unix, format 2.0: unzip then takes the names as they are instead of converting
// them from an MS-DOS code page, and applies the mode bits.
constexpr uLong kMadeByUnix = (3u << 8) | 20u;
// The first size refused without ZIP64: a plain entry may hold at most 4294967294 bytes.
constexpr std::uint64_t kLargeLimit = 0xFFFFFFFFull;

struct Stream {
  IZipOutput* output;
  bool failed = false;
};

// minizip reaches the caller's output only through these: it never opens a file by name.
voidpf ZCALLBACK OutputOpen(voidpf opaque, const void* /*filename*/, int /*mode*/) { return opaque; }

uLong ZCALLBACK OutputRead(voidpf /*opaque*/, voidpf /*stream*/, void* /*buf*/, uLong /*size*/) { return 0; }

uLong ZCALLBACK OutputWrite(voidpf /*opaque*/, voidpf stream, const void* buf, uLong size)
{
  auto* s = static_cast<Stream*>(stream);
  if (!s->output->Write(buf, size)) {
    s->failed = true;
    return 0;
  }
  return size;
}

ZPOS64_T ZCALLBACK OutputTell(voidpf /*opaque*/, voidpf stream) { return static_cast<Stream*>(stream)->output->Tell(); }

// Closing an entry goes back to its local header to fill in the checksum and sizes, then returns
// to the end, so the output must be seekable.
long ZCALLBACK OutputSeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin)
{
  auto* s = static_cast<Stream*>(stream);
  // minizip seeks from the start only while writing.
  if (origin != ZLIB_FILEFUNC_SEEK_SET || !s->output->Seek(offset)) {
    s->failed = true;
    return -1;
  }
  return 0;
}

int ZCALLBACK OutputClose(voidpf /*opaque*/, voidpf /*stream*/) { return 0; }

int ZCALLBACK OutputError(voidpf /*opaque*/, voidpf stream) { return static_cast<Stream*>(stream)->failed ? 1 : 0; }

}  // namespace

bool CZipFileOutput::Write(const void* data, std::size_t size)
{
  const auto* bytes = static_cast<const char*>(data);
  // write may take only part of the bytes, or be interrupted before taking one; the loop goes on
  // from where it stopped.
  while (size > 0) {
    const ssize_t put = ::write(fd_, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool CZipFileOutput::Seek(std::uint64_t offset)
{
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

std::uint64_t CZipFileOutput::Tell() const
{
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  return at < 0 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(at);
}

bool CZipMemoryOutput::Write(const void* data, std::size_t size)
{
  if (position_ > bytes_.size()) bytes_.resize(position_);
  // Overwrites what lies under the position and appends the rest: with 10 bytes held, position 8
  // and 4 new bytes, overlap is 2 and the buffer grows to 12.
  const std::size_t overlap = std::min(size, bytes_.size() - position_);
  bytes_.replace(position_, overlap, static_cast<const char*>(data), size);
  position_ += size;
  return true;
}

bool CZipMemoryOutput::Seek(std::uint64_t offset)
{
  if (offset > bytes_.size()) return false;
  position_ = static_cast<std::size_t>(offset);
  return true;
}

struct CZipWriter::CState {
  Stream stream;
  zlib_filefunc64_def io{};
  zipFile zip = nullptr;
};

CZipWriter::CZipWriter(IZipOutput& output) : state_(std::make_unique<CState>())
{
  state_->stream.output = &output;
  state_->io = {OutputOpen, OutputRead, OutputWrite, OutputTell, OutputSeek, OutputClose, OutputError,
                &state_->stream};
  // The name is only passed back to OutputOpen, which ignores it.
  state_->zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &state_->io);
  if (!state_->zip) failed_ = true;
}

CZipWriter::~CZipWriter()
{
  // Without Finish the archive is still closed here, which writes to the output, so the output
  // must outlive the writer.
  if (state_->zip) zipClose(state_->zip, nullptr);
}

bool CZipWriter::Fail()
{
  failed_ = true;
  return false;
}

bool CZipWriter::BeginEntry(std::wstring_view name, const CZipEntryOptions& options)
{
  if (failed_ || in_entry_) return Fail();
  // IsSafeMemberName comes first because it refuses an empty name, on which back() would be
  // undefined.
  if (!IsSafeMemberName(name) || name.back() == L'/' || name.back() == L'\\') return Fail();
  // The lookup is case-insensitive: a second name with the same key could never be read.
  if (!keys_.insert(MemberLookupKey(name)).second) return Fail();
  zip_fileinfo info{};
  SetZipFileTime(info, options.modified != 0 ? options.modified : std::time(nullptr));
  // The upper 16 bits hold the Unix mode, always as a regular file: mode 0644 becomes 0100644,
  // stored as 0x81A40000.
  info.external_fa = static_cast<uLong>(0100000u | (options.mode & 07777u)) << 16;
  const std::string stored = EncodeMemberName(name);
  if (zipOpenNewFileInZip4_64(state_->zip, stored.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              options.level == 0 ? 0 : Z_DEFLATED, options.level, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                              Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, kUtf8NameFlag,
                              options.large ? 1 : 0) != ZIP_OK)
    return Fail();
  in_entry_ = true;
  large_ = options.large;
  entry_size_ = 0;
  return true;
}

bool CZipWriter::WriteEntry(const void* data, std::size_t size)
{
  if (failed_ || !in_entry_) return Fail();
  entry_size_ += size;
  // Without ZIP64 fields the sizes would be cut to 32 bits.
  if (!large_ && entry_size_ >= kLargeLimit) return Fail();
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // minizip takes an unsigned length, so larger buffers go in pieces of at most 1 GiB.
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
    if (zipWriteInFileInZip(state_->zip, bytes, chunk) != ZIP_OK || state_->stream.failed) return Fail();
    bytes += chunk;
    size -= chunk;
  }
  return true;
}

bool CZipWriter::EndEntry()
{
  if (failed_ || !in_entry_) return Fail();
  in_entry_ = false;
  if (zipCloseFileInZip(state_->zip) != ZIP_OK || state_->stream.failed) return Fail();
  return true;
}

bool CZipWriter::AddEntry(std::wstring_view name, std::string_view bytes, CZipEntryOptions options)
{
  // The size is known up front here, so ZIP64 is chosen before the local header is written.
  options.large = options.large || bytes.size() >= kLargeLimit;
  return BeginEntry(name, options) && WriteEntry(bytes.data(), bytes.size()) && EndEntry();
}

bool CZipWriter::Finish()
{
  if (!state_->zip) return Fail();
  // An entry left open makes the archive a failure, yet zipClose still runs to free minizip's
  // state; clearing zip keeps the destructor from closing it twice.
  if (in_entry_) failed_ = true;
  const int closed = zipClose(state_->zip, nullptr);
  state_->zip = nullptr;
  return !failed_ && closed == ZIP_OK && !state_->stream.failed;
}

}  // namespace libzip
