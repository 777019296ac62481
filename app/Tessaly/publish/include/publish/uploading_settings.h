#pragma once
// What the FTP and e-mail destinations need: the FTP accounts with the current one, the mail
// recipients with the current one, the recent output folders, and the files of the current
// publish that the uploader sends.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "publish/files_post_processor.h"
#include "publish/ftp_account_settings.h"

namespace publish {

class IUploadingSettings {
public:
  virtual ~IUploadingSettings() = default;
  virtual void AddFile(const std::wstring& path) = 0;
  virtual std::vector<std::wstring> GetFiles() const = 0;
  virtual void ClearFiles() = 0;
  // False when the file could not be written; an earlier file is then left as it was.
  virtual bool WriteFileList(const std::wstring& path) const = 0;
  virtual FtpAccounts& GetFtpAccounts() = 0;
  virtual void SetFtpAccounts(const FtpAccounts& accounts) = 0;
  virtual void SetCurrentFtpAccount(const FtpAccountPtr& account) = 0;
  virtual FtpAccountPtr GetCurrentFtpAccount() const = 0;
  virtual std::vector<std::wstring>& GetMailRecipients() = 0;
  virtual void SetMailRecipient(const std::wstring& recipient) = 0;
  virtual std::wstring GetMailRecipient() const = 0;
  virtual void SetMailRecipients(const std::vector<std::wstring>& recipients) = 0;
  virtual std::vector<std::wstring>& GetRecentFolders() = 0;
  virtual void SetRecentFolders(const std::vector<std::wstring>& folders) = 0;
  virtual void SetText(std::uint32_t key, const std::wstring& text) = 0;
  virtual std::wstring GetText(std::uint32_t key) const = 0;
  virtual void ClearTexts() = 0;
};

// The uploader's file list: per file, its length N in UTF-16 code units (4 bytes, little
// endian), then its N units with every "\" as "/" and one 0 unit, UTF-16 little endian. No
// header; an empty list is an empty text.
std::string EncodeFileList(const std::vector<std::wstring>& files);

class CUploadingSettings : public IUploadingSettings, public libPyxtal::IFilesPostProcessor {
public:
  void AddFile(const std::wstring& path) override { files_.push_back(path); }
  std::vector<std::wstring> GetFiles() const override { return files_; }
  void ClearFiles() override { files_.clear(); }
  // Written through a temporary file beside the target and a rename.
  bool WriteFileList(const std::wstring& path) const override;
  FtpAccounts& GetFtpAccounts() override { return ftpAccounts_; }
  void SetFtpAccounts(const FtpAccounts& accounts) override { ftpAccounts_ = accounts; }
  void SetCurrentFtpAccount(const FtpAccountPtr& account) override { currentFtpAccount_ = account; }
  FtpAccountPtr GetCurrentFtpAccount() const override { return currentFtpAccount_; }
  std::vector<std::wstring>& GetMailRecipients() override { return mailRecipients_; }
  void SetMailRecipient(const std::wstring& recipient) override { currentMailRecipient_ = recipient; }
  std::wstring GetMailRecipient() const override { return currentMailRecipient_; }
  void SetMailRecipients(const std::vector<std::wstring>& recipients) override { mailRecipients_ = recipients; }
  std::vector<std::wstring>& GetRecentFolders() override { return recentFolders_; }
  void SetRecentFolders(const std::vector<std::wstring>& folders) override { recentFolders_ = folders; }
  void SetText(std::uint32_t key, const std::wstring& text) override { texts_[key] = text; }
  std::wstring GetText(std::uint32_t key) const override;
  void ClearTexts() override { texts_.clear(); }

  void SetBaseFolder(const std::wstring& folder) override { baseFolder_ = folder; }
  // The path made absolute against the base folder, added to the file list.
  void ProcessFile(const std::wstring& path) override;

  // Accounts, then recipients, then folders.
  void LoadAll();
  void SaveAll(const std::wstring& folder);

  void LoadFtpAccounts();
  void LoadMails();
  void LoadFolders();
  // Each moves its current item to the front, then rewrites its stored list whole; false
  // when the registry refused, and the stored list is then the old one.
  bool SaveFtpAccounts();
  bool SaveMails();
  bool SaveFolders(const std::wstring& folder);

private:
  std::vector<std::wstring> files_;
  FtpAccounts ftpAccounts_;
  FtpAccountPtr currentFtpAccount_;
  std::vector<std::wstring> recentFolders_;
  std::vector<std::wstring> mailRecipients_;
  std::wstring currentMailRecipient_;
  std::wstring baseFolder_;
  std::map<std::uint32_t, std::wstring> texts_;
};

}  // namespace publish
