#pragma once

#include <cstdint>
#include <string>

namespace kmtutils {

// Owns one folder and deletes it with everything in it when destroyed, unless the keep flag
// is set. The deletion removes symbolic links without following them.
class temporary_folder {
public:
  temporary_folder() = default;
  ~temporary_folder();
  temporary_folder(const temporary_folder&) = delete;
  temporary_folder& operator=(const temporary_folder&) = delete;

  // Makes a new folder at the path (missing parents too; a relative path is resolved against
  // the current folder) and owns it. A folder that already exists is not taken, and without a
  // current folder a relative path is refused: kmtutils::error
  // "cannot create temporary folder \"<path>\"".
  // std::invalid_argument "path is empty"; std::logic_error "folder has been already created".
  void Create(const std::wstring& path);
  // As Create, but an existing folder is taken over together with its contents.
  void CreateOrAdopt(const std::wstring& path);
  // Makes a new folder base/prefix[number]suffix, the unnumbered name first when a prefix or
  // suffix is given, then numbers from the tick count. An existing name is never taken; after
  // tries + 2 attempts: kmtutils::error "failed to create temporary folder".
  // std::invalid_argument "basePath is empty", or when the name would leave the base.
  void CreateUnique(const std::wstring& base_path, const std::wstring& prefix, const std::wstring& suffix,
                    std::uint32_t tries);

  void SetKeep(bool keep) { keep_ = keep; }
  // The folder's absolute path without a final separator; empty before creation.
  const std::wstring& GetPath() const { return path_; }

private:
  void CreateFolderAt(const std::wstring& path, bool adopt);

  std::wstring path_;
  bool keep_ = false;
};

}  // namespace kmtutils
