/*
 * Plays the file and folder dialogs from two separate queues, recording each request before
 * answering it.
 */
#include "ui/fake_file_dialogs.h"

namespace ui {

std::optional<std::vector<std::wstring>> CFakeFileDialogs::ShowFileDialog(const FileDialogRequest& request)
{
  fileRequests_.push_back(request);
  if (files_.empty())
    return std::nullopt;
  // A queued cancel is an entry too: it is taken off here and returns nothing, just as an empty
  // queue does.
  auto answer = std::move(files_.front());
  files_.pop_front();
  return answer;
}

std::optional<std::wstring> CFakeFileDialogs::BrowseForFolder(const FolderDialogRequest& request)
{
  folderRequests_.push_back(request);
  if (folders_.empty())
    return std::nullopt;
  auto answer = std::move(folders_.front());
  folders_.pop_front();
  return answer;
}

}  // namespace ui
