/*
 * Keeps the toolkit's file history in memory and writes it back to the hive after each change, so
 * the stored list matches what GetPaths returns.
 */
#include "shell_app/wx_recent_file_list.h"

#include <publish/settings_keys.h>

namespace shell_app {
namespace {

// The leading "/" makes this absolute, so setting it again in Save does not nest it.
constexpr wchar_t kRecentGroup[] = L"/Recent File List";

}  // namespace

std::wstring GetPreferencesKey() { return publish::GetAppRegistryKey() + L"\\Preferences"; }

CWxRecentFileList::CWxRecentFileList(const std::wstring& preferencesKey) : config_(preferencesKey)
{
  config_.SetPath(kRecentGroup);
  history_.Load(config_);
}

void CWxRecentFileList::Add(const std::wstring& path)
{
  history_.AddFileToHistory(wxString(path));
  Save();
}

void CWxRecentFileList::Remove(std::size_t index)
{
  // An index past the end changes and saves nothing.
  if (index >= history_.GetCount()) return;
  history_.RemoveFileFromHistory(index);
  Save();
}

std::vector<std::wstring> CWxRecentFileList::GetPaths() const
{
  std::vector<std::wstring> paths;
  for (std::size_t i = 0; i < history_.GetCount(); ++i) paths.push_back(history_.GetHistoryFile(i).ToStdWstring());
  return paths;
}

void CWxRecentFileList::Save()
{
  config_.SetPath(kRecentGroup);
  history_.Save(config_);
}

}  // namespace shell_app
