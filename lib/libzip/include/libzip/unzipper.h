#pragma once
// The ZIP reader of the quiz builder and the LMS packaging: an archive opened by path, its
// entries walked by number, and extraction into a folder. Every name is checked with
// IsSafeMemberName before anything is written, and every file is made through descriptors
// of the folders below the target that do not follow links, so no entry lands outside it.

#include <ctime>
#include <memory>
#include <string>

#include "libzip/zip_reader.h"

namespace libzip {

// What one extracted member may inflate to unless the caller names another limit.
constexpr std::uint64_t kDefaultMemberLimit = 1ull << 30;

class CUnzipper {
public:
  CUnzipper();
  // Throws std::runtime_error "cannot open file" when Open fails.
  explicit CUnzipper(const std::wstring& path);
  virtual ~CUnzipper();
  CUnzipper(const CUnzipper&) = delete;
  CUnzipper& operator=(const CUnzipper&) = delete;

  // Closes what is open first. False for an empty path, a path that is no regular file
  // (a named pipe fails at once) and a file that is no ZIP archive. The default output
  // folder becomes the archive's absolute path without its extension.
  bool Open(const std::wstring& path);
  // True when an open archive was closed.
  bool Close();
  bool IsOpen() const { return reader_ != nullptr; }

  // 0 when closed.
  int GetEntryCount() const;
  bool GoToFirstEntry();
  bool GoToNextEntry();
  // Steps forward from the current entry, or from the first when the index lies behind.
  bool GoToEntry(int index);

  bool GetCurrentEntryInfo(UZ_FileInfo& info) const;
  bool GetEntryInfo(int index, UZ_FileInfo& info);

  // Writes the current entry below the folder (the default output folder when empty),
  // which is made when missing. A folder entry makes its folders. With `ignorePath` the
  // file goes straight into the folder under the last part of its name. False, with nothing
  // written, for an unsafe name; false too when the data does not match its size and
  // checksum, or inflates past `maxSize` bytes or kMaxCompressionRatio (no partial file is
  // left). The file's last-write time is the entry's.
  bool ExtractCurrentEntry(const std::wstring& folder, bool ignorePath, std::uint64_t maxSize = kDefaultMemberLimit);
  bool ExtractEntry(int index, const std::wstring& folder, bool ignorePath,
                    std::uint64_t maxSize = kDefaultMemberLimit);
  // Every entry in order, each within `maxSize`; stops at the first that fails. False for
  // an empty folder name, a closed reader or an archive without entries.
  bool ExtractAll(const std::wstring& folder, bool ignorePath, std::uint64_t maxSize = kDefaultMemberLimit);

  // Why the last extraction or read failed, naming the member; empty after a success.
  const std::wstring& GetLastError() const { return lastError_; }

  const std::wstring& GetOutputFolder() const { return outputFolder_; }

private:
  int fd_ = -1;
  std::unique_ptr<CZipReader> reader_;
  int current_ = -1;
  std::wstring outputFolder_;
  std::wstring lastError_;

  bool Fail(const std::wstring& name, const std::wstring& why);
  bool FailRead(const std::wstring& name, std::uint64_t maxSize);
};

// Makes the folder and its missing parents; true when it exists as a folder afterwards.
bool CreateFolderTree(const std::wstring& path);
// CreateFolderTree of the part before the last separator; false when there is none.
bool CreateParentFolders(const std::wstring& path);
// The DOS date (high 16 bits) and time (low 16 bits), read as local time.
std::time_t DosDateTimeToTime(std::uint32_t dosDateTime);
// Sets the file's last-write time from a DOS date and time; a link is not followed.
bool SetFileTimesFromDos(const std::wstring& path, std::uint32_t dosDateTime);
// The file's last-write time; false when the file cannot be found.
bool GetFileLastWriteTime(const std::wstring& path, std::time_t& when);

}  // namespace libzip
