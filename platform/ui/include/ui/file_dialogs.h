#pragma once
// The open, save and folder dialogs of the desktop.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/installed.h"
#include "ui/owner_window.h"

namespace ui {

// The OFN_* flags the system passes that change what the dialog does.
constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
constexpr unsigned OFN_HIDEREADONLY = 0x4;
constexpr unsigned OFN_ALLOWMULTISELECT = 0x200;
constexpr unsigned OFN_PATHMUSTEXIST = 0x800;
constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;
constexpr unsigned OFN_EXPLORER = 0x80000;
constexpr unsigned OFN_ENABLESIZING = 0x800000;

struct FileFilter {
  std::wstring description;  // "Quiz files"
  std::wstring patterns;     // "*.quiz;*.zip"
  bool operator==(const FileFilter&) const = default;
};

struct FileDialogRequest {
  HWND owner = nullptr;
  bool open = true;  // else a save dialog
  std::wstring title;  // empty: the toolkit's own
  std::vector<FileFilter> filters;  // empty: every file
  std::wstring initial_path;
  unsigned flags = 0;  // OFN_*
};

struct FolderDialogRequest {
  HWND owner = nullptr;
  std::wstring title;
  std::wstring initial_folder;  // empty: the toolkit's choice
  bool edit_box = false;  // the user may type a path
};

class IFileDialogs {
public:
  virtual ~IFileDialogs() = default;
  // The chosen paths (one unless OFN_ALLOWMULTISELECT), or nothing when cancelled.
  virtual std::optional<std::vector<std::wstring>> ShowFileDialog(const FileDialogRequest& request) = 0;
  // The chosen folder, or nothing when cancelled.
  virtual std::optional<std::wstring> BrowseForFolder(const FolderDialogRequest& request) = 0;
};

IFileDialogs* Install(IFileDialogs* dialogs);
IFileDialogs* GetFileDialogs();

}  // namespace ui
