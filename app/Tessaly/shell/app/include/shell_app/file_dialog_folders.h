#pragma once
// Where the program's open and save dialogs start when they name no folder: the folder the
// user last chose a file in, kept in the user's registry so the next run starts there too,
// else the user's quiz folder (publish::GetDefaultQuizFolder). A kept folder that has gone is
// passed over.

#include <functional>
#include <string>

#include <kmtutils/file_dialogs.h>

namespace shell_app {

// The product key followed by "\Preferences\FileDialogs", under HKEY_CURRENT_USER, and its
// value "LastFolder".
std::wstring GetFileDialogFoldersKey();
inline constexpr const wchar_t* kLastFolderValue = L"LastFolder";

class CFileDialogFolders : public kmtutils::IFileDialogFolders {
public:
  // `defaultFolder` gives the folder before any was chosen; empty means the quiz folder.
  explicit CFileDialogFolders(std::wstring key = GetFileDialogFoldersKey(),
                              std::function<std::wstring()> defaultFolder = {});

  std::wstring GetStartFolder() override;
  void SetLastFolder(const std::wstring& folder) override;

private:
  std::wstring key_;
  std::function<std::wstring()> defaultFolder_;
};

}  // namespace shell_app
