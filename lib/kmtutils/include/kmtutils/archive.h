#pragma once
// Reading one member of a ZIP archive and writing an archive of files, over libzip: member
// names are written as UTF-8 with general-purpose bit 11 set; names read without that bit
// are CP437.

#include <cstdint>
#include <string>
#include <vector>

#include "kmtutils/file_data.h"

namespace kmtutils {

// Members larger than this are not read into memory.
constexpr std::uint64_t kMaxZipMemberSize = 256ull * 1024 * 1024;

// The bytes of the member whose name equals `member` ignoring case (simple case folding),
// "\" and "/" counting alike. False, with `out` empty, when the archive is not a regular
// file (a named pipe fails at once) or cannot be read, has no such member, the member is
// above kMaxZipMemberSize, or its data does not match its declared size and checksum.
bool ReadFileFromZip(const std::wstring& archive, const std::wstring& member, std::string& out);

// Writes the files, in the given order, as deflated entries named by their paths relative
// to the base folder (an empty file gives an empty entry). The archive is written like
// WriteFile: into a temporary file beside it that replaces it only when complete, so a
// failure leaves an earlier archive as it was; an existing archive keeps its mode, a link
// keeps pointing at the replaced file, and an archive the user may not write is refused.
// False when a file lies outside the base folder, is no regular file or cannot be read,
// when two names differ only by case, or when the archive cannot be written; `failed_path`,
// when given, then receives the path at fault (the input file, or the archive itself).
bool CreateZipArchive(const std::vector<std::wstring>& files, const std::wstring& base_folder,
                      const std::wstring& archive, int level, std::wstring* failed_path = nullptr);

// One member of WriteZipArchive: the contents of `file`, or `bytes` when no file is named.
struct ZipArchiveMember {
  std::wstring name;
  std::wstring file;
  std::string bytes;
};

// Which time a member carries: its file's last-write time (bytes get the current time), or
// the moment it is added.
enum class ZipMemberTime { kFileTime, kNow };

// Writes the members in order, replacing the archive as CreateZipArchive does (`sync` as
// WriteFile's). False when a name is unsafe or repeats an earlier one ignoring case, a file is
// no regular file or cannot be read, or the archive cannot be written; `failed_path` then
// receives the file or name at fault, or the archive itself.
bool WriteZipArchive(const std::vector<ZipArchiveMember>& members, const std::wstring& archive, int level,
                     ZipMemberTime time, std::wstring* failed_path = nullptr, FileSync sync = FileSync::kDurable);

}  // namespace kmtutils
