#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <kmtutils/encoding.h>
#include <kmtutils/reg_key.h>
#include <publish/settings_keys.h>

#include "editor/edit_quiz_wnd.h"

namespace {

// Values read when the list is rewritten, and entries handed to the application's list.
constexpr int kStoredEntries = 100;
constexpr int kShownEntries = 16;

std::wstring RecentQuizzesKey() { return publish::GetAppRegistryKey() + L"\\Recent Quizzes"; }

std::wstring ItemName(int index) { return L"Item" + std::to_wstring(index); }

bool FileExists(const std::wstring& path)
{
  std::error_code error;
  const auto status = std::filesystem::status(std::filesystem::path(kmtutils::WStringToUtf8(path)), error);
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// The non-empty values naming existing files among the first `count`, in order.
std::vector<std::wstring> ReadExisting(const kmtutils::reg_key& key, int count)
{
  std::vector<std::wstring> paths;
  for (int index = 0; index < count; ++index) {
    const std::wstring name = ItemName(index);
    std::wstring path = key.GetStringValue(name.c_str(), L"");
    if (!path.empty() && FileExists(path)) paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace

void CEditQuizWnd::AddRecentQuiz(const std::wstring& path)
{
  // Registry errors are ignored: an unusable key reads empty and takes no writes.
  kmtutils::reg_key key;
  if (key.Create(kmtutils::HKEY_CURRENT_USER, RecentQuizzesKey(), kmtutils::KEY_READ | kmtutils::KEY_WRITE) == 0) {
    std::vector<std::wstring> list{path};
    for (auto& earlier : ReadExisting(key, kStoredEntries))
      if (earlier != path) list.push_back(std::move(earlier));
    int index = 0;
    for (; index < static_cast<int>(list.size()); ++index) {
      const std::wstring name = ItemName(index);
      key.SetStringValue(list[index], name.c_str());
    }
    // A shorter list must not leave older entries behind it.
    for (; index < kStoredEntries; ++index) {
      const std::wstring name = ItemName(index);
      key.DeleteValue(name.c_str());
    }
    key.Close();
  }
  if (services_) services_->AddToRecentFiles(path);
}

void CEditQuizWnd::LoadRecentQuizzes()
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CURRENT_USER, RecentQuizzesKey(), kmtutils::KEY_READ) != 0) return;
  const std::vector<std::wstring> paths = ReadExisting(key, kShownEntries);
  key.Close();
  if (!services_) return;
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) services_->AddToRecentFiles(*it);
}
