#pragma once
// The installation folder, the per-user temporary folder of publishing and the player
// plug-in files that publishing copies, read once per process.

#include <string>

namespace publish {

class IPathSettings {
public:
  virtual ~IPathSettings() = default;
  virtual std::wstring GetInstallationFolder() const = 0;
  virtual std::wstring GetSkinsFolder() const = 0;
  // Empty when the folder cannot be had as a private folder of the user.
  virtual std::wstring GetTempFolder() const = 0;
  virtual std::wstring GetPreloaderSwfPath() const = 0;
  virtual std::wstring GetPreloaderSwcPath() const = 0;
  virtual std::wstring GetHtmlConnectorSwfPath() const = 0;
  virtual std::wstring GetHtmlConnectorSwcPath() const = 0;
};

class CPathSettings : public IPathSettings {
public:
  // Reads "Installation Folder" of the machine-wide application key and points the quiz
  // builder's temporary base at the temporary folder (which is not made here).
  CPathSettings();

  std::wstring GetInstallationFolder() const override { return installationFolder_; }
  // Installation + "/skins"; empty without an installation folder.
  std::wstring GetSkinsFolder() const override;
  // User data + "Temp/", made with mode 0700 when missing and answered only while it is a
  // folder of the user's own (not a link) with exactly that mode.
  std::wstring GetTempFolder() const override;
  std::wstring GetPreloaderSwfPath() const override { return Plugin(L"preloader.swf"); }
  std::wstring GetPreloaderSwcPath() const override { return Plugin(L"preloader.swc"); }
  std::wstring GetHtmlConnectorSwfPath() const override { return Plugin(L"html_connector.swf"); }
  std::wstring GetHtmlConnectorSwcPath() const override { return Plugin(L"htmlconnector.swc"); }

  // Installation + "/plugins//", as the installed paths have always been written; empty
  // without an installation folder.
  std::wstring GetPluginsFolder() const;

private:
  std::wstring Plugin(const wchar_t* name) const;

  std::wstring installationFolder_;
  std::wstring installationFolderSlash_;
  std::wstring tempFolder_;
};

// The process's path settings: the one CPathSettings, made on the first call, unless a test
// has put another in its place.
IPathSettings& GetPathSettingsInstance();

// Puts other path settings in place of the process's for its lifetime (tests).
class CScopedPathSettings {
public:
  explicit CScopedPathSettings(IPathSettings& replacement);
  ~CScopedPathSettings();
  CScopedPathSettings(const CScopedPathSettings&) = delete;
  CScopedPathSettings& operator=(const CScopedPathSettings&) = delete;

private:
  IPathSettings* previous_;
};

// The product's per-user data folder with a final "/": $XDG_DATA_HOME/Torvane/Free Examora/.
// Empty when the user has no application-data folder, so nothing lands at the root.
std::wstring GetUserDataFolder();

// Makes the folder (missing parents too) with mode 0700 and answers whether it is now a real
// folder, not a link, owned by the user and with exactly that mode.
bool EnsurePrivateFolder(const std::wstring& folder);

}  // namespace publish
