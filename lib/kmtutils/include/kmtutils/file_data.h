#pragma once
// Whole-file reads and writes, an owned file handle, a byte buffer loaded from a file, and
// the output file that replaces its target only when committed. Sizes are 64-bit; a short
// read or write is a failure.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kmtutils/resources.h"

namespace kmtutils {

namespace posix {
class ReplacingFile;
}

// The platform's values for CFileHandle::Open; the share mode and the attributes have no
// meaning here and are ignored.
constexpr std::uint32_t GENERIC_READ = 0x80000000;
constexpr std::uint32_t GENERIC_WRITE = 0x40000000;
constexpr std::uint32_t FILE_SHARE_READ = 0x1;
constexpr std::uint32_t FILE_SHARE_WRITE = 0x2;
constexpr std::uint32_t CREATE_NEW = 1;
constexpr std::uint32_t CREATE_ALWAYS = 2;
constexpr std::uint32_t OPEN_EXISTING = 3;
constexpr std::uint32_t OPEN_ALWAYS = 4;
constexpr std::uint32_t TRUNCATE_EXISTING = 5;
constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;

// How a write that replaces a file ends. kDurable forces the new file to the disk before the
// rename and the folder after it, so that a crash leaves the old file or the new one whole: the
// user's documents and settings. kScratch leaves that to the system: the program's own work
// files, which a crash throws away with the temporary folder they are in.
enum class FileSync { kDurable, kScratch };

// Both replace the file through a temporary file and a rename, so a failed write leaves
// the previous file as it was. False when the file cannot be written.
bool WriteFile(const std::wstring& path, const std::string& bytes, FileSync sync = FileSync::kDurable);
bool WriteFileData(const std::wstring& path, const std::vector<unsigned char>& bytes);
// Streams a file's bytes, and then the tail, to the target the same way: an existing target
// is replaced only by a complete copy. False when the source cannot be read or the target
// written.
bool CopyFileReplacing(const std::wstring& from, const std::wstring& to, std::string_view tail = {});

// Removes from the folder the temporary files of those replacing writes whose process has
// ended before it committed (killed in the middle of a save); files of running processes and
// of other users stay. Answers how many went.
int RemoveStaleReplacingFiles(const std::wstring& folder);

// Throws kmtutils::error "Could not open file: " + path.
std::uint64_t GetFileSize(const std::wstring& path);
// Throws kmtutils::error "Error reading data from file " + path.
std::vector<unsigned char> LoadFileData(const std::wstring& path);
// Byte-for-byte comparison. The same path text twice is equal without opening anything;
// a file that cannot be read, or one above the limit (MiB), makes them unequal.
bool AreFilesEqual(const std::wstring& first, const std::wstring& second, std::uint32_t limit_mib);

// An owned file descriptor. For reading and for files that are not the user's documents:
// those are written with COutputFile.
class CFileHandle {
public:
  CFileHandle() = default;
  ~CFileHandle();
  CFileHandle(const CFileHandle&) = delete;
  CFileHandle& operator=(const CFileHandle&) = delete;

  // Closes a held file first. `access` is GENERIC_READ and/or GENERIC_WRITE; `disposition`
  // one of CREATE_NEW .. TRUNCATE_EXISTING. A disposition that creates or truncates does not
  // follow a symbolic link.
  bool Open(const wchar_t* path, std::uint32_t access, std::uint32_t share_mode, std::uint32_t disposition,
            std::uint32_t flags_and_attributes);
  // Exactly `count` bytes, or false.
  bool Read(void* buffer, std::size_t count);
  bool Write(const void* buffer, std::size_t count);
  // Moves the file position to `offset` from the start; false when no file is open or it fails.
  bool SetPosition(std::uint64_t offset);
  // Writes the file's data through to the disk.
  bool Flush();
  // False when the system reports an error on closing (a write that failed late); closed
  // either way.
  bool Close();

  bool IsOpen() const { return fd_ >= 0; }
  // The size of the open file; false when none is open.
  bool GetSize(std::uint64_t& size) const;

private:
  int fd_ = -1;
};

// A whole file in memory, filled once by the constructor.
class CDataBuffer {
public:
  // Holds LoadFileData(path); its exceptions pass through.
  explicit CDataBuffer(const std::wstring& path);
  // Holds LoadResourceData of these; its exceptions pass through.
  CDataBuffer(HMODULE module, const ResourceName& type, const ResourceName& name, LANGID language);

  const std::vector<unsigned char>& GetData() const { return data_; }
  std::size_t GetSize() const { return data_.size(); }

private:
  std::vector<unsigned char> data_;
};

// Writes go to a new temporary file beside the target. Close puts a committed file in
// place (flushed to disk, then renamed over the target); an uncommitted one, or one whose
// write failed, is removed and the target stays as it was.
class COutputFile {
public:
  COutputFile();
  ~COutputFile();
  COutputFile(const COutputFile&) = delete;
  COutputFile& operator=(const COutputFile&) = delete;

  // Closes an earlier file first. False when the temporary file cannot be made or the
  // target is a folder.
  bool Create(const std::wstring& path);
  // All bytes or false; after a failure the file can no longer be committed.
  bool Write(const void* buffer, std::size_t count);
  // Marks the file to be kept; allowed before or after the writes.
  void Commit();
  // True when nothing was open, when an uncommitted file was discarded, or when the
  // committed file replaced the target; false when committing failed.
  bool Close();

  const std::wstring& GetPath() const { return path_; }

private:
  bool committed_ = false;
  bool failed_ = false;
  std::unique_ptr<posix::ReplacingFile> file_;
  std::wstring path_;
};

}  // namespace kmtutils
