#pragma once
// The application's recent-file list: the toolkit's file history, kept in the user's hive
// under the product key's "Preferences\Recent File List" (File1 the most recent).

#include <memory>
#include <string>

#include <wx/filehistory.h>

#include "shell_app/hive_config.h"
#include "shell_app/recent_file_list.h"

namespace shell_app {

class CWxRecentFileList : public IRecentFileList {
public:
  // Reads the stored list. `preferencesKey` is relative to HKEY_CURRENT_USER.
  explicit CWxRecentFileList(const std::wstring& preferencesKey);

  void Add(const std::wstring& path) override;
  void Remove(std::size_t index) override;
  std::vector<std::wstring> GetPaths() const override;

private:
  void Save();

  CHiveConfig config_;
  // The toolkit's own history, without the desktop's: the list stays the program's.
  wxFileHistoryBase history_{kRecentFileCount};
};

// "Software\Torvane\Free Examora 6\Preferences", where the application keeps its profile.
std::wstring GetPreferencesKey();

}  // namespace shell_app
