#pragma once
// POSIX helpers shared by the path, folder and file code of kmtutils. Internal only.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace kmtutils::posix {

// The bytes the system calls take: UTF-8, "\" read as "/". Nothing for a path with an
// embedded zero, which would silently name a different file.
std::optional<std::string> NativePath(const std::wstring& path);

// Opens without waiting for a peer (a named pipe would block the open), then refuses
// folders, pipes and sockets and switches back to blocking I/O. -1 on failure.
int OpenWithoutWaiting(const std::string& native, int flags, mode_t mode, struct stat& info);
// A regular file opened for reading as above; -1 for anything else.
int OpenRegularFile(const std::string& native, struct stat& info);

// Loop over partial transfers and EINTR; false on error or, for reads, on an early end.
bool WriteAll(int fd, const void* buffer, std::size_t count);
bool ReadAll(int fd, void* buffer, std::size_t count);

// mkdir of a folder that must not exist yet, after its parents were made.
bool CreateNewFolder(const std::wstring& path, mode_t mode);

// Removes the entries of an open folder (sub-folders too when `recursive`) without
// following symbolic links. Failures are ignored.
void RemoveEntries(int dir_fd, bool recursive);

// Removes the temporary files of ReplacingFile in the folder whose process has ended.
int RemoveStaleReplacingFiles(const std::string& folder);

// A new file beside the target that replaces it only on Commit: flushed to disk, then
// renamed over the target. Destroying it uncommitted removes the temporary file.
class ReplacingFile {
public:
  ReplacingFile() = default;
  ~ReplacingFile() { Discard(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // False when the target is a folder or another non-regular file, a file the user may not
  // write, a dangling link, or the temporary file cannot be made. `mode` applies when the target does not exist yet;
  // an existing target's permissions are kept.
  bool Open(const std::string& target, mode_t mode = 0666);
  // The temporary file, open for writing, for writers that need the descriptor itself
  // (seeking back); -1 when none is open. Commit and Discard still own it.
  int Descriptor() const { return fd_; }
  bool Write(const void* buffer, std::size_t count);
  bool SetMode(mode_t mode);
  // Renames the written file over the target. Durable, the file and the folder's new entry are
  // forced to the disk first and after; otherwise that is left to the system.
  bool Commit(bool durable = true);
  void Discard();
  bool IsOpen() const { return fd_ >= 0; }

private:
  int fd_ = -1;
  std::string target_;
  std::string temp_;
};

}  // namespace kmtutils::posix
