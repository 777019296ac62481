#pragma once
// File and folder dialogs for tests: record each request and give queued answers.

#include <deque>

#include "ui/file_dialogs.h"

namespace ui {

class CFakeFileDialogs : public IFileDialogs {
public:
  // Answers for the next dialogs of each kind, in order; nothing is a cancel. Once they run
  // out, dialogs are cancelled.
  void QueueFiles(std::optional<std::vector<std::wstring>> answer) { files_.push_back(std::move(answer)); }
  void QueueFolder(std::optional<std::wstring> answer) { folders_.push_back(std::move(answer)); }

  std::optional<std::vector<std::wstring>> ShowFileDialog(const FileDialogRequest& request) override;
  std::optional<std::wstring> BrowseForFolder(const FolderDialogRequest& request) override;

  const std::vector<FileDialogRequest>& FileRequests() const { return fileRequests_; }
  const std::vector<FolderDialogRequest>& FolderRequests() const { return folderRequests_; }

private:
  std::deque<std::optional<std::vector<std::wstring>>> files_;
  std::deque<std::optional<std::wstring>> folders_;
  std::vector<FileDialogRequest> fileRequests_;
  std::vector<FolderDialogRequest> folderRequests_;
};

}  // namespace ui
