#include "libscorm/scorm_builder.h"

#include "kmtutils/paths.h"

namespace libscorm {

bool EnsureFolder(const std::wstring& path)
{
  if (path.empty() || (path.front() != L'/' && path.front() != L'\\')) return false;
  return kmtutils::CreateFolder(path) && kmtutils::DirectoryExists(path);
}

bool EnsureFolderForFile(const std::wstring& path)
{
  const std::wstring folder = kmtutils::GetFolderPath(path);
  // A file at the root has the root as its folder.
  return EnsureFolder(folder.empty() ? std::wstring(L"/") : folder);
}

std::wstring MakeWorkFolder(const std::wstring& word)
{
  // New every time (never an existing folder), inside the private temporary folder.
  std::wstring folder = kmtutils::CreateUniqueFolder(L"", L"Torvane/" + word, L"");
  if (folder.empty()) folder = kmtutils::CreateUniqueFolder(L"", L"Torvane" + word, L"");
  return folder.empty() ? folder : kmtutils::AddTrailingSlash(folder);
}

}  // namespace libscorm
