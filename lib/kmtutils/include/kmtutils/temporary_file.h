#pragma once
// A file of the user's private temporary folder that lives as long as its owner: made new
// (never an existing file or a link), held open for writing and readable by others, and
// deleted when released.

#include <cstddef>
#include <string>

namespace kmtutils {

class CTemporaryFile {
public:
  // A closed record: no file, empty path.
  CTemporaryFile() = default;
  // Makes temporary folder + prefix + number + suffix through CreateTempFile and opens it for
  // writing. When that fails the record stays closed (IsOpen false, path empty).
  CTemporaryFile(const std::wstring& prefix, const std::wstring& suffix);
  // Release.
  ~CTemporaryFile();
  CTemporaryFile(const CTemporaryFile&) = delete;
  CTemporaryFile& operator=(const CTemporaryFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  const std::wstring& GetPath() const { return path_; }
  // Appends all the bytes; false (and nothing more written) on any failure or when closed.
  bool Write(const void* data, std::size_t size);
  // Closes the file and deletes it; the record is then closed.
  void Release();

private:
  int fd_ = -1;
  std::wstring path_;
};

}  // namespace kmtutils
