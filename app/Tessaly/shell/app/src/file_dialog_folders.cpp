#include "shell_app/file_dialog_folders.h"

#include <kmtutils/paths.h>
#include <kmtutils/reg_key.h>
#include <publish/destination_settings.h>
#include <publish/settings_keys.h>

namespace shell_app {

std::wstring GetFileDialogFoldersKey() { return publish::GetAppRegistryKey() + L"\\Preferences\\FileDialogs"; }

CFileDialogFolders::CFileDialogFolders(std::wstring key, std::function<std::wstring()> defaultFolder)
    : key_(std::move(key)), defaultFolder_(std::move(defaultFolder))
{
}

std::wstring CFileDialogFolders::GetStartFolder()
{
  kmtutils::reg_key registry;
  if (registry.Open(kmtutils::HKEY_CURRENT_USER, key_, kmtutils::KEY_READ) == 0) {
    const std::wstring last = registry.GetStringValue(kLastFolderValue, L"");
    // Only an absolute folder that is still there: a removed stick or a deleted folder would
    // leave the dialog wherever the desktop puts it.
    if (!last.empty() && last.front() == L'/' && kmtutils::DirectoryExists(last)) return last;
  }
  return defaultFolder_ ? defaultFolder_() : publish::GetDefaultQuizFolder();
}

void CFileDialogFolders::SetLastFolder(const std::wstring& folder)
{
  if (folder.empty() || folder.front() != L'/') return;
  kmtutils::reg_key registry;
  if (registry.Create(kmtutils::HKEY_CURRENT_USER, key_, kmtutils::KEY_WRITE) == 0)
    registry.SetStringValue(folder, kLastFolderValue);
}

}  // namespace shell_app
