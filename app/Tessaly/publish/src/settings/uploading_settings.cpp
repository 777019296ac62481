/*
 * Keeps the list of files for the uploader and the remembered FTP accounts, mail recipients and
 * folders. The three remembered lists go through the registry list functions. Saving first moves
 * the entry in use to the front, and loading takes the front account and recipient as the current
 * ones. WriteFileList hands the files over in the binary form that EncodeFileList makes.
 */
#include "publish/uploading_settings.h"

#include <algorithm>
#include <functional>

#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <kmtutils/unicode.h>

#include "publish/registry_list.h"

namespace publish {

namespace {

const wchar_t kFtpAccountsList[] = L"Ftp account settings";
const wchar_t kMailsList[] = L"Mails";
const wchar_t kFoldersList[] = L"Folders";

void AppendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
  // The lowest byte goes first: 3 in four bytes is 03 00 00 00.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// Removes the first item equal to `item` and puts `item` in front.
template <class T, class Equal>
void MoveToFront(std::vector<T>& items, const T& item, Equal equal)
{
  // The item must not refer to an element of items, because erasing shifts the elements before the
  // insertion reads it.
  const auto found = std::find_if(items.begin(), items.end(), [&](const T& other) { return equal(other, item); });
  if (found != items.end()) items.erase(found);
  items.insert(items.begin(), item);
}

bool SaveTexts(const wchar_t* list, const wchar_t* value, const std::vector<std::wstring>& texts)
{
  return RewriteRegistryList(list, texts.size(), [&](kmtutils::reg_key& item, std::size_t index) {
    return item.SetStringValue(texts[index], value);
  });
}

std::vector<std::wstring> LoadTexts(const wchar_t* list, const wchar_t* value)
{
  std::vector<std::wstring> texts;
  ReadRegistryList(list, [&](const kmtutils::reg_key& item) {
    std::wstring text = item.GetStringValue(value, L"");
    // Entries without text are skipped, so the loaded list can be shorter than the stored one.
    if (!text.empty()) texts.push_back(std::move(text));
  });
  return texts;
}

}  // namespace

std::string EncodeFileList(const std::vector<std::wstring>& files)
{
  std::string bytes;
  for (const std::wstring& file : files) {
    std::wstring path = file;
    std::replace(path.begin(), path.end(), L'\\', L'/');
    // The uploader counts UTF-16 code units: a character beyond the BMP is two.
    const std::u16string units = kmtutils::ToUtf16(path);
    // Each record is the unit count, the units and a two-byte zero that the count leaves out. The
    // path a\b becomes a/b: count 3 in four bytes, six bytes of text and the terminator, 12 bytes
    // in all.
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(units.size()), 4);
    for (const char16_t unit : units) AppendLittleEndian(bytes, unit, 2);
    AppendLittleEndian(bytes, 0, 2);
  }
  return bytes;
}

bool CUploadingSettings::WriteFileList(const std::wstring& path) const { return kmtutils::WriteFile(path, EncodeFileList(files_)); }

std::wstring CUploadingSettings::GetText(std::uint32_t key) const
{
  const auto found = texts_.find(key);
  // An unknown key gives an empty text.
  return found == texts_.end() ? std::wstring() : found->second;
}

// A relative path is resolved against baseFolder_, so that must be set first.
void CUploadingSettings::ProcessFile(const std::wstring& path) { AddFile(kmtutils::MakeAbsolutePath(path, baseFolder_)); }

void CUploadingSettings::LoadAll()
{
  LoadFtpAccounts();
  LoadMails();
  LoadFolders();
}

void CUploadingSettings::SaveAll(const std::wstring& folder)
{
  SaveFtpAccounts();
  SaveMails();
  SaveFolders(folder);
}

void CUploadingSettings::LoadFtpAccounts()
{
  ftpAccounts_.clear();
  ReadRegistryList(kFtpAccountsList,
                   [&](const kmtutils::reg_key& item) { ftpAccounts_.push_back(CFtpAccountSettings::LoadFromRegistry(item)); });
  // With no stored account the current one is left as it was.
  if (!ftpAccounts_.empty()) currentFtpAccount_ = ftpAccounts_.front();
}

void CUploadingSettings::LoadMails()
{
  // Written as "mail", read as "Mail": value names compare without regard to case.
  mailRecipients_ = LoadTexts(kMailsList, L"Mail");
  if (!mailRecipients_.empty()) currentMailRecipient_ = mailRecipients_.front();
}

void CUploadingSettings::LoadFolders() { recentFolders_ = LoadTexts(kFoldersList, L"Path"); }

bool CUploadingSettings::SaveFtpAccounts()
{
  // Accounts match by pointer, so another object with equal contents stays as an entry of its own.
  if (currentFtpAccount_)
    MoveToFront(ftpAccounts_, currentFtpAccount_, [](const FtpAccountPtr& a, const FtpAccountPtr& b) { return a == b; });
  return RewriteRegistryList(kFtpAccountsList, ftpAccounts_.size(), [&](kmtutils::reg_key& item, std::size_t index) {
    return ftpAccounts_[index]->SaveToRegistry(item);
  });
}

bool CUploadingSettings::SaveMails()
{
  if (!currentMailRecipient_.empty())
    MoveToFront(mailRecipients_, currentMailRecipient_, std::equal_to<std::wstring>());
  return SaveTexts(kMailsList, L"mail", mailRecipients_);
}

bool CUploadingSettings::SaveFolders(const std::wstring& folder)
{
  MoveToFront(recentFolders_, folder, std::equal_to<std::wstring>());
  return SaveTexts(kFoldersList, L"Path", recentFolders_);
}

}  // namespace publish
