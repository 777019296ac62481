#pragma once
// Receives the files that a publishing step wrote, resolved against a base folder.

#include <string>

namespace libPyxtal {

class IFilesPostProcessor {
public:
  virtual void SetBaseFolder(const std::wstring& folder) = 0;
  virtual void ProcessFile(const std::wstring& path) = 0;
  virtual ~IFilesPostProcessor() = default;
};

}  // namespace libPyxtal
