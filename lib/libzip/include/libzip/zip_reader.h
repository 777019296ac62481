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

  // The current member whole. False, with `out` empty, when it declares more than
  // `max_size` bytes or its data does not match its declared size and checksum.
  bool ReadCurrent(std::string& out, std::uint64_t max_size);
  // The current member in pieces handed to `sink`, which answers false to stop. False when
  // the sink stopped, the member declares more than `max_size` bytes, or its data does not
  // match its declared size and checksum (found out only after the last piece).
  bool ReadCurrent(const std::function<bool(const char*, std::size_t)>& sink, std::uint64_t max_size);

private:
  bool LoadCurrent(int moved);

  struct CState;
  std::unique_ptr<CState> state_;
};

}  // namespace libzip
