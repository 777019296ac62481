#pragma once
// Backup copies of a quiz file: a byte-for-byte copy beside it that ends with a marker, so
// that an earlier backup copy can be replaced while a file of the author's is left alone.

#include <cstddef>
#include <string>

// The bytes appended at the very end of a backup copy, no terminator.
inline constexpr char kBackupMarker[] = "TorvaneBackupCopy";
inline constexpr std::size_t kBackupMarkerSize = sizeof(kBackupMarker) - 1;

class CBackup {
public:
  // `source` is the quiz file; the caller's string must outlive the object.
  explicit CBackup(const std::wstring& source) : source_(source) {}
  virtual ~CBackup() = default;

  // True when a backup copy now exists beside the source. Never throws.
  bool MakeBackup();
  // Copies the source to `target` and marks the copy; an existing target is replaced by a
  // rename only once the marked copy is complete.
  bool CopyTo(const std::wstring& target);

private:
  const std::wstring& source_;
};

// Throws std::runtime_error "open file" when the file cannot be opened for reading and
// "read file" when its last bytes cannot be read.
bool IsBackupCopyFile(const std::wstring& path);
// Appends the marker to an existing file.
bool WriteBackupMarker(const std::wstring& path);

