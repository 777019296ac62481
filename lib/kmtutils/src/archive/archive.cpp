#include "kmtutils/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>
#include <vector>

#include <libzip/member_names.h>
#include <libzip/zip_reader.h>
#include <libzip/zip_writer.h>

#include "kmtutils/clock.h"
#include "kmtutils/error.h"
#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "posix_file.h"

namespace kmtutils {

namespace {

// Members stamped with the moment they are added read the one wall clock.
std::time_t Now() { return std::chrono::system_clock::to_time_t(GetWallClock()); }

// Adds one file as an entry; false when it cannot be read or written.
bool AddEntry(libzip::CZipWriter& zip, const std::wstring& file, const std::wstring& name, int level,
              ZipMemberTime time)
{
  // Opened without waiting and refused unless it is a regular file: a pipe would wait for a
  // writer that never comes.
  const auto native = posix::NativePath(file);
  struct stat info {};
  const int fd = native ? posix::OpenRegularFile(*native, info) : -1;
  if (fd < 0) return false;

  libzip::CZipEntryOptions options;
  options.level = level;
  options.modified = time == ZipMemberTime::kFileTime ? info.st_mtime : Now();
  options.large = static_cast<std::uint64_t>(info.st_size) >= 0xFFFFFFFFull;
  bool ok = zip.BeginEntry(name, options);
  std::vector<char> buffer(64 * 1024);
  for (auto left = static_cast<std::uint64_t>(info.st_size); ok && left > 0;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    // A file that shrinks while it is read fails here rather than giving a short entry.
    ok = posix::ReadAll(fd, buffer.data(), count) && zip.WriteEntry(buffer.data(), count);
    left -= count;
  }
  ::close(fd);
  return ok && zip.EndEntry();
}

}  // namespace

bool ReadFileFromZip(const std::wstring& archive, const std::wstring& member, std::string& out)
{
  out.clear();
  const auto native = posix::NativePath(archive);
  struct stat info {};
  const int fd = native ? posix::OpenRegularFile(*native, info) : -1;
  if (fd < 0) return false;
  bool ok = false;
  {
    libzip::CZipReader reader(fd);
    ok = reader.Find(member) && reader.ReadCurrent(out, kMaxZipMemberSize);
  }
  ::close(fd);
  return ok;
}

bool CreateZipArchive(const std::vector<std::wstring>& files, const std::wstring& base_folder,
                      const std::wstring& archive, int level, std::wstring* failed_path)
{
  const auto fail = [&](const std::wstring& path) {
    if (failed_path) *failed_path = path;
    return false;
  };
  if (PrepareFolder(GetFolderPath(archive)).empty()) return fail(archive);

  // Entry names are checked before anything is written. Both paths are folded first, so
  // "." and ".." never reach an entry name and the file read is the one that was checked.
  const auto full_path = [](const std::wstring& path) -> std::wstring {
    try {
      return path.empty() ? std::wstring() : GetFullPath(path);
    } catch (const error&) {
      return {};
    }
  };
  const std::wstring base = full_path(base_folder);
  std::vector<ZipArchiveMember> members;
  std::set<std::wstring> keys;
  for (const auto& file : files) {
    const std::wstring source = full_path(file);
    if (base.empty() || source.empty() || !IsPathInside(source, base)) return fail(file);
    const std::wstring relative = MakeRelativePath(source, base);
    if (relative.empty() || relative.front() == L'/' || relative == L".." || relative.starts_with(L"../"))
      return fail(file);
    // Members are looked up ignoring case: two files whose names differ only by case, or a
    // name other tools would unpack outside their folder, cannot be archived.
    if (!libzip::IsSafeMemberName(relative) || !keys.insert(libzip::MemberLookupKey(relative)).second)
      return fail(file);
    members.push_back({relative, source, {}});
  }
  std::wstring failed;
  if (WriteZipArchive(members, archive, level, ZipMemberTime::kFileTime, &failed)) return true;
  // Report the caller's own spelling of a file at fault.
  for (std::size_t i = 0; i < members.size(); ++i)
    if (members[i].file == failed) return fail(files[i]);
  return fail(failed);
}

bool WriteZipArchive(const std::vector<ZipArchiveMember>& members, const std::wstring& archive, int level,
                     ZipMemberTime time, std::wstring* failed_path, FileSync sync)
{
  const auto fail = [&](const std::wstring& path) {
    if (failed_path) *failed_path = path;
    return false;
  };
  const auto at_fault = [](const ZipArchiveMember& member) { return member.file.empty() ? member.name : member.file; };
  // Names are checked before anything is written, so a bad one cannot cost the old archive.
  std::set<std::wstring> keys;
  for (const auto& member : members) {
    if (!libzip::IsSafeMemberName(member.name) || !keys.insert(libzip::MemberLookupKey(member.name)).second)
      return fail(at_fault(member));
  }

  // The same replacing file as WriteFile: an existing archive keeps its mode, a link keeps
  // pointing at the replaced file, and a file the user may not write is refused.
  const auto native_target = posix::NativePath(archive);
  posix::ReplacingFile target;
  if (!native_target || !target.Open(*native_target)) return fail(archive);
  libzip::CZipFileOutput output(target.Descriptor());
  libzip::CZipWriter zip(output);
  for (const auto& member : members) {
    bool ok = false;
    if (member.file.empty()) {
      libzip::CZipEntryOptions options;
      options.level = level;
      options.modified = Now();
      ok = zip.AddEntry(member.name, member.bytes, options);
    } else {
      ok = AddEntry(zip, member.file, member.name, level, time);
    }
    // A failed write of the archive is the archive's fault, not the input's.
    if (!ok) return fail(zip.Failed() ? archive : at_fault(member));
  }
  if (!zip.Finish() || !target.Commit(sync == FileSync::kDurable)) return fail(archive);
  return true;
}

}  // namespace kmtutils
