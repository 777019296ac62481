#pragma once
// Reading members of a ZIP archive from a descriptor the caller opened (and checked to be a
// regular file). Names are decoded and compared through member_names.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace libzip {

// The record of one entry as the directory gives it. The name is decoded (member_names.h)
// and keeps the separators it was stored with.
struct UZ_FileInfo {
  std::wstring fileName;
  std::wstring comment;
  std::uint32_t versionMadeBy = 0;
  std::uint32_t versionNeeded = 0;
  std::uint32_t flags = 0;
  std::uint32_t compressionMethod = 0;
  // Date in the high 16 bits, time in the low 16 bits, local time.
  std::uint32_t dosDate = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint32_t internalAttributes = 0;
  std::uint32_t externalAttributes = 0;
  // The MS-DOS directory attribute, or a name that ends with a separator.
  bool folder = false;
};

// Deflate never shrinks real data this far; past the first kRatioFloor bytes a member
// that inflates beyond this many times its stored size is refused as a bomb.
constexpr std::uint64_t kMaxCompressionRatio = 250;
constexpr std::uint64_t kRatioFloor = 4ull * 1024 * 1024;

// Why the last read of a member failed.
enum class ZipReadError { kNone, kTooLarge, kRatio, kDamaged, kStopped };

class CZipReader {
public:
  // Reads the archive's directory. The descriptor stays the caller's and must stay open
  // while the reader is used.
  explicit CZipReader(int fd);
  ~CZipReader();
  CZipReader(const CZipReader&) = delete;
  CZipReader& operator=(const CZipReader&) = delete;

  // False when the descriptor holds no readable archive.
  bool IsOpen() const;

  // The number of entries the directory declares.
  std::uint64_t EntryCount() const;
  // Make the first (next) entry the current one; false when there is none or its record
  // cannot be read.
  bool GoToFirst();
  bool GoToNext();

  // Makes the first member whose lookup key equals that of `name` the current one.
  bool Find(const std::wstring& name);
  // The current member's decoded name.
  std::wstring CurrentName() const;
  // The current member's record; false when there is no current member.
  bool CurrentInfo(UZ_FileInfo& info) const;

  // The current member whole. False, with `out` empty, when it declares or inflates to more
  // than `max_size` bytes, inflates past kMaxCompressionRatio, or its data does not match
  // its declared size and checksum.
  bool ReadCurrent(std::string& out, std::uint64_t max_size);
  // The current member in pieces handed to `sink`, which answers false to stop. False when
  // the sink stopped or for any reason above; the checksum is known only after the last
  // piece, the limits are checked on every piece (a declared size can lie).
  bool ReadCurrent(const std::function<bool(const char*, std::size_t)>& sink, std::uint64_t max_size);
  // Why the last ReadCurrent failed; kNone after one that succeeded.
  ZipReadError LastError() const;

private:
  bool LoadCurrent(int moved);

  struct CState;
  std::unique_ptr<CState> state_;
};

}  // namespace libzip
