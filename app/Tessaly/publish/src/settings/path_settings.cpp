#include "publish/path_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include <kmtutils/paths.h>
#include <kmtutils/product_registry.h>
#include <kmtutils/reg_key.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/temp_base_folder.h>

#include "publish/settings_keys.h"

namespace publish {

namespace {

IPathSettings* replacement = nullptr;

bool MakePrivateFolder(const std::string& folder)
{
  if (::mkdir(folder.c_str(), 0700) == 0) {
    // The umask may have taken bits away; the check wants exactly 0700.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool changed = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return changed;
  }
  return errno == EEXIST;
}

}  // namespace

bool EnsurePrivateFolder(const std::wstring& folder)
{
  std::string native = kmtutils::EncodeUtf8(folder);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (native.empty() || native.front() != '/' || native.find('\0') != std::string::npos) return false;
  for (std::size_t at = native.find('/', 1); at != std::string::npos; at = native.find('/', at + 1))
    if (!MakePrivateFolder(native.substr(0, at))) return false;
  if (!MakePrivateFolder(native)) return false;
  // Someone else may have put a folder or a link there first: use it only when it is ours
  // and private.
  struct stat info {};
  return ::lstat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 07777) == 0700;
}

std::wstring GetUserDataFolder()
{
  const std::wstring appData = kmtutils::GetAppDataFolder();
  if (appData.empty()) return {};
  return kmtutils::AddTrailingSlash(appData) + L"Torvane/" +
         kmtutils::GetProductTypeName(kmtutils::kEditionProductType) + L"/";
}

CPathSettings::CPathSettings()
{
  kmtutils::reg_key machine;
  if (machine.Open(kmtutils::HKEY_LOCAL_MACHINE, GetAppRegistryKey(), kmtutils::KEY_READ) == 0)
    installationFolder_ = machine.GetStringValue(L"Installation Folder", L"");
  // Without an installation folder the plug-in and skin paths stay empty instead of naming
  // files at the root.
  if (!installationFolder_.empty()) installationFolderSlash_ = kmtutils::AddTrailingSlash(installationFolder_);
  const std::wstring userData = GetUserDataFolder();
  if (!userData.empty()) tempFolder_ = userData + L"Temp/";
  libLumbrel::TempBaseFolder() = tempFolder_;
}

std::wstring CPathSettings::GetSkinsFolder() const
{
  return installationFolderSlash_.empty() ? std::wstring() : installationFolderSlash_ + L"skins";
}

std::wstring CPathSettings::GetTempFolder() const
{
  if (tempFolder_.empty() || !EnsurePrivateFolder(tempFolder_)) return {};
  return tempFolder_;
}

std::wstring CPathSettings::GetPluginsFolder() const
{
  return installationFolderSlash_.empty() ? std::wstring() : installationFolderSlash_ + L"plugins//";
}

std::wstring CPathSettings::Plugin(const wchar_t* name) const
{
  const std::wstring folder = GetPluginsFolder();
  return folder.empty() ? std::wstring() : folder + name;
}

IPathSettings& GetPathSettingsInstance()
{
  if (replacement != nullptr) return *replacement;
  // Made on the UI thread during start-up, before any worker exists.
  static CPathSettings instance;
  return instance;
}

CScopedPathSettings::CScopedPathSettings(IPathSettings& settings) : previous_(replacement) { replacement = &settings; }

CScopedPathSettings::~CScopedPathSettings() { replacement = previous_; }

}  // namespace publish
