#pragma once
// The one writer of ZIP archives. It writes onto a stream the caller owns (a file the caller
// replaces its target with, or memory), names every entry through member_names.h and checks
// every step: a name that is unsafe or repeats an earlier one, a failed write and an entry
// that outgrows its size class all fail the archive.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace libzip {

// Where the archive goes. The writer seeks back to finish each entry's header.
class IZipOutput {
public:
  virtual ~IZipOutput() = default;
  // All bytes, or false.
  virtual bool Write(const void* data, std::size_t size) = 0;
  virtual bool Seek(std::uint64_t offset) = 0;
  virtual std::uint64_t Tell() const = 0;
};

// A descriptor open for writing, from its current offset on. The descriptor stays the
// caller's: it is neither synced nor closed here.
class CZipFileOutput : public IZipOutput {
public:
  explicit CZipFileOutput(int fd) : fd_(fd) {}
  bool Write(const void* data, std::size_t size) override;
  bool Seek(std::uint64_t offset) override;
  std::uint64_t Tell() const override;

private:
  int fd_;
};

// Bytes in memory.
class CZipMemoryOutput : public IZipOutput {
public:
  bool Write(const void* data, std::size_t size) override;
  bool Seek(std::uint64_t offset) override;
  std::uint64_t Tell() const override { return position_; }
  const std::string& Bytes() const { return bytes_; }

private:
  std::string bytes_;
  std::size_t position_ = 0;
};

struct CZipEntryOptions {
  // zlib's levels: 0 stores, 1..9 deflate, -1 is zlib's default.
  int level = -1;
  // Last-write time, stored in local time; 0 stamps the entry with the current time.
  std::time_t modified = 0;
  // Unix permission bits; without them the entry would extract unreadable.
  std::uint32_t mode = 0644;
  // Whether the entry may reach 4 GiB (ZIP64 sizes). Decided before the data is written.
  bool large = false;
};

class CZipWriter {
public:
  // Starts an archive at the output's current position.
  explicit CZipWriter(IZipOutput& output);
  // Without Finish the archive stays unfinished (the output then holds no valid archive).
  ~CZipWriter();
  CZipWriter(const CZipWriter&) = delete;
  CZipWriter& operator=(const CZipWriter&) = delete;

  // Opens an entry for a file. False for an unsafe name (IsSafeMemberName, and no final
  // separator), a name whose lookup key an earlier entry has, or a failed write.
  bool BeginEntry(std::wstring_view name, const CZipEntryOptions& options = {});
  bool WriteEntry(const void* data, std::size_t size);
  bool EndEntry();
  // BeginEntry, WriteEntry and EndEntry of bytes in memory.
  bool AddEntry(std::wstring_view name, std::string_view bytes, CZipEntryOptions options = {});

  // Writes the central directory. True only when every step before succeeded too.
  bool Finish();
  // Whether a step has failed; the archive can then no longer succeed.
  bool Failed() const { return failed_; }

private:
  bool Fail();

  struct CState;
  std::unique_ptr<CState> state_;
  std::set<std::wstring> keys_;
  bool in_entry_ = false;
  bool failed_ = false;
  bool large_ = false;
  std::uint64_t entry_size_ = 0;
};

}  // namespace libzip
