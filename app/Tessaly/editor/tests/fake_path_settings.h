#pragma once
// Path settings that a test points at its own installation and temporary base.

#include <string>

#include <publish/path_settings.h>

namespace editor_test {

class CFakePathSettings : public publish::IPathSettings {
public:
  std::wstring GetInstallationFolder() const override { return installation; }
  std::wstring GetSkinsFolder() const override { return {}; }
  std::wstring GetTempFolder() const override { return temp; }
  std::wstring GetPreloaderSwfPath() const override { return {}; }
  std::wstring GetPreloaderSwcPath() const override { return {}; }
  std::wstring GetHtmlConnectorSwfPath() const override { return {}; }
  std::wstring GetHtmlConnectorSwcPath() const override { return {}; }

  std::wstring installation;
  std::wstring temp;
};

}  // namespace editor_test
