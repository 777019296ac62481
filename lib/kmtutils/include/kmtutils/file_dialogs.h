#pragma once
// The open and save dialog and the folder chooser, over the dialog seam of platform/ui.
// Part of the target kmtutils_ui.

#include <cstddef>
#include <string>
#include <vector>

#include <ui/file_dialogs.h>

namespace kmtutils {

// Where an open or save dialog starts when its caller names no folder: the folder the user
// last chose a file in, else a folder of the program's choosing. The program installs one;
// without it the desktop decides.
class IFileDialogFolders {
public:
  virtual ~IFileDialogFolders() = default;
  // Empty: the desktop decides.
  virtual std::wstring GetStartFolder() = 0;
  // The folder of a file the user has just chosen.
  virtual void SetLastFolder(const std::wstring& folder) = 0;
};

// Installs the process's one source (null removes it) and answers the one it replaces.
IFileDialogFolders* InstallFileDialogFolders(IFileDialogFolders* folders);
IFileDialogFolders* GetFileDialogFolders();

class CFileNameDialog {
public:
  static constexpr std::size_t kFileBufferSize = 16384;  // UTF-16 units, terminators included
  static constexpr std::size_t kTitleBufferSize = 256;
  static constexpr unsigned kBaseFlags = ui::OFN_EXPLORER | ui::OFN_ENABLESIZING | ui::OFN_HIDEREADONLY;

  // filter is "|"-separated pairs of description and patterns: "Quiz files|*.quiz|".
  CFileNameDialog(bool openFileDialog, const std::wstring& defaultExt, const std::wstring& fileName, unsigned flags,
                  const std::wstring& filter, ui::HWND owner);

  void SetTitle(const std::wstring& title) { title_ = title; }
  // An empty text shows no filter.
  void SetFilter(const std::wstring& filter);

  // 1 (IDOK) with the choice in the file buffer, or 2 (IDCANCEL) when the user cancelled, no
  // dialog could be shown or the choice does not fit the buffer. The owner counts only when
  // none was given at construction. An initial name without a folder starts in the installed
  // start folder, and a choice becomes its last folder.
  int DoModal(ui::HWND owner = nullptr);

  // The file buffer: the chosen path; with several files chosen, the folder and then each
  // name, each followed by a zero. Before DoModal, the initial file name.
  const std::wstring& GetFileBuffer() const { return file_; }
  // The chosen file's name without its folder (of the first, with several).
  const std::wstring& GetFileTitle() const { return fileTitle_; }
  // Every chosen path, read from the file buffer.
  std::vector<std::wstring> GetFilePaths() const;
  unsigned GetFlags() const { return flags_; }
  const std::vector<ui::FileFilter>& GetFilters() const { return filters_; }

private:
  bool open_;
  std::wstring defaultExt_;
  unsigned flags_;
  ui::HWND owner_;
  std::wstring title_;
  std::vector<ui::FileFilter> filters_;
  std::wstring file_;
  std::wstring fileTitle_;
};

// The desktop's folder chooser answers as a shell of version 6.0 (edit box, new style).
unsigned GetShellVersion();

// The chosen folder's path, or an empty text when cancelled. With an initial folder the
// chooser opens there.
std::wstring BrowseForFolder(const std::wstring& title, ui::HWND owner, const std::wstring& initialFolder);

}  // namespace kmtutils
