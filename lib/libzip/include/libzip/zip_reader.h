#pragma once
// Reading members of a ZIP archive from a descriptor the caller opened (and checked to be a
// regular file). Names are decoded and compared through member_names.h.

#include <cstdint>
#include <memory>
#include <string>

namespace libzip {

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

  // Makes the first member whose lookup key equals that of `name` the current one.
  bool Find(const std::wstring& name);
  // The current member's decoded name.
  std::wstring CurrentName() const;

  // The current member whole. False, with `out` empty, when it declares more than
  // `max_size` bytes or its data does not match its declared size and checksum.
  bool ReadCurrent(std::string& out, std::uint64_t max_size);

private:
  struct CState;
  std::unique_ptr<CState> state_;
};

}  // namespace libzip
