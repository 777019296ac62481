#pragma once
// The application's recent-file list, which the frame's menu shows.

#include <string>
#include <vector>

namespace shell_app {

constexpr std::size_t kRecentFileCount = 10;

class IRecentFileList {
public:
  virtual ~IRecentFileList() = default;
  // Puts the path first, dropping its older place and, past the list's length, the oldest.
  virtual void Add(const std::wstring& path) = 0;
  virtual void Remove(std::size_t index) = 0;
  // The most recent first.
  virtual std::vector<std::wstring> GetPaths() const = 0;
};

}  // namespace shell_app
