#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder for one test, removed with everything in it when the test ends.
class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as the system's wide path text.
  std::wstring wpath() const { return path_.wstring(); }
  // Writes a file below the folder (making its folders) and returns its path.
  std::filesystem::path write(const std::string& relative, const std::string& bytes) const;
  // Reads a whole file.
  static std::string read(const std::filesystem::path& file);

private:
  std::filesystem::path path_;
};

}  // namespace testsupport
