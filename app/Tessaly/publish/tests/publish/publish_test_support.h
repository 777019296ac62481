#pragma once
// What the publishing tests share: a language file installed as the process's translator,
// and typed looks into the per-user hive.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <kmtutils/reg_key.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <testsupport/scratch_folder.h>

#include "publish/path_settings.h"
#include "publish/settings_standalone.h"

namespace publish_tests {

// Installs a translator of the given <message> elements for its lifetime.
class ScopedTranslator {
public:
  explicit ScopedTranslator(const std::string& messages)
  {
    const auto path = folder_.write("language.xml", "<language><messages>" + messages + "</messages></language>");
    libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(path.wstring()));
  }
  ~ScopedTranslator() { libi18n::SetGlobalTranslator({}); }
  ScopedTranslator(const ScopedTranslator&) = delete;
  ScopedTranslator& operator=(const ScopedTranslator&) = delete;

private:
  testsupport::ScratchFolder folder_;
};

// The type of a value of HKEY_CURRENT_USER, or 0 when it is missing.
inline registry_store::DWORD ValueType(const std::wstring& key, const wchar_t* name)
{
  kmtutils::reg_key open;
  if (open.Open(kmtutils::HKEY_CURRENT_USER, key, kmtutils::KEY_READ) != 0) return 0;
  registry_store::DWORD type = 0;
  std::vector<unsigned char> bytes;
  return registry_store::GetValue(open.Handle(), name, type, bytes) == 0 ? type : 0;
}

inline std::wstring StringValue(const std::wstring& key, const wchar_t* name)
{
  kmtutils::reg_key open;
  if (open.Open(kmtutils::HKEY_CURRENT_USER, key, kmtutils::KEY_READ) != 0) return L"<no key>";
  return open.GetStringValue(name, L"<missing>");
}

inline void WriteString(const std::wstring& key, const wchar_t* name, const std::wstring& text)
{
  kmtutils::reg_key open;
  open.Create(kmtutils::HKEY_CURRENT_USER, key, kmtutils::KEY_ALL_ACCESS);
  open.SetStringValue(text, name);
}

inline void WriteDword(const std::wstring& key, const wchar_t* name, registry_store::DWORD value)
{
  kmtutils::reg_key open;
  open.Create(kmtutils::HKEY_CURRENT_USER, key, kmtutils::KEY_ALL_ACCESS);
  open.SetDwordValue(value, name);
}

// Whether the per-user hive's files (the database and its write-ahead log) hold the text in
// UTF-8, UTF-16LE or UTF-32LE.
bool HiveHoldsText(const std::wstring& text);

// Writes a file, making its folders, as the generators leave their outputs.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Settings whose DebugMode a test sets.
class CDebugSettings : public publish::CSettingsStandalone {
public:
  bool IsDebugMode() const override { return debug; }
  bool debug = false;
};

// An installation and a temporary folder below a scratch root.
class CFakePaths : public publish::IPathSettings {
public:
  explicit CFakePaths(std::filesystem::path root) : root_(std::move(root))
  {
    std::filesystem::create_directories(root_ / "temp");
  }
  std::wstring GetInstallationFolder() const override { return root_.wstring() + L"/"; }
  std::wstring GetSkinsFolder() const override { return (root_ / "skins").wstring(); }
  std::wstring GetTempFolder() const override { return (root_ / "temp").wstring() + L"/"; }
  std::wstring GetPreloaderSwfPath() const override { return {}; }
  std::wstring GetPreloaderSwcPath() const override { return {}; }
  std::wstring GetHtmlConnectorSwfPath() const override { return {}; }
  std::wstring GetHtmlConnectorSwcPath() const override { return {}; }

private:
  std::filesystem::path root_;
};

}  // namespace publish_tests
