#pragma once
// The editor's paths are wide text; on the file system they are UTF-8.

#include <filesystem>
#include <string>
#include <system_error>

#include <kmtutils/encoding.h>
#include <kmtutils/paths.h>

namespace editor_paths {

inline std::filesystem::path Native(const std::wstring& path)
{
  return std::filesystem::path(kmtutils::WStringToUtf8(path));
}

inline bool IsExistingFile(const std::wstring& path)
{
  std::error_code error;
  const auto status = std::filesystem::status(Native(path), error);
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

inline void RemovePath(const std::wstring& path)
{
  std::error_code ignored;
  std::filesystem::remove_all(Native(kmtutils::RemoveTrailingSlash(path)), ignored);
}

}  // namespace editor_paths
