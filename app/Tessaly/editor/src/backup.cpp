#include "editor/backup.h"

#include <cstring>
#include <string_view>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <libi18n/global_translator.h>

namespace {

constexpr int kMaxCandidates = 1000;

std::filesystem::path NativePath(const std::wstring& path)
{
  return std::filesystem::path(kmtutils::WStringToUtf8(path));
}

// Anything under the name, a dangling link or a folder included.
bool NameIsTaken(const std::wstring& path)
{
  std::error_code error;
  const auto status = std::filesystem::symlink_status(NativePath(path), error);
  return std::filesystem::exists(status);
}

}  // namespace

bool IsBackupCopyFile(const std::wstring& path)
{
  kmtutils::CFileHandle file;
  if (!file.Open(path.c_str(), kmtutils::GENERIC_READ, kmtutils::FILE_SHARE_READ, kmtutils::OPEN_EXISTING,
                 kmtutils::FILE_ATTRIBUTE_NORMAL))
    throw std::runtime_error("open file");
  std::uint64_t size = 0;
  if (!file.GetSize(size) || size < kBackupMarkerSize || !file.SetPosition(size - kBackupMarkerSize)) return false;
  char tail[kBackupMarkerSize];
  if (!file.Read(tail, sizeof tail)) throw std::runtime_error("read file");
  return std::memcmp(tail, kBackupMarker, kBackupMarkerSize) == 0;
}

bool WriteBackupMarker(const std::wstring& path)
{
  kmtutils::CFileHandle file;
  std::uint64_t size = 0;
  if (!file.Open(path.c_str(), kmtutils::GENERIC_WRITE, kmtutils::FILE_SHARE_READ, kmtutils::OPEN_EXISTING,
                 kmtutils::FILE_ATTRIBUTE_NORMAL) ||
      !file.GetSize(size) || !file.SetPosition(size) || !file.Write(kBackupMarker, kBackupMarkerSize) ||
      !file.Flush())
    return false;
  return file.Close();
}

bool CBackup::MakeBackup()
{
  try {
    const std::wstring addition = libi18n::TranslateString(L"IDS_BACKUP_FILENAME_ADDON");
    const std::wstring folder = kmtutils::AddTrailingSlash(kmtutils::GetFolderPath(source_));
    const std::wstring name = kmtutils::GetFileName(source_);
    const std::wstring base = kmtutils::RemoveExtension(name);
    const std::wstring extension = kmtutils::GetExtension(name);
    for (int n = 0; n < kMaxCandidates; ++n) {
      const std::wstring suffix = n == 0 ? std::wstring() : L" " + std::to_wstring(n);
      const std::wstring candidate = folder + base + L" " + addition + suffix + L"." + extension;
      if (!NameIsTaken(candidate) || IsBackupCopyFile(candidate)) return CopyTo(candidate);
    }
    return false;
  } catch (...) {
    return false;
  }
}

bool CBackup::CopyTo(const std::wstring& target)
{
  // The marked copy is made complete beside the target and only then renamed over it, so a
  // failure, or the program killed meanwhile, never costs the earlier backup copy, and what a
  // kill leaves is the writer's own temporary file, which the next save clears away.
  bool marked = false;
  try {
    marked = IsBackupCopyFile(source_);
  } catch (const std::exception&) {
    return false;
  }
  // A source that is itself a backup copy keeps its one marker.
  return kmtutils::CopyFileReplacing(source_, target,
                                     marked ? std::string_view() : std::string_view(kBackupMarker, kBackupMarkerSize));
}
